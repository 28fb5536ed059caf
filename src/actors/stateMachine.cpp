/*
 * Rerolls the idle variant on entering a state and zeroes the action parameter on both entry and
 * exit, so no action value outlasts the state.
 */
#include "actors/stateMachine.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void stateMachine::on_state_enter(Animator& a, const AnimatorStateInfo&, int) {
    a.set_int("idle", random().range(0, 4));
    a.set_int("State", 0);
}

void stateMachine::on_state_exit(Animator& a, const AnimatorStateInfo&, int) {
    a.set_int("State", 0);
}

void stateMachine::reflect(TypeBuilder<stateMachine>& t) {
    reflect_behaviour(t);
}

}  // namespace ls
