// AnimationSystem: runs one animation update of every active, enabled Animator per frame, in the
// late_frame phase on scaled time (before the tweens).
//
// While the navigation crowd is too big for every agent's full avoidance (more than 32 agents;
// no shipped level comes near), the animators past the 32 that matter most (in view first, then
// nearest the viewer, chosen again every few frames) update every few frames instead, each on
// a frame of its own, with the time owed since their last update: far ones still move, fire
// their events and take their transitions, a few frames coarser.
#pragma once

#include <vector>

#include "platform/engine_system.h"
#include "platform/ref.h"

namespace ls {

class World;
class Animator;

/// Steps the world's animators.
class AnimationSystem : public EngineSystem {
  public:
    /// Animators that keep one update per frame under a big crowd.
    static constexpr size_t kFullRateAnimators = 32;
    /// Frames between two updates of the others then.
    static constexpr int kFarUpdateEvery = 4;
    /// Frames between two choices of who keeps the full rate.
    static constexpr int kRankEvery = 8;

    explicit AnimationSystem(World& world) : world_(world) {}
    /// The world's animation system (added on first use when the world has none).
    static AnimationSystem& of(World& world);
    /// Starts updating an animator (animators call it at creation).
    void add(Animator& a);
    /// Animators known (live or not yet pruned).
    size_t animator_count() const { return animators_.size(); }
    /// One update of every active, enabled animator, in creation order (far ones of a big crowd
    /// every few frames).
    void late_frame() override;

  private:
    struct Slot {
        Ref<Animator> animator;
        float owed = 0;         // scaled seconds not yet given to it
        bool full_rate = true;  // under the budget: among the ones that matter most
        int phase = 0;          // the frame of each kFarUpdateEvery that it updates on
    };
    struct Rank {
        bool out_of_view;
        float distance2;
        Slot* slot;
        bool operator<(const Rank& o) const {
            return out_of_view != o.out_of_view ? !out_of_view : distance2 < o.distance2;
        }
    };
    bool budget_on();
    void rank();
    bool due(Slot& s, float dt);

    World& world_;
    std::vector<Slot> animators_;
    std::vector<Rank> ranking_;
    long frames_ = 0;
    int added_ = 0;  // phases are handed out in turn
    bool budgeted_ = false;
};

}  // namespace ls
