/*
 * Connects colliders to the physics system of their own world: enabling adds them, disabling or
 * destroying removes them, and edits mark them as changed. These calls do nothing when the world
 * has no system. The body that owns a collider is searched for on each request by walking up the
 * object tree, so no link is cached here.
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

Rigidbody* Collider::attached_rigidbody() const {
    // A character controller moves itself, so it belongs to no body, even below a parent that has
    // one.
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (size_t i = 0; i < o->component_count(); ++i)
            if (auto* rb = dynamic_cast<Rigidbody*>(o->component(i));
                rb && !rb->is_destroyed() && rb->is_active_and_enabled())
                return rb;
    return nullptr;
}

void Collider::shape_changed() {
    if (auto* p = system_of(*this)) p->changed(*this);
}

void Collider::set_trigger(bool on) {
    // Setting the current value again asks for no rebuild.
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
void Collider::on_destroy() {
    if (auto* p = system_of(*this)) p->remove(*this);
}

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

}  // namespace ls
