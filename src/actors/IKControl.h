// Keeps a humanoid's hands on its gun: each physics step the gun takes the current pose's
// reference point, and in the animator's IK pass the hands are pulled to the pose's grips. Sits
// on the object of `player`'s animator (the animator calls the IK pass on its own object).
#pragma once

#include <vector>

#include "platform/animation/animator.h"
#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
template <class T>
struct FieldBuilder;

enum class PlayerState { Locomotion = 0, Aiming = 1 };
template <>
const EnumTable<PlayerState>& enum_table<PlayerState>();

/// The reference points of one pose.
struct IKPointsClass {
    /// Grip goals (optional).
    Ref<SceneObject> rightHand;
    Ref<SceneObject> leftHand;
    /// Whose local position and rotation the gun copies in this pose.
    Ref<SceneObject> GunTransform;
    static void reflect(FieldBuilder<IKPointsClass>& t);
};

class IKControl : public Component, public AnimatorIkReceiver {
  public:
    PlayerState playerState = PlayerState::Locomotion;
    /// Whether the IK goals are applied.
    bool ikActive = false;
    /// Entry 0 for Locomotion, entry 1 for Aiming.
    std::vector<IKPointsClass> IKPoints;
    /// The held gun (optional).
    Ref<SceneObject> Gun;
    /// The character whose animator is driven.
    Ref<SceneObject> player;

    /// The pose entry chosen by the last physics step.
    int class_num() const { return ClassNum; }

    void on_create() override;
    void on_physics_step() override;
    void on_animator_ik(int layer) override;
    static void reflect(TypeBuilder<IKControl>& t);

  protected:
    Ref<Animator> animator;

  private:
    const IKPointsClass* entry(int i) const;
    int ClassNum = 0;
};

}  // namespace ls
