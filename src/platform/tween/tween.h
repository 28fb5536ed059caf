// Tweens: one property of an object animated over a duration with an easing curve, stepped on
// scaled time in the late_frame phase (after animation).
//
//   tweens().rotate_local(*MovingObj, SecondPosition, 2.0f)
//       .ease(Ease::OutBack)
//       .on_complete([this] { IsTweeining = false; });
//   tweens().punch_scale(object(), object().transform().local_scale() * 0.25f, 2.0f, 2, 0.75f)
//       .loops(-1);
//   tweens().pause_all(*MovingObj);
//
// A tween dies with its target object, and with the component it is linked to, if any.
#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <vector>

#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

class SceneObject;
class Component;
struct TweenState;

/// Easing curves (Penner's): In starts slow, Out ends slow, Back overshoots and settles.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack
};
template <>
const EnumTable<Ease>& enum_table<Ease>();

/// The eased fraction at `t`: 0 at t = 0 and exactly 1 at t = 1; Back curves leave [0, 1]
/// on the way. [t: Limit 0-1]
float ease(Ease e, float t);

/// A handle on a tween; copies refer to the same tween. Empty handles ignore every call.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

    /// The easing curve. [default: OutQuad]
    TweenHandle& ease(Ease e);
    /// Called once when the tween completes (not when it is killed or paused).
    TweenHandle& on_complete(std::function<void()> fn);
    /// Plays `n` times in all (each loop restarts from the start value); -1 loops for ever.
    TweenHandle& loops(int n);
    /// Runs on real time, so it goes on while the game is frozen.
    TweenHandle& unscaled(bool on = true);
    /// Dies with this component (so a callback never reaches a destroyed owner).
    TweenHandle& link(const Component& owner);

    /// Holds the tween where it is; play() resumes it.
    void pause();
    void play();
    /// Stops it for good; `complete` first jumps to the end value and calls on_complete.
    void kill(bool complete = false);
    /// Alive (not completed or killed) and not paused.
    bool is_playing() const;
    /// Not yet completed or killed.
    bool is_active() const;
    /// Time into the current loop. [s]
    float elapsed() const;

  private:
    std::shared_ptr<TweenState> s_;
};

/// The world's tweens.
/// The set of running tweens of a world.
class Tweens {
  public:
    /// Turns the local rotation to Euler angles `euler` (degrees, applied Z, X, Y) over
    /// `duration` seconds, each angle the short way (never more than 180 degrees per axis, so
    /// never more than 360 in all). It ends exactly at `euler`.
    TweenHandle rotate_local(SceneObject& target, glm::vec3 euler, float duration);
    /// Punches the local scale out by up to `punch` and springs back to it, swinging
    /// `vibrato` times per second, each back-swing `elasticity` [0-1] of the outward one;
    /// it ends exactly at the scale it started from. [duration: s]
    TweenHandle punch_scale(SceneObject& target, glm::vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    /// Moves the local position to `to` over `duration` seconds.
    TweenHandle move_local(SceneObject& target, glm::vec3 to, float duration);

    /// Pauses (resumes, kills) every tween of the object; returns how many.
    int pause_all(const SceneObject& target);
    int play_all(const SceneObject& target);
    int kill_all(const SceneObject& target, bool complete = false);
    /// Live tweens of the object (paused ones included).
    int count(const SceneObject& target) const;
    /// Live tweens of every object.
    int count() const;

    /// Advances every tween; `dt` scaled and `real_dt` real seconds.
    void step(float dt, float real_dt);
    /// Drops every tween without completing it.
    void clear();

  private:
    TweenHandle add(std::shared_ptr<TweenState> s);
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

/// The current world's tweens.
Tweens& tweens();

}  // namespace ls
