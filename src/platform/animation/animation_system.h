// AnimationSystem: runs one animation update of every active, enabled Animator per frame, in the
// late_frame phase on scaled time (before the tweens).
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
    explicit AnimationSystem(World& world) : world_(world) {}
    /// The world's animation system (added on first use when the world has none).
    static AnimationSystem& of(World& world);
    /// Starts updating an animator (animators call it at creation).
    void add(Animator& a);
    /// Animators known (live or not yet pruned).
    size_t animator_count() const { return animators_.size(); }
    /// One update of every active, enabled animator, in creation order.
    void late_frame() override;

  private:
    World& world_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace ls
