// Small curves shared by the pulsing components.
#pragma once

#include <cmath>

namespace ls::fx_math {

/// `x` folded into [0, length]: rises from 0 to `length`, falls back to 0, period 2 x length.
inline float ping_pong(float x, float length) {
    if (length <= 0) return 0;
    float period = 2 * length;
    float r = std::fmod(x, period);
    if (r < 0) r += period;
    return length - std::abs(r - length);
}

inline float clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

}  // namespace ls::fx_math
