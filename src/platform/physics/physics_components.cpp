// The physics components' side: registration with the world's PhysicsSystem and reflection.
#include <algorithm>

#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

namespace {
// Looks up the system by the component's own world, not the current world that physics() uses, so
// a component reaches the simulation it lives in. The result is null when that world has none, so
// callers test it before use.
PhysicsSystem* system_of(const Component& c) {
    return physics_of(c.world());
}
}  // namespace

// -- Collider -----------------------------------------------------------------------------------

Rigidbody* Collider::attached_rigidbody() const {
    // A character controller is moved by its own move(), so a Rigidbody on its object or an
    // ancestor does not claim it.
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    // The search starts at the collider's own object and passes over inactive or disabled bodies.
    // With a disabled body on the parent and an enabled one on the grandparent, the grandparent's
    // is returned.
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (Rigidbody* rb : o->get_components<Rigidbody>())
            if (rb->is_active_and_enabled()) return rb;
    return nullptr;
}

void Collider::shape_changed() {
    if (auto* p = system_of(*this)) p->changed(*this);
}

void Collider::set_trigger(bool on) {
    // Only a real change reaches the system, since each report costs a rebuild of the body.
    if (is_trigger == on) return;
    is_trigger = on;
    shape_changed();
}

void Collider::on_enable() {
    if (auto* p = system_of(*this)) p->add(*this);
}
void Collider::on_disable() {
    if (auto* p = system_of(*this)) p->remove(*this);
}
// If on_disable has already removed the collider, this second call relies on remove being
// idempotent.
void Collider::on_destroy() {
    if (auto* p = system_of(*this)) p->remove(*this);
}

// The template's body is visible in this file only, so a new collider type that calls it has to
// define its reflect here too, or the link fails.
template <class T>
void Collider::reflect_common(TypeBuilder<T>& t) {
    t.field("center", &Collider::center).field("isTrigger", &Collider::is_trigger);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    reflect_common(t);
    t.field("size", &BoxCollider::size);
}
void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    reflect_common(t);
    t.field("radius", &SphereCollider::radius);
}
void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    reflect_common(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

// -- CharacterController ------------------------------------------------------------------------

MoveFlags CharacterController::move(const glm::vec3& delta) {
    // Starts false so that the path without simulation also clears the grounded state of an
    // earlier move.
    bool grounded = false;
    if (auto* p = system_of(*this); p && is_active_and_enabled()) {
        flags_ = p->move_character(*this, delta, &grounded);
    } else {
        // With no system, or while inactive or disabled, the full delta is applied with no
        // collision test.
        transform().translate(delta);
        flags_ = MoveFlags::None;
    }
    grounded_ = grounded;
    return flags_;
}

void CharacterController::reflect(TypeBuilder<CharacterController>& t) {
    // Lists its fields itself instead of calling reflect_common, so isTrigger is not among the
    // names registered here.
    t.field("center", &Collider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("slopeLimit", &CharacterController::slope_limit)
        .field("skinWidth", &CharacterController::skin_width);
}

// -- Rigidbody ----------------------------------------------------------------------------------

void Rigidbody::set_kinematic(bool on) {
    // Avoids a rebuild when the mode stays the same.
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (auto* p = system_of(*this)) p->changed(*this);
}
void Rigidbody::set_use_gravity(bool on) {
    if (use_gravity_ == on) return;
    use_gravity_ = on;
    if (auto* p = system_of(*this)) p->changed(*this);
}
glm::vec3 Rigidbody::velocity() const {
    auto* p = system_of(*this);
    // The simulation holds the live value; velocity_ answers only when the world has no system.
    return p ? p->velocity(*this) : velocity_;
}
void Rigidbody::set_velocity(const glm::vec3& v) {
    // Picks the same place as velocity() does, so a value set without a system is read back from
    // velocity_.
    if (auto* p = system_of(*this))
        p->set_velocity(*this, v);
    else
        velocity_ = v;
}
glm::vec3 Rigidbody::angular_velocity() const {
    auto* p = system_of(*this);
    return p ? p->angular_velocity(*this) : angular_velocity_;
}
void Rigidbody::set_angular_velocity(const glm::vec3& v) {
    if (auto* p = system_of(*this))
        p->set_angular_velocity(*this, v);
    else
        angular_velocity_ = v;
}
void Rigidbody::add_velocity_change(const glm::vec3& delta) {
    // A kinematic body ignores the change.
    if (kinematic_) return;
    // Adds to the current velocity without regard to mass: (1, 0, 0) plus a delta of (0, 2, 0)
    // gives (1, 2, 0).
    set_velocity(velocity() + delta);
}
void Rigidbody::add_force(const glm::vec3& force) {
    // Unlike a velocity, a force has no field to wait in, so it is dropped when there is no
    // system.
    if (auto* p = system_of(*this)) p->add_force(*this, force);
}
bool Rigidbody::is_sleeping() const {
    auto* p = system_of(*this);
    // Without a system the body counts as awake.
    return p && p->is_sleeping(*this);
}
void Rigidbody::wake_up() {
    if (auto* p = system_of(*this)) p->wake_up(*this);
}
void Rigidbody::on_enable() {
    if (auto* p = system_of(*this)) p->add(*this);
}
void Rigidbody::on_disable() {
    if (auto* p = system_of(*this)) p->remove(*this);
}
void Rigidbody::on_destroy() {
    if (auto* p = system_of(*this)) p->remove(*this);
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    // The private members are bound directly, so a write through these pointers does not pass
    // through set_kinematic, set_use_gravity or set_velocity and their calls to the system.
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angular_drag)
        .field("isKinematic", &Rigidbody::kinematic_)
        .field("useGravity", &Rigidbody::use_gravity_)
        .field("continuous", &Rigidbody::continuous)
        .field("freezeRotation", &Rigidbody::freeze_rotation)
        .field("velocity", &Rigidbody::velocity_);
}

// -- HingeJoint ---------------------------------------------------------------------------------

void HingeJoint::set_connected_body(Rigidbody* body) {
    // There is no test for an unchanged body, so each call asks for a rebuild.
    connected_body = body;
    joint_changed();
}
float HingeJoint::angle() const {
    auto* p = system_of(*this);
    return p ? p->hinge_angle(*this) : 0.0f;
}
void HingeJoint::joint_changed() {
    if (auto* p = system_of(*this)) p->changed(*this);
}
void HingeJoint::on_enable() {
    if (auto* p = system_of(*this)) p->add(*this);
}
void HingeJoint::on_disable() {
    if (auto* p = system_of(*this)) p->remove(*this);
}
void HingeJoint::on_destroy() {
    if (auto* p = system_of(*this)) p->remove(*this);
}

void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) {
    t.field("connectedBody", &HingeJoint::connected_body)
        .field("anchor", &HingeJoint::anchor)
        .field("axis", &HingeJoint::axis)
        .field("useLimits", &HingeJoint::use_limits)
        .field("minAngle", &HingeJoint::min_angle)
        .field("maxAngle", &HingeJoint::max_angle);
}

// -- Registration -------------------------------------------------------------------------------

void register_physics_types(TypeRegistry& r) {
    // Collider itself is left out: it is abstract, so no instance of it can be created.
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<CharacterController>("CharacterController");
    r.add<Rigidbody>("Rigidbody");
    r.add<HingeJoint>("HingeJoint");
}

}  // namespace ls
