#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/world.h"

namespace ls {

AnimationSystem& AnimationSystem::of(World& world) {
    if (AnimationSystem* s = world.system<AnimationSystem>()) return *s;
    return world.add_system(std::make_unique<AnimationSystem>(world));
}

void AnimationSystem::add(Animator& a) {
    animators_.emplace_back(&a);
}

void AnimationSystem::late_frame() {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    float dt = world_.time().delta();
    // An update may create animators (events, behaviours): index, and re-read the size.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i].get(); a && a->is_active_and_enabled()) a->update(dt);
}

}  // namespace ls
