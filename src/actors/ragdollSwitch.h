// Turns an animated character into a ragdoll when a bullet object strikes it: the animator and
// the single capsule go off, and the jointed limb bodies of the rig fall under physics.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Animator;
class CapsuleCollider;
class Rigidbody;

class ragdollSwitch : public Component {
  public:
    /// The character's one collider while animated.
    Ref<CapsuleCollider> mainCollider;
    /// Root of the skeleton whose descendants carry the limb colliders and bodies.
    Ref<SceneObject> thisGuyRig;
    Ref<Animator> thisGuyAnimator;

    /// Whether the last switch was into ragdoll mode.
    bool is_ragdoll() const { return ragdoll_; }
    const std::vector<Ref<Collider>>& limb_colliders() const { return ragDollColliders; }
    const std::vector<Ref<Rigidbody>>& limb_bodies() const { return ragDollRigidBodies; }

    void on_start() override;
    void on_contact(const Contact& c) override;
    static void reflect(TypeBuilder<ragdollSwitch>& t);

  private:
    void getRagDollBits();
    void ragDollModeOff();
    void ragDollModeOn();
    /// Gives the limbs a push along a bullet's horizontal direction, so the hit shows at once.
    void knock_along(glm::vec3 velocity);
    std::vector<Ref<Collider>> ragDollColliders;
    std::vector<Ref<Rigidbody>> ragDollRigidBodies;
    bool ragdoll_ = false;
};

}  // namespace ls
