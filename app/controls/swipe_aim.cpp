/*
 * Adds up the aim input and turns the target objects by each frame's difference. on_frame limits
 * the new totals, fetches the active scope's sway and passes the change to turn, then stores
 * totals and sway for the next frame.
 */
#include "controls/swipe_aim.h"

#include <algorithm>

#include "controls/scope.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void SwipeAim::reflect(TypeBuilder<SwipeAim>& t) {
    t.field("yawTarget", &SwipeAim::yaw_target)
        .field("pitchTarget", &SwipeAim::pitch_target)
        .field("minPitch", &SwipeAim::min_pitch)
        .field("maxPitch", &SwipeAim::max_pitch)
        .field("yawRange", &SwipeAim::yaw_range)
        .field("speed", &SwipeAim::speed);
}

SceneObject* SwipeAim::yaw_object() const {
    return yaw_target ? yaw_target.get() : &object();
}

SceneObject* SwipeAim::pitch_object() const {
    return pitch_target ? pitch_target.get() : yaw_object();
}

void SwipeAim::on_frame() {
    if (time().scale() <= 0) return;  // paused or behind a pop-up: the aim stays put
    glm::vec2 d = input().aim_delta() * speed;
    float yaw = yaw_ + d.x;
    if (yaw_range > 0) yaw = std::clamp(yaw, -yaw_range, yaw_range);
    float pitch = std::clamp(pitch_ + d.y, min_pitch, max_pitch);
    Scope* scope = active_scope();
    glm::vec2 sway = scope ? scope->sway_offset() : glm::vec2(0);
    // Both sums include their own sway, so the last frame's sway is taken back as the new one goes
    // on: from 0.2 to 0.1 without input, this turns by -0.1. When scoping ends, the remaining
    // offset is undone the same way.
    turn(yaw + sway.x - (yaw_ + sway_.x), pitch + sway.y - (pitch_ + sway_.y));
    yaw_ = yaw;
    pitch_ = pitch;
    sway_ = sway;
}

void SwipeAim::turn(float yaw, float pitch) {
    if (yaw == 0 && pitch == 0) return;
    // Yaw about the parent's vertical, pitch about the object's own X (positive X tilts down).
    Transform& y = yaw_object()->transform();
    y.set_local_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                         y.local_rotation());
    // Fetched after the yaw is written, as both may be the same object.
    Transform& p = pitch_object()->transform();
    p.set_local_rotation(p.local_rotation() *
                         glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0)));
}

}  // namespace ls
