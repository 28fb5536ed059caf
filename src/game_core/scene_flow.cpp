/*
 * Turns a relative step into an absolute scene index to load.
 */
#include "game_core/scene_flow.h"

#include "platform/world.h"

namespace ls::scene_flow {

void load_relative(int steps) {
    world().load_scene(world().scene_index() + steps);
}

}  // namespace ls::scene_flow
