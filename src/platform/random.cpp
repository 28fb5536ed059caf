#include "platform/random.h"

#include <cmath>

namespace ls {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(engine_);
}

float Random::range(float lo, float hi) {
    if (!(hi > lo)) return lo;
    // uniform_real_distribution is half-open; step the upper bound up one ulp to include it.
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, HUGE_VALF));
    float v = d(engine_);
    return v > hi ? hi : v;
}

}  // namespace ls
