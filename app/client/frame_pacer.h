// Paces the window's frame loop: the world always steps at a fixed 1/60 s, as many steps as real
// time asks for (a few at most after a stall), and frames are presented no faster than the cap.
#pragma once

namespace ls {

class FramePacer {
  public:
    /// The world's fixed frame delta. [seconds]
    static constexpr double kStep = 1.0 / 60.0;
    /// Steps run at most for one presented frame; a longer stall is dropped, not replayed.
    static constexpr int kMaxCatchUp = 4;

    /// Frames per second to present at most; 0 or less: no cap (vsync or the step rate rules).
    void set_cap(int fps) { cap_ = fps; }
    int cap() const { return cap_; }
    /// Lockstep: exactly one step per call whatever the clock (scripted and counted runs).
    void set_lockstep(bool on) { lockstep_ = on; }
    bool lockstep() const { return lockstep_; }

    /// World steps to run before presenting a frame at real time `now` [seconds]; 0 means
    /// "not yet": wait `wait_time(now)` and ask again.
    int steps_due(double now);
    /// Seconds until a frame can be due. [>= 0]
    double wait_time(double now) const;
    /// Forgets the time that passed (after a pause or a stall that should not be replayed).
    void reset(double now);

  private:
    int cap_ = 60;
    bool lockstep_ = false;
    bool started_ = false;
    double last_ = 0;
    double last_frame_ = 0;
    double accumulated_ = 0;
};

}  // namespace ls
