// StateMachineBehaviour: the base of components that an animator calls when a state or a
// sub-graph of its graph is entered or left. The component names what it is attached to; a
// behaviour attached to a sub-graph also hears about every state inside it.
//
//   struct stateMachine : StateMachineBehaviour {
//       void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override {
//           a.set_int("idle", random().range(0, 4));
//       }
//       static void reflect(TypeBuilder<stateMachine>& t) { reflect_behaviour(t); }
//   };
//   { "type": "stateMachine", "fields": { "attachTo": "Idle" } }          (a state)
//   { "type": "stateMachineBehavior", "fields": { "attachTo": "Idles" } } (a sub-graph)
//
// The animator is `animator` when set, else the Animator on this object or its nearest ancestor.
// Registration happens at creation, so subclasses use on_enable/on_start, not on_create.
#pragma once

#include <string>

#include "platform/animation/animator.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

class StateMachineBehaviour : public Component {
  public:
    /// The animator that calls this behaviour; empty: the one on this object or an ancestor.
    Ref<Animator> animator;
    /// State or sub-graph (name, or path such as "Idles/Idle") this behaviour is attached to.
    std::string attach_to;

    /// The state was entered (after any sub-graphs on the way were entered).
    virtual void on_state_enter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    /// Every animation update while in the state, before transitions are checked.
    virtual void on_state_update(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    /// The state was left (before any sub-graphs on the way out are left).
    virtual void on_state_exit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    /// The sub-graph attached to was entered or left; `path` names it.
    virtual void on_state_machine_enter(Animator&, const std::string& /*path*/) {}
    virtual void on_state_machine_exit(Animator&, const std::string& /*path*/) {}

    /// Registers with the animator.
    void on_create() final;

    /// Registers the fields "animator" and "attachTo" of a behaviour type.
    template <class T>
    static void reflect_behaviour(TypeBuilder<T>& t) {
        t.field("animator", &StateMachineBehaviour::animator)
            .field("attachTo", &StateMachineBehaviour::attach_to);
    }
};

}  // namespace ls
