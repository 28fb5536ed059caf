// BulletCamera: after the shot that wins a mission, the window follows the bullet to its target
// in slow motion from a camera of its own, then looks at the result for a moment. It only reads
// the world: the game keeps running at its own time scale underneath, so no rule's timing moves.
#pragma once

#include <glm/glm.hpp>

#include "platform/ref.h"

namespace ls {

class World;
class SceneObject;

class BulletCamera {
  public:
    /// Real seconds of the ride along the bullet's line, and of the look at the target after.
    static constexpr float kRideSeconds = 1.1f;
    static constexpr float kLookSeconds = 0.7f;

    /// Watches for a winning shot and advances a running presentation by `dt` real seconds.
    /// Off (`enabled` false): nothing starts and a running one ends.
    void update(World& world, float dt, bool enabled);
    /// Ends a running presentation (any key or click).
    void skip() { left_ = 0; }
    bool active() const { return left_ > 0; }
    /// Presentations started so far.
    int shown() const { return shown_; }
    /// The camera's pose now (valid while active): position and where it looks.
    glm::vec3 position() const { return position_; }
    glm::vec3 look_at() const { return look_; }
    float field_of_view() const { return fov_; }

  private:
    void start(const glm::vec3& from, const glm::vec3& to);
    void pose();
    int seen_shots_ = -1;
    float left_ = 0;
    int shown_ = 0;
    glm::vec3 from_{0}, to_{0}, position_{0}, look_{0, 0, 1};
    float fov_ = 30;
};

/// Whether the weapon's last shot ended the mission in a win: it struck the car's tank or the
/// tyre, or no enemy of the level is left alive after it.
bool is_winning_shot(World& world);

}  // namespace ls
