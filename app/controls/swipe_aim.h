// SwipeAim: turns the player's aim from the frame's aim input (a drag on the swipe area, the
// mouse while scoped, a controller stick), within pitch and yaw limits, plus the scope's sway.
// It turns by each frame's change only, so whatever else places the player (a level's start
// point) keeps its effect.
//   { "type": "SwipeAim", "fields": { "yawTarget": "/Player", "pitchTarget": "/Player/Aim",
//     "minPitch": -35, "maxPitch": 25, "yawRange": 0 } }
// It lives on the scene's swipe control, so hiding the controls stops the aiming.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class SwipeAim : public Component {
  public:
    /// Turned about the vertical axis (none: this object).
    Ref<SceneObject> yaw_target;
    /// Tilted up and down (none: the yaw target).
    Ref<SceneObject> pitch_target;
    /// Limits of the pitch from where the aim started; positive is up. [degrees]
    float min_pitch = -35, max_pitch = 25;
    /// Largest turn either way from where the aim started; 0: no limit. [degrees, >= 0]
    float yaw_range = 0;
    /// Multiplies the aim input. [> 0]
    float speed = 1;

    /// Yaw and pitch turned so far (sway excluded). [degrees]
    glm::vec2 yaw_pitch() const { return {yaw_, pitch_}; }

    void on_frame() override;
    static void reflect(TypeBuilder<SwipeAim>& t);

  private:
    SceneObject* yaw_object() const;
    SceneObject* pitch_object() const;
    void turn(float yaw, float pitch);
    float yaw_ = 0, pitch_ = 0;
    glm::vec2 sway_{0};
};

}  // namespace ls
