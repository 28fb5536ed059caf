// Captions for the sounds that matter that the game does not caption itself: a drone closing in
// on the player and a target nearing the end of its escape route. Shown beside the captions of
// the scene's Caption components when the player's captions are on.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "controls/caption.h"
#include "platform/ref.h"
#include "platform/translation.h"

namespace ls {

class World;
class SceneObject;

class CueCaptions {
  public:
    /// Distance within which a drone closing in is captioned. [world units]
    static constexpr float kDroneRange = 90;
    /// A target on its route is escaping in the last part of the route. [fraction of its length]
    static constexpr float kEscapeShare = 0.3f;
    static constexpr const char* kDrone = N_("Drone approaching");
    static constexpr const char* kEscape = N_("Target escaping");

    /// The cues now for a viewer at `viewer`; call once a frame (it compares with the last).
    std::vector<ShownCaption> update(World& world, glm::vec3 viewer);

  private:
    struct Seen {
        const SceneObject* drone;
        float distance;
    };
    // Last frame's drones and this frame's, swapped each update so neither is made anew.
    std::vector<Seen> last_, seen_;
};

}  // namespace ls
