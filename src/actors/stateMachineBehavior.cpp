/*
 * Rolls the idle variant once per entry into a sub-graph, holding the roll in a local so the
 * logged number is the one the animator receives.
 */
#include "actors/stateMachineBehavior.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void stateMachineBehavior::on_state_machine_enter(Animator& a, const std::string&) {
    log_line("a ja");
    int n = random().range(0, 4);
    log_line("random value" + std::to_string(n));
    a.set_int("idle", n);
    a.set_int("State", 0);
    log_line("random value1" + std::to_string(n));
}

void stateMachineBehavior::reflect(TypeBuilder<stateMachineBehavior>& t) {
    reflect_behaviour(t);
}

}  // namespace ls
