/*
 * Trails a target each frame, easing the camera's heading and height toward the target's while the
 * horizontal distance stays fixed.
 */
#include "cameras/SmoothFollowCamera.h"

#include "cameras/camera_math.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void SmoothFollowCamera::reflect(TypeBuilder<SmoothFollowCamera>& t) {
    t.field("target", &SmoothFollowCamera::target)
        .field("distance", &SmoothFollowCamera::distance)
        .field("height", &SmoothFollowCamera::height)
        .field("heightDamping", &SmoothFollowCamera::heightDamping)
        .field("rotationDamping", &SmoothFollowCamera::rotationDamping);
}

void SmoothFollowCamera::on_frame() {
    SceneObject* followed = target.get();
    if (!followed) return;
    const Transform& t = followed->transform();
    Transform& self = transform();
    float dt = time().delta();

    float wantedHeading = t.euler_angles().y;
    float wantedHeight = t.position().y + height;
    // Starts from the camera's own heading, which the last look_at left behind. With damping 3 and
    // a frame of 1/60 s, it closes 0.05 of the remaining angle.
    float heading =
        camera_math::lerp_angle(self.euler_angles().y, wantedHeading, rotationDamping * dt);
    float currentHeight = self.position().y;
    float cameraHeight =
        currentHeight + (wantedHeight - currentHeight) * camera_math::clamp01(heightDamping * dt);

    // Turning about the vertical axis alone keeps this offset level, so the target's pitch and
    // roll do not move the camera; the damped height is set separately.
    glm::vec3 back = Transform::euler_to_quat({0, heading, 0}) * glm::vec3(0, 0, 1) * distance;
    glm::vec3 position = t.position() - back;
    position.y = cameraHeight;
    self.set_position(position);
    self.look_at(t.position());
}

}  // namespace ls
