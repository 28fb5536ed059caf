// Movers along a WaypointPath at a speed, once or looping, that can be stopped; and the two points
// where the game decides: whether a mover may move this frame, and what happens at a path's end.
#pragma once

#include <functional>

#include "kits/waypoint_path.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/reflection.h"

namespace ls {

template <class T>
struct TypeBuilder;
class PathMover;

/// Hooks the game sets; empty ones do nothing (every mover moves, an end is just an end). Each
/// world holds its own (KitHooks::of(world).waypoint).
struct WaypointHooks {
    /// Asked every frame before a mover moves; false keeps it still this frame.
    std::function<bool(PathMover&)> may_move;
    /// Called once when a mover reaches the end of a path it does not loop.
    std::function<void(PathMover&)> path_end;
};

/// Base of the waypoint movers: moves its object every frame by speed x scaled frame time.
class PathMover : public Component {
  public:
    Ref<WaypointPath> path;
    /// World units per second. [Limit: >= 0]
    float speed = 5.0f;
    /// Start over from the first point after the last (the end hook never fires then).
    bool loop = false;
    /// Turn the object to face its direction of travel.
    bool face_direction = true;

    /// Stops where it is; resume() goes on from there. A body of its own that the mover carried
    /// goes back to the physics when it stops (so a blast can throw it).
    void stop();
    void resume() { stopped_ = false; }
    bool is_stopped() const { return stopped_; }
    /// It reached the end of a path it does not loop.
    bool reached_end() const { return finished_; }

    /// Lists it in the world's registry<PathMover>() (where the escape cue looks).
    void on_enable() override;
    void on_disable() override;
    void on_frame() override;

  protected:
    /// Moves by `distance` world units along the path.
    virtual void advance(float distance) = 0;
    /// Marks the end and calls the end hook (once).
    void finish();
    void face(const glm::vec3& direction);
    /// While it drives, a dynamic body on its object is carried as kinematic: gravity and ground
    /// contacts would otherwise fight the route and make it hop.
    void carry_body();
    void release_body();
    template <class T>
    static void reflect_common(TypeBuilder<T>& t);

    bool stopped_ = false;
    bool finished_ = false;
    bool carrying_body_ = false;
};

template <class T>
void PathMover::reflect_common(TypeBuilder<T>& t) {
    t.field("path", &PathMover::path)
        .field("speed", &PathMover::speed)
        .field("loop", &PathMover::loop)
        .field("faceDirection", &PathMover::face_direction)
        .handler("Stop", &PathMover::stop)
        .handler("Resume", &PathMover::resume);
}

}  // namespace ls
