/*
 * Finds a world's TweenSystem or adds it on first use, and steps its tweens in each late frame on
 * both clocks.
 */
#include "platform/tween/tween_system.h"

#include "platform/world.h"

namespace ls {

TweenSystem& TweenSystem::of(World& world) {
    if (TweenSystem* s = world.system<TweenSystem>()) return *s;
    return world.add_system(std::make_unique<TweenSystem>(world));
}

void TweenSystem::late_frame() {
    tweens_.step(world_.time().delta(), world_.time().unscaled_delta());
}

Tweens& tweens() {
    return TweenSystem::of(world()).tweens();
}

}  // namespace ls
