// TweenSystem: steps the world's tweens in the late_frame phase, after the animation update.
#pragma once

#include "platform/engine_system.h"
#include "platform/tween/tween.h"

namespace ls {

class World;

/// Owns and steps the world's tweens.
class TweenSystem : public EngineSystem {
  public:
    explicit TweenSystem(World& world) : world_(world) {}
    /// The world's tween system (added on first use when the world has none).
    static TweenSystem& of(World& world);
    /// The world's tweens (also reached through tweens()).
    Tweens& tweens() { return tweens_; }
    /// Steps every tween on the frame's scaled (or real) time.
    void late_frame() override;

  private:
    World& world_;
    Tweens tweens_;
};

}  // namespace ls
