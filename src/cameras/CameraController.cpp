/*
 * Moves a camera toward a goal near its target on each physics step, then aims it from the
 * position just reached. The goal and the look point come from LocalGoal when offsets turn with
 * the target, or from plain world-axis addition when they do not.
 */
#include "cameras/CameraController.h"

#include "cameras/camera_math.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

Instance<CameraController> CameraController::Static;

void CameraController::reflect(TypeBuilder<CameraController>& t) {
    t.field("target", &CameraController::target)
        .field("followPosition", &CameraController::followPosition)
        .field("lookAtOffset", &CameraController::lookAtOffset)
        .field("useRotation", &CameraController::useRotation)
        .field("tiltWithSlopes", &CameraController::tiltWithSlopes)
        .field("followSpeed", &CameraController::followSpeed)
        .handler("SetMiningPosition", &CameraController::SetMiningPosition);
}

// Needs a non-null target, which callers check first. The default offset (0, 2, -5) gives a point
// 2 above and 5 behind the target.
glm::vec3 CameraController::LocalGoal(const glm::vec3& offset) const {
    const Transform& t = target->transform();
    return t.position() + t.forward() * offset.z + t.up() * offset.y + t.right() * offset.x;
}

void CameraController::on_start() {
    Static = this;
    _camera = get_component<Camera>();
    if (!target) return;
    transform().set_position(LocalGoal(followPosition));
}

void CameraController::on_physics_step() {
    if (!target) return;
    const Transform& t = target->transform();
    if (useRotation) {
        goalPos = LocalGoal(followPosition);
        finalLookPos = LocalGoal(lookAtOffset);
    } else {
        goalPos = t.position() + followPosition;
        finalLookPos = t.position() + lookAtOffset;
    }

    Transform& self = transform();
    // At speed 5 and a 0.02 s step the camera covers 0.1 of the remaining gap; the clamp keeps a
    // high speed from overshooting.
    float blend = camera_math::clamp01(followSpeed * time().fixed_delta());
    glm::vec3 position = self.position() + (goalPos - self.position()) * blend;
    self.set_position(position);

    if (tiltWithSlopes) {
        goalRot = Transform::look_rotation(finalLookPos - position, t.up());
        self.set_rotation(
            camera_math::nlerp(self.rotation(), goalRot, followSpeed * kRotationBlendPerSpeed));
    } else {
        self.look_at(finalLookPos);
    }
}

// Skips the glide; the next physics step begins aiming at the target again.
void CameraController::SetMiningPosition() {
    if (!target) return;
    transform().set_position(LocalGoal(followPosition));
    transform().set_rotation(glm::quat(1, 0, 0, 0));
}

}  // namespace ls
