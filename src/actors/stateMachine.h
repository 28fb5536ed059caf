// On a state of an animator's graph: entering it picks a random idle variant ("idle" 0-3) and
// returns the action parameter "State" to 0; leaving it returns "State" to 0.
#pragma once

#include "platform/animation/state_machine_behaviour.h"

namespace ls {

class stateMachine : public StateMachineBehaviour {
  public:
    void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override;
    void on_state_exit(Animator& a, const AnimatorStateInfo&, int) override;
    static void reflect(TypeBuilder<stateMachine>& t);
};

}  // namespace ls
