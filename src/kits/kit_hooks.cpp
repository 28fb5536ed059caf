/*
 * Finds a world's hooks, adding an empty set when the world has none.
 */
#include "kits/kit_hooks.h"

#include <memory>

#include "platform/world.h"

namespace ls {

KitHooks& KitHooks::of(World& world) {
    if (KitHooks* hooks = world.system<KitHooks>()) return *hooks;
    return world.add_system(std::make_unique<KitHooks>());
}

}  // namespace ls
