// The one seeded uniform random source of the game.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace ls {

class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void reseed(uint64_t seed) { engine_.seed(seed); }
    /// The generator's whole state as text (what a replay stores at a mission's start).
    std::string state() const;
    /// Restores a state() text; false (and the state unchanged) when it is not one.
    bool restore(const std::string& text);

    /// Uniform int in [lo, hi): the upper end is excluded; returns lo when hi <= lo.
    int range(int lo, int hi);
    /// Uniform float in [lo, hi]: both ends included; returns lo when hi <= lo.
    float range(float lo, float hi);
    /// Uniform float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace ls
