/*
 * Holds the frame step that waypoint movers share: on_frame skips idle movers, asks the world's
 * may_move hook, takes over a dynamic body and passes the distance to the derived advance().
 * stop() and finish() give the body back.
 */
#include <algorithm>

#include "kits/kit_hooks.h"
#include "kits/path_mover.h"
#include "platform/physics/rigidbody.h"
#include "platform/world.h"

namespace ls {

void PathMover::on_frame() {
    if (stopped_ || finished_ || !path || path->count() == 0) return;
    if (auto& may_move = KitHooks::of(world()).waypoint.may_move; may_move && !may_move(*this))
        return;
    float d = speed * time().delta();
    if (d <= 0) return;
    carry_body();
    advance(d);
}

void PathMover::stop() {
    stopped_ = true;
    release_body();
}

void PathMover::carry_body() {
    if (carrying_body_) return;
    Rigidbody* body = get_component<Rigidbody>();
    if (!body || body->is_kinematic()) return;
    body->set_kinematic(true);
    // Remembered only when the mover made the change, so a body that was kinematic from the start
    // stays so on release.
    carrying_body_ = true;
}

void PathMover::release_body() {
    if (!carrying_body_) return;
    carrying_body_ = false;
    if (Rigidbody* body = get_component<Rigidbody>()) body->set_kinematic(false);
}

void PathMover::finish() {
    if (finished_) return;
    // Marked and released first, so the end hook sees a finished mover with its body free.
    finished_ = true;
    release_body();
    if (auto& hook = KitHooks::of(world()).waypoint.path_end) hook(*this);
}

void PathMover::face(const glm::vec3& direction) {
    if (!face_direction || glm::length(direction) < 1e-5f) return;
    transform().set_rotation(Transform::look_rotation(glm::normalize(direction)));
}

void PathMover::on_enable() {
    world().registry<PathMover>().add(this);
}

void PathMover::on_disable() {
    world().registry<PathMover>().remove(this);
}

}  // namespace ls
