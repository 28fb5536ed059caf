#include "platform/navigation/navigation.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

bool NavMeshAgent::set_destination(const glm::vec3& target) {
    // The same target again (a caller steering every frame) keeps the path and its progress.
    if (has_target_ && glm::distance(target, target_) < 1e-4f) return is_active_and_enabled();
    target_ = target;
    has_target_ = true;
    target_changed_ = true;
    arrived_ = false;
    remaining_ = 0;
    return is_active_and_enabled();
}

void NavMeshAgent::reset_path() {
    has_target_ = false;
    target_changed_ = false;
    arrived_ = false;
    remaining_ = 0;
    if (auto* n = navigation_of(world())) n->stop(*this);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    if (auto* n = navigation_of(world()); n && is_active_and_enabled()) {
        n->warp(*this, position);
        return on_mesh_;
    }
    transform().set_position(position);
    return false;
}

void NavMeshAgent::on_enable() {
    if (auto* n = navigation_of(world())) n->add(*this);
}
void NavMeshAgent::on_disable() {
    if (auto* n = navigation_of(world())) n->remove(*this);
}
void NavMeshAgent::on_destroy() {
    if (auto* n = navigation_of(world())) n->remove(*this);
}

void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angular_speed)
        .field("stoppingDistance", &NavMeshAgent::stopping_distance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("updateRotation", &NavMeshAgent::update_rotation);
}

}  // namespace ls
