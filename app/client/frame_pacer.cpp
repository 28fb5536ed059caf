/*
 * Turns real time into whole world steps: steps_due banks the time since its last call and spends
 * it in units of kStep, and wait_time works out from the same bank, without changing it, when to
 * ask again.
 */
#include "client/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace ls {

void FramePacer::reset(double now) {
    started_ = true;
    last_ = now;
    last_frame_ = now - 1.0;  // the next frame may come at once
    accumulated_ = kStep;     // and it steps once
}

int FramePacer::steps_due(double now) {
    if (lockstep_) return 1;
    if (!started_) reset(now);
    // Returns before last_ moves, so the time held back by the cap is still banked by a later
    // call.
    if (cap_ > 0 && now - last_frame_ < 1.0 / cap_ - 1e-4) return 0;
    accumulated_ += std::max(0.0, now - last_);
    last_ = now;
    int steps = int(std::floor(accumulated_ / kStep + 1e-6));
    if (steps <= 0) return 0;
    if (steps > kMaxCatchUp) {
        steps = kMaxCatchUp;
        accumulated_ = 0;
    } else {
        accumulated_ = std::max(0.0, accumulated_ - steps * kStep);
    }
    last_frame_ = now;
    return steps;
}

double FramePacer::wait_time(double now) const {
    if (lockstep_) return 0;
    double until_step = kStep - (accumulated_ + std::max(0.0, now - last_));
    double until_cap = cap_ > 0 ? last_frame_ + 1.0 / cap_ - now : 0;
    return std::max({0.0, until_step, until_cap});
}

}  // namespace ls
