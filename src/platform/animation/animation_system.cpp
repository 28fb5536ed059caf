/*
 * Updates the world's animators once a frame and thins out the less important ones while the
 * navigation crowd is over budget. Each frame drops dead slots, decides whether the budget
 * applies, ranks if needed, then walks the slots. Time skipped by a slot adds up in owed and is
 * handed over whole at its next update.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>
#include <utility>

#include "platform/animation/animator.h"
#include "platform/navigation/navigation.h"
#include "platform/render/viewer.h"
#include "platform/world.h"

namespace ls {

AnimationSystem& AnimationSystem::of(World& world) {
    if (AnimationSystem* s = world.system<AnimationSystem>()) return *s;
    return world.add_system(std::make_unique<AnimationSystem>(world));
}

void AnimationSystem::add(Animator& a) {
    // Consecutive animators get phases 0, 1, 2, 3, 0 and so on, which spreads the slow updates
    // over the frames.
    animators_.push_back(Slot{&a, 0, true, added_++ % kFarUpdateEvery});
}

bool AnimationSystem::budget_on() {
    const NavigationSystem* nav = navigation_of(world_);
    return nav && nav->crowd_budgeted() && animators_.size() > kFullRateAnimators;
}

void AnimationSystem::rank() {
    Viewer v = viewer_of(world_);
    ranking_.clear();
    // The ranking points into animators_, so it is used up here, before updates can grow that
    // vector.
    for (Slot& s : animators_) {
        float d2 = 0;
        bool seen = v.sees(s.animator->transform().position(), d2);
        ranking_.push_back({!seen, d2, &s});
    }
    // Not a stable sort: that one takes a buffer from the heap on every call.
    std::sort(ranking_.begin(), ranking_.end());
    for (size_t i = 0; i < ranking_.size(); ++i)
        ranking_[i].slot->full_rate = i < kFullRateAnimators;
}

bool AnimationSystem::due(Slot& s, float dt) {
    // A slot with phase 1 is due on frames 3, 7 and 11, where frame plus phase divides by 4.
    s.owed += dt;
    return !budgeted_ || s.full_rate || (frames_ + s.phase) % kFarUpdateEvery == 0;
}

void AnimationSystem::late_frame() {
    std::erase_if(animators_, [](const Slot& s) { return !s.animator; });
    const bool was = budgeted_;
    budgeted_ = budget_on();
    // Ranks at once when the budget switches on, because the full_rate flags may date from an
    // earlier crowd.
    if (budgeted_ && (!was || frames_ % kRankEvery == 0)) rank();
    float dt = world_.time().delta();
    // An update may create animators (events, behaviours): index, and re-read the size.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].animator.get();
        if (!a || !a->is_active_and_enabled()) {
            animators_[i].owed = 0;  // no time passes for an animator that is off
            continue;
        }
        if (!due(animators_[i], dt)) continue;
        // Taken before the call, since an update may add animators and move the slots in memory.
        float owed = std::exchange(animators_[i].owed, 0.0f);
        a->update(owed);
    }
    ++frames_;
}

}  // namespace ls
