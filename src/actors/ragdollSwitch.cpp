#include "actors/ragdollSwitch.h"

#include <algorithm>

#include "kits/bullet_projectile.h"
#include "kits/shooter_hooks.h"
#include "platform/animation/animator.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

void ragdollSwitch::on_start() {
    getRagDollBits();
    ragDollModeOff();
}

namespace {
/// How hard a bullet knocks the highest limbs along its way. [world units per second]
constexpr float kKnockSpeed = 3.0f;
}  // namespace

void ragdollSwitch::on_contact(const Contact& c) {
    if (!c.other().compare_tag(kBulletTag)) return;
    ragDollModeOn();
    // The bullet object is swept, not simulated: its own velocity says which way it was going.
    auto* bullet = c.other().get_component<BulletProjectile>();
    knock_along(bullet ? bullet->velocity : c.relative_velocity);
}

void ragdollSwitch::knock_along(glm::vec3 velocity) {
    velocity.y = 0;  // along the ground: the body folds over instead of lifting off
    if (glm::length(velocity) < 1e-3f) return;
    glm::vec3 push = glm::normalize(velocity) * kKnockSpeed;
    // The higher a limb, the harder it is pushed: the body topples over its feet.
    float low = 1e9f, high = -1e9f;
    for (auto& b : ragDollRigidBodies)
        if (b) {
            low = std::min(low, b->transform().position().y);
            high = std::max(high, b->transform().position().y);
        }
    for (auto& b : ragDollRigidBodies)
        if (b) {
            float up = high > low ? (b->transform().position().y - low) / (high - low) : 1.0f;
            b->add_velocity_change(push * up);
        }
}

void ragdollSwitch::getRagDollBits() {
    ragDollColliders.clear();
    ragDollRigidBodies.clear();
    if (!thisGuyRig) return;
    for (Collider* c : thisGuyRig->get_components_in_children<Collider>())
        ragDollColliders.emplace_back(c);
    for (Rigidbody* b : thisGuyRig->get_components_in_children<Rigidbody>())
        ragDollRigidBodies.emplace_back(b);
}

void ragdollSwitch::ragDollModeOff() {
    for (auto& c : ragDollColliders)
        if (c) c->set_enabled(false);
    for (auto& b : ragDollRigidBodies)
        if (b) b->set_kinematic(true);
    if (thisGuyAnimator) thisGuyAnimator->set_enabled(true);
    if (mainCollider) mainCollider->set_enabled(true);
    if (auto* own = get_component<Rigidbody>()) own->set_kinematic(false);
    ragdoll_ = false;
}

void ragdollSwitch::ragDollModeOn() {
    log_line("Collision occurs");
    if (thisGuyAnimator) thisGuyAnimator->set_enabled(false);
    for (auto& c : ragDollColliders)
        if (c) c->set_enabled(true);
    for (auto& b : ragDollRigidBodies)
        if (b) b->set_kinematic(false);
    if (mainCollider) mainCollider->set_enabled(false);
    if (auto* own = get_component<Rigidbody>()) own->set_kinematic(true);
    ragdoll_ = true;
}

void ragdollSwitch::reflect(TypeBuilder<ragdollSwitch>& t) {
    t.field("mainCollider", &ragdollSwitch::mainCollider)
        .field("thisGuyRig", &ragdollSwitch::thisGuyRig)
        .field("thisGuyAnimator", &ragdollSwitch::thisGuyAnimator);
}

}  // namespace ls
