/*
 * Works in two phases that share ClassNum. The physics step turns playerState into a pose index
 * and copies that pose's reference transform onto the gun; the animator's IK callback reads the
 * same index to place the hand goals. Unset references and absent pose entries are skipped.
 */
#include "actors/IKControl.h"

#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace ls {

template <>
const EnumTable<PlayerState>& enum_table<PlayerState>() {
    // Built on first use, so it does not depend on the start-up order of other files' globals.
    static const EnumTable<PlayerState> t{
        {{"Locomotion", PlayerState::Locomotion}, {"Aiming", PlayerState::Aiming}}};
    return t;
}

void IKPointsClass::reflect(FieldBuilder<IKPointsClass>& t) {
    t.field("rightHand", &IKPointsClass::rightHand)
        .field("leftHand", &IKPointsClass::leftHand)
        .field("GunTransform", &IKPointsClass::GunTransform);
}

void IKControl::on_create() {
    // Taken once: assigning another player later does not change which animator receives the
    // goals.
    animator = player ? player->get_component<Animator>() : nullptr;
}

const IKPointsClass* IKControl::entry(int i) const {
    // Null covers a list shorter than the poses: with one entry, index 1 gives null and Aiming
    // leaves the gun where it was.
    return i >= 0 && i < int(IKPoints.size()) ? &IKPoints[i] : nullptr;
}

void IKControl::on_physics_step() {
    if (playerState == PlayerState::Locomotion) {
        ClassNum = 0;
        const IKPointsClass* e = entry(0);
        if (Gun && e && e->GunTransform) {
            // Local values are copied, so the gun coincides with the reference point in the world
            // only if their parents' frames coincide.
            Gun->transform().set_local_rotation(e->GunTransform->transform().local_rotation());
            Gun->transform().set_local_position(e->GunTransform->transform().local_position());
        }
    } else if (playerState == PlayerState::Aiming) {
        ClassNum = 1;
        const IKPointsClass* e = entry(1);
        if (Gun && e && e->GunTransform) {
            Gun->transform().set_local_position(e->GunTransform->transform().local_position());
            Gun->transform().set_local_rotation(e->GunTransform->transform().local_rotation());
        }
    }
}

void IKControl::on_animator_ik(int) {
    Animator* a = animator.get();
    // Looked up afresh on each pass, because the gate is whether the player's animator is present
    // and enabled now, while the goals go to the one cached at creation.
    Animator* own = player ? player->get_component<Animator>() : nullptr;
    if (!a || !own || !own->enabled()) return;
    if (!ikActive) {
        a->set_ik_position_weight(IkGoal::RightHand, 0);
        a->set_ik_rotation_weight(IkGoal::RightHand, 0);
        return;
    }
    for (IkGoal g : {IkGoal::RightHand, IkGoal::LeftHand, IkGoal::RightFoot, IkGoal::LeftFoot}) {
        a->set_ik_position_weight(g, 1);
        a->set_ik_rotation_weight(g, 1);
    }
    // A pose change made between physics steps reaches the hands only after the next step has
    // updated ClassNum.
    const IKPointsClass* e = entry(ClassNum);
    if (!e) return;
    if (e->leftHand) {
        // World values here, unlike the local ones copied to the gun.
        a->set_ik_position(IkGoal::LeftHand, e->leftHand->transform().position());
        a->set_ik_rotation(IkGoal::LeftHand, e->leftHand->transform().rotation());
    }
    if (e->rightHand) {
        a->set_ik_position(IkGoal::RightHand, e->rightHand->transform().position());
        a->set_ik_rotation(IkGoal::RightHand, e->rightHand->transform().rotation());
    }
}

void IKControl::reflect(TypeBuilder<IKControl>& t) {
    t.field("playerState", &IKControl::playerState)
        .field("ikActive", &IKControl::ikActive)
        .field("IKPoints", &IKControl::IKPoints)
        .field("Gun", &IKControl::Gun)
        .field("player", &IKControl::player);
}

}  // namespace ls
