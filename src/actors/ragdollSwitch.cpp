#include "actors/ragdollSwitch.h"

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

void ragdollSwitch::on_contact(const Contact& c) {
    if (c.other().compare_tag(kBulletTag)) ragDollModeOn();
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
