// Game time: the global time scale (the freeze switch), frame deltas, clocks and the fixed step.
#pragma once

namespace ls {

class Time {
  public:
    /// Fixed physics step in seconds of scaled time. Physics steps consume scaled time, so none
    /// run at scale 0.
    static constexpr float kFixedStep = 0.02f;

    /// Global time scale: 1 in play, 0 frozen, 0.25 slow motion. [Limit: >= 0]
    float scale() const { return scale_; }
    void set_scale(float s) { scale_ = s < 0 ? 0 : s; }

    /// Scaled duration of the current frame, seconds (0 while frozen).
    float delta() const { return delta_; }
    /// Real duration of the current frame, seconds, whatever the scale.
    float unscaled_delta() const { return unscaled_delta_; }
    /// Scaled seconds since the world started.
    double time() const { return time_; }
    /// Real seconds since the world started.
    double real_time() const { return real_time_; }
    /// Frames stepped so far.
    long frame_count() const { return frames_; }
    /// The fixed physics step (while inside a physics step, the delta it uses).
    float fixed_delta() const { return kFixedStep; }

    /// Advances the clocks by one frame of `dt` real seconds. Called by the world only.
    void advance(float dt);
    /// Sets the clocks and the scale as they were at another moment (a replay's start).
    void restore(double time, double real_time, long frames, float scale) {
        time_ = time, real_time_ = real_time, frames_ = frames, set_scale(scale);
    }

  private:
    float scale_ = 1.0f;
    float delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    double time_ = 0.0;
    double real_time_ = 0.0;
    long frames_ = 0;
};

}  // namespace ls
