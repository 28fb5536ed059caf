/*
 * Records what an agent is asked to do and leaves the walking to NavigationSystem, which reads
 * these private fields as a friend during its physics step. Enabling and disabling add the agent
 * to that system and take it out. The system may be null, so each use checks it first.
 */
#include "platform/navigation/navigation.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

// A repeated target returns early even after arrival, because has_target_ stays set; call
// reset_path first to walk there again.
bool NavAgent::set_destination(const glm::vec3& target) {
    // The same target again (a caller steering every frame) keeps the path and its progress.
    if (has_target_ && glm::distance(target, target_) < 1e-4f) return is_active_and_enabled();
    target_ = target;
    has_target_ = true;
    target_changed_ = true;
    arrived_ = false;
    remaining_ = 0;
    return is_active_and_enabled();
}

void NavAgent::reset_path() {
    has_target_ = false;
    target_changed_ = false;
    arrived_ = false;
    remaining_ = 0;
    if (auto* n = navigation_of(world())) n->stop(*this);
}

bool NavAgent::warp(const glm::vec3& position) {
    if (auto* n = navigation_of(world()); n && is_active_and_enabled()) {
        // This places the agent again and refreshes on_mesh_, so the flag must be read afterwards.
        n->warp(*this, position);
        return on_mesh_;
    }
    transform().set_position(position);
    return false;
}

void NavAgent::on_enable() {
    if (auto* n = navigation_of(world())) n->add(*this);
}
void NavAgent::on_disable() {
    if (auto* n = navigation_of(world())) n->remove(*this);
}
void NavAgent::on_destroy() {
    // The system holds a raw pointer to the agent, so it must be gone by now; remove does nothing
    // if on_disable already ran.
    if (auto* n = navigation_of(world())) n->remove(*this);
}

void NavAgent::reflect(TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angular_speed)
        .field("stoppingDistance", &NavAgent::stopping_distance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("updateRotation", &NavAgent::update_rotation);
}

}  // namespace ls
