/*
 * Moves a capsule through the physics system of its own world, then keeps what it touched and
 * whether it stood on ground for later queries. Its reflection maps the tunable fields to names.
 */
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

namespace {
PhysicsSystem* system_of(const Component& c) {
    return physics_of(c.world());
}
}  // namespace

MoveFlags CharacterController::move(const glm::vec3& delta) {
    bool grounded = false;
    if (auto* p = system_of(*this); p && is_active_and_enabled()) {
        flags_ = p->move_character(*this, delta, &grounded);
    } else {
        // Nothing is swept here: the object passes through obstacles, and both stored results
        // reset to None and not grounded.
        transform().translate(delta);
        flags_ = MoveFlags::None;
    }
    grounded_ = grounded;
    return flags_;
}

void CharacterController::reflect(TypeBuilder<CharacterController>& t) {
    t.field("center", &Collider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("slopeLimit", &CharacterController::slope_limit)
        .field("skinWidth", &CharacterController::skin_width);
}

}  // namespace ls
