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

void SwipeAim::on_start() {
    yaw_start_ = yaw_object()->transform().local_euler_angles();
    pitch_start_ = pitch_object()->transform().local_euler_angles();
}

void SwipeAim::on_frame() {
    if (time().scale() <= 0) return;  // paused or behind a pop-up: the aim stays put
    glm::vec2 d = input().aim_delta() * speed;
    yaw_ += d.x;
    if (yaw_range > 0) yaw_ = std::clamp(yaw_, -yaw_range, yaw_range);
    pitch_ = std::clamp(pitch_ + d.y, min_pitch, max_pitch);
    Scope* scope = active_scope();
    apply(scope ? scope->sway_offset() : glm::vec2(0));
}

void SwipeAim::apply(glm::vec2 sway) {
    SceneObject* yo = yaw_object();
    SceneObject* po = pitch_object();
    // Euler X is a downward tilt, so a positive (upward) pitch subtracts.
    float yaw = yaw_start_.y + yaw_ + sway.x;
    float pitch = pitch_start_.x - (pitch_ + sway.y);
    if (yo == po) {
        yo->transform().set_local_euler_angles({pitch, yaw, yaw_start_.z});
        return;
    }
    yo->transform().set_local_euler_angles({yaw_start_.x, yaw, yaw_start_.z});
    po->transform().set_local_euler_angles({pitch, pitch_start_.y, pitch_start_.z});
}

}  // namespace ls
