/*
 * Registers the inherited panel field so reflection can reach it.
 */
#include "mission/CarTutorial.h"

#include "platform/reflection.h"

namespace ls {

void CarTutorial::reflect(TypeBuilder<CarTutorial>& t) {
    t.field("Tutorial", &CarTutorial::Tutorial);
}

}  // namespace ls
