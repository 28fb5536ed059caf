/*
 * Moves the scaled and real clocks on by one frame, counting negative steps as zero.
 */
#include "platform/time.h"

namespace ls {

void Time::advance(float dt) {
    if (dt < 0) dt = 0;
    unscaled_delta_ = dt;
    delta_ = dt * scale_;
    time_ += delta_;
    real_time_ += dt;
    ++frames_;
}

}  // namespace ls
