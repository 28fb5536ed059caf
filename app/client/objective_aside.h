// While the player looks through the scope, the objective card steps out of the eyepiece: it
// fades out where it stands and fades in beside the eyepiece, narrower and taller so its text
// wraps in the black band; where the band is too narrow it only fades. Unscoped it comes back.
// Presentation only: the card's text and timing are the mission's.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>

#include "platform/backend/ui_painter.h"
#include "platform/rect.h"

namespace ls {

class World;
class SceneObject;
class ObjectiveCard;

/// The eyepiece's radius in a window of `window` pixels with `scale` pixels per UI pixel, kept
/// clear of the FIRE column that stands at `fire_left` (its left edge, UI pixels; none: no
/// column). [window pixels]
float eyepiece_radius_for(glm::vec2 window, float scale, std::optional<float> fire_left);

class ObjectiveAside {
  public:
    /// How long stepping aside (or back) takes: half fading out, half fading in. [seconds]
    static constexpr float kSeconds = 0.3f;

    /// Goes on stepping aside while `scoped`, back otherwise.
    void update(float dt, bool scoped);
    /// The painter's move for the world's objective card this frame (none while it is home),
    /// beside an eyepiece of `radius` around `centre` on a screen of `screen` (UI pixels);
    /// `fonts` lays the card's text out.
    gfx::UiMove move(World& world, const gfx::ImguiLayer& fonts, glm::vec2 screen, glm::vec2 centre,
                     float radius) const;
    /// How far aside the card is now, 0 home to 1 beside the eyepiece. [0, 1]
    float away() const { return away_; }

  private:
    /// The height the card needs at `width` for its whole message to fit its text's box.
    float height_for(const ObjectiveCard& card, const gfx::ImguiLayer& fonts, Rect home,
                     float width) const;

    float away_ = 0;
    /// The last height worked out, and what it was worked out for.
    mutable struct {
        std::string message;
        unsigned generation = 0;
        float width = 0;
        Rect home, box;
        float height = 0;
    } measured_;
};

}  // namespace ls
