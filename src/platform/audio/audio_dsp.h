// Small signal blocks that the clip recipes are built from: seeded noise, one-pole and biquad
// filters, struck modes, pressure pulses. Deterministic: same seed, same samples.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace ls::dsp {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

/// White noise in [-1, 1] from a seed (xorshift32).
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
    }
    /// Uniform in [lo, hi].
    float range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (next() + 1.0f); }
};

/// One-pole low-pass; high() gives the complementary high-pass of the same input.
struct OnePole {
    float a = 1, y = 0;
    void set(float cutoff_hz, float rate) {
        a = 1.0f - std::exp(-kTwoPi * std::fmax(cutoff_hz, 1.0f) / rate);
    }
    float low(float x) { return y += a * (x - y); }
    float high(float x) { return x - low(x); }
};

/// Second-order filter (the usual cookbook forms), transposed direct form II.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    enum class Shape { LowPass, HighPass, BandPass };
    void set(Shape shape, float hz, float q, float rate) {
        float w = kTwoPi * std::fmin(std::fmax(hz, 10.0f), 0.45f * rate) / rate;
        float alpha = std::sin(w) / (2 * std::fmax(q, 0.05f)), c = std::cos(w);
        float n = 1 / (1 + alpha);
        switch (shape) {
            case Shape::LowPass:
                b0 = b2 = (1 - c) / 2 * n, b1 = (1 - c) * n;
                break;
            case Shape::HighPass:
                b0 = b2 = (1 + c) / 2 * n, b1 = -(1 + c) * n;
                break;
            case Shape::BandPass:  // unit gain at the centre
                b0 = alpha * n, b1 = 0, b2 = -alpha * n;
                break;
        }
        a1 = -2 * c * n, a2 = (1 - alpha) * n;
    }
    float run(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/// A struck mode: a sine of `hz` decaying with time constant `tau`, started at `t0`.
inline float mode(float t, float t0, float hz, float tau) {
    float u = t - t0;
    return u < 0 ? 0 : std::sin(kTwoPi * hz * u) * std::exp(-u / tau);
}

/// Friedlander blast wave: the overpressure of a shock that lasts `positive` seconds, then a
/// weaker suction. Peak 1 at t = 0.
inline float friedlander(float t, float positive) {
    if (t < 0) return 0;
    float x = t / positive;
    return (1 - x) * std::exp(-2.0f * x);
}

/// Supersonic crack: the N-shaped pressure wave of a bullet passing, `width` seconds long.
inline float n_wave(float t, float width) {
    return t < 0 || t > width ? 0 : 1 - 2 * t / width;
}

/// Exponential decay from 1 at `t0` with time constant `tau`; 0 before it.
inline float decay(float t, float t0, float tau) {
    return t < t0 ? 0 : std::exp(-(t - t0) / tau);
}

/// Rise over `rise` seconds from `t0`, then decay with `tau`.
inline float hit(float t, float t0, float rise, float tau) {
    float u = t - t0;
    if (u < 0) return 0;
    return u < rise ? u / rise : std::exp(-(u - rise) / tau);
}

}  // namespace ls::dsp
