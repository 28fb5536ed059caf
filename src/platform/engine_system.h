// An engine system (physics, UI, animation, audio...) that the world steps in the frame order.
#pragma once

namespace ls {

class World;
class SceneObject;

/// Frame order: input, queued SDK events, pending on_start, physics steps (components'
/// on_physics_step, then `physics_step`), `ui` (clicks and bound handlers), components' on_frame,
/// due sequences and scheduled calls, `late_frame` (animation, IK, tweens), end of frame.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    /// After the SDK event queue is drained, before starts.
    virtual void frame_begin() {}
    /// One fixed step of `dt` scaled seconds, after the components' on_physics_step.
    virtual void physics_step(float /*dt*/) {}
    /// Pointer clicks and widget bindings.
    virtual void ui() {}
    /// Animation, IK and tweens, after sequences.
    virtual void late_frame() {}
    /// After a scene load's creation hooks and the kept objects' on_scene_loaded.
    virtual void scene_loaded() {}
    /// Before the current scene's objects are torn down by a load.
    virtual void scene_unloading() {}
    /// After the old scene is gone, before the creation hooks of the scene at `build_index` (-1:
    /// a scene outside the build list).
    virtual void scene_creating(int /*build_index*/) {}
};

}  // namespace ls
