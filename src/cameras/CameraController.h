// The mission's chase camera: glides each physics step toward an offset from its target and
// looks at a point near it.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/camera.h"

namespace ls {

template <class T>
struct TypeBuilder;

class CameraController : public Component {
  public:
    /// Fraction of `followSpeed` by which the rotation blends each step (tilt mode).
    static constexpr float kRotationBlendPerSpeed = 0.05f;

    /// The scene's camera controller (the one started last).
    static Instance<CameraController> Static;

    Ref<SceneObject> target;
    /// Wanted camera spot relative to the target: x right, y up, z forward.
    glm::vec3 followPosition{0, 2, -5};
    /// Point looked at relative to the target, same axes.
    glm::vec3 lookAtOffset{0, 0, 0};
    /// True: offsets turn with the target. False: offsets are in world axes.
    bool useRotation = true;
    /// True: roll and pitch with the target's up axis, blended. False: world up.
    bool tiltWithSlopes = false;
    /// Blend rate of the position [per second].
    float followSpeed = 5;

    void on_start() override;
    void on_physics_step() override;
    /// Snaps to the target-local offset spot and levels the camera.
    void SetMiningPosition();

    static void reflect(TypeBuilder<CameraController>& t);

  private:
    glm::vec3 LocalGoal(const glm::vec3& offset) const;

    glm::vec3 goalPos{0};
    glm::vec3 finalLookPos{0};
    glm::quat goalRot{1, 0, 0, 0};
    Ref<Camera> _camera;
};

}  // namespace ls
