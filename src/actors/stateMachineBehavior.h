// On a sub-graph of an animator's graph: entering it picks a random idle variant ("idle" 0-3),
// returns "State" to 0 and logs the pick.
#pragma once

#include "platform/animation/state_machine_behaviour.h"

namespace ls {

class stateMachineBehavior : public StateMachineBehaviour {
  public:
    void on_state_machine_enter(Animator& a, const std::string& path) override;
    static void reflect(TypeBuilder<stateMachineBehavior>& t);
};

}  // namespace ls
