/*
 * Exposes the inherited help panel reference under the name Tutorial.
 */
#include "mission/RobotTutorial.h"

#include "platform/reflection.h"

namespace ls {

void RobotTutorial::reflect(TypeBuilder<RobotTutorial>& t) {
    t.field("Tutorial", &RobotTutorial::Tutorial);
}

}  // namespace ls
