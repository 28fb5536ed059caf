/*
 * Draws uniform numbers from one shared engine and saves or restores its state as text, so equal
 * states and equal calls give equal results.
 */
#include "platform/random.h"

#include <cmath>
#include <sstream>

namespace ls {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(engine_);
}

float Random::range(float lo, float hi) {
    // Written as a negation so that a NaN bound also returns lo.
    if (!(hi > lo)) return lo;
    // uniform_real_distribution is half-open; step the upper bound up one ulp to include it.
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, HUGE_VALF));
    float v = d(engine_);
    return v > hi ? hi : v;
}

std::string Random::state() const {
    std::ostringstream out;
    out << engine_;
    return out.str();
}

bool Random::restore(const std::string& text) {
    std::istringstream in(text);
    std::mt19937_64 e;
    in >> e;
    if (in.fail()) return false;
    in >> std::ws;
    // Anything but whitespace after the state is rejected before engine_ is touched.
    if (!in.eof()) return false;
    engine_ = e;
    return true;
}

}  // namespace ls
