/*
 * Forwards a rigid body's state changes and queries to the physics system of its world, looked up
 * afresh on each call. Without a system, velocities are kept in the component's own fields, while
 * forces and wake-ups are dropped. Enabling adds the body to the system; disabling or destroying
 * removes it.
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

void Rigidbody::set_kinematic(bool on) {
    // An unchanged value returns early, so the system is notified only on a real switch.
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (auto* p = system_of(*this)) p->changed(*this);
}
glm::vec3 Rigidbody::velocity() const {
    auto* p = system_of(*this);
    return p ? p->velocity(*this) : velocity_;
}
void Rigidbody::set_velocity(const glm::vec3& v) {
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
    if (kinematic_) return;
    // Reads and writes through the accessors, so it works with or without a system: velocity
    // (1,0,0) plus delta (0,2,0) gives (1,2,0), with mass playing no part.
    set_velocity(velocity() + delta);
}
void Rigidbody::add_force(const glm::vec3& force) {
    if (auto* p = system_of(*this)) p->add_force(*this, force);
}
bool Rigidbody::is_sleeping() const {
    auto* p = system_of(*this);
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
    // These bind to the members themselves, so "velocity" refers to the stored velocity_, not to
    // what velocity() gets from the system.
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angular_drag)
        .field("isKinematic", &Rigidbody::kinematic_)
        .field("useGravity", &Rigidbody::use_gravity_)
        .field("continuous", &Rigidbody::continuous)
        .field("freezeRotation", &Rigidbody::freeze_rotation)
        .field("velocity", &Rigidbody::velocity_);
}

}  // namespace ls
