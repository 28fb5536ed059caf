/*
 * Switches an object's animator on or off; objects without one are left alone.
 */
#include "game_core/objects.h"

#include "platform/animation/animator.h"

namespace ls {

void set_animator_enabled(SceneObject& o, bool on) {
    if (auto* animator = o.get_component<Animator>()) animator->set_enabled(on);
}

}  // namespace ls
