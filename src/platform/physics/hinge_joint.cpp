/*
 * Passes a hinge's lifetime, edits and angle queries on to the physics system of its own world.
 * Without a system, edits just stay in the fields and the angle reads 0.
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

void HingeJoint::set_connected_body(Rigidbody* body) {
    // Null leaves the hinge pinned to the world. Unlike Collider::set_trigger, passing the same
    // body again still asks for a rebuild.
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

}  // namespace ls
