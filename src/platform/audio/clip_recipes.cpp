// Index of this file:
// [SECTION] Shared steps (space, loop seam, normalising)
// [SECTION] Weapon: Rifle, Bolt
// [SECTION] Impacts and steps: Impact, Footstep
// [SECTION] Vehicles and drones: Blast, Burst, Rotor
// [SECTION] Interface: Tap
// [SECTION] Ambience: Traffic, Wind, Surf
// [SECTION] Entry points
#include "platform/audio/clip_recipes.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_dsp.h"

namespace ls {

using dsp::Biquad;
using dsp::Noise;
using dsp::OnePole;
using Shape = Biquad::Shape;

namespace {

/// A recipe's working buffer: `steady` may run across the loop seam as it is (periodic parts,
/// calls placed away from the seam); `washed` (noise beds) is longer and crossfaded into itself.
struct Buffers {
    float rate;
    std::vector<float> steady;
    std::vector<float> washed;
    float t(size_t i) const { return static_cast<float>(i) / rate; }
};

uint32_t seed_of(const AudioClip& c, uint32_t salt) {
    return static_cast<uint32_t>(c.seed) * 7919u + salt;
}

// [SECTION] Shared steps --------------------------------------------------------------------

/// Adds the space's reflections to a dry one-shot: duller copies at the echo delays, and a diffuse
/// tail that follows the dry sound's energy and loses its highs as it dies.
void add_tail(const ClipTail& tail, std::vector<float>& y, float rate, uint32_t seed) {
    if (tail.echoes.empty() && (tail.decay <= 0 || tail.level <= 0)) return;
    const std::vector<float> dry = y;
    float bright = 5000.0f * (1 - 0.8f * tail.damping) + 400.0f;
    for (size_t e = 0; e < tail.echoes.size(); ++e) {
        const ClipEcho& echo = tail.echoes[e];
        size_t d = static_cast<size_t>(std::lround(echo.delay * rate));
        OnePole lp;
        lp.set(bright / (1.0f + 2.0f * echo.delay), rate);  // air absorbs more over longer paths
        for (size_t i = 0; i + d < y.size(); ++i) y[i + d] += echo.level * lp.low(dry[i]);
    }
    if (tail.decay <= 0 || tail.level <= 0) return;
    Noise noise(seed);
    OnePole colour, colour2;
    float fall = std::exp(-6.91f / (tail.decay * rate));     // -60 dB over `decay`
    float gather = 1.0f - std::exp(-1.0f / (0.01f * rate));  // a room fills over ~10 ms
    size_t pre = static_cast<size_t>(0.012f * rate);         // the first walls are metres away
    float power = 0, energy = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        float in = i >= pre ? dry[i - pre] : 0.0f;
        power += (in * in - power) * gather;  // a sub-millisecond crack adds little energy
        energy = std::max(std::sqrt(power), energy * fall);
        if ((i & 31) == 0) {
            float age = static_cast<float>(i) / rate;
            float hz = bright * std::exp(-tail.damping * 3.0f * age / tail.decay) + 150.0f;
            colour.set(hz, rate);
            colour2.set(hz, rate);
        }
        y[i] += tail.level * energy * 3.0f * colour2.low(colour.low(noise.next()));
    }
}

/// Removes any offset (a blast's net pressure) so the clip sits on zero.
void block_dc(std::vector<float>& y, float rate) {
    OnePole lp;
    lp.set(18.0f, rate);
    for (float& s : y) s = lp.high(s);
}

/// Crossfades the extra washed samples past the loop length into the loop's start, so that the
/// last sample leads into the first without a step, and sums the steady part.
std::vector<float> close_loop(Buffers& b, size_t frames) {
    std::vector<float> out(frames, 0.0f);
    size_t fade = b.washed.size() - frames;
    for (size_t i = 0; i < frames; ++i) {
        float w = b.washed[i];
        if (i < fade) {
            float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
            float in = std::sin(x * dsp::kTwoPi / 4), out_w = std::cos(x * dsp::kTwoPi / 4);
            w = w * in + b.washed[frames + i] * out_w;  // noise: equal power
        }
        out[i] = w + (i < b.steady.size() ? b.steady[i] : 0.0f);
    }
    return out;
}

void normalise(std::vector<float>& y, float volume) {
    float peak = 0;
    for (float s : y) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return;
    float g = volume / peak;
    for (float& s : y) s *= g;
}

void fade_out(std::vector<float>& y, float rate) {
    size_t n = std::min(y.size(), static_cast<size_t>(0.015f * rate));
    for (size_t i = 0; i < n; ++i) y[y.size() - 1 - i] *= static_cast<float>(i) / n;
}

/// Grains of sand, dust or splinters landing: sparse clicks whose rate dies away.
struct Grains {
    Noise pick, sound;
    float env = 0, fall;
    Biquad tone;
    Grains(uint32_t seed, float hz, float rate) : pick(seed), sound(seed + 1), fall(0) {
        tone.set(Shape::BandPass, hz, 1.2f, rate);
        fall = std::exp(-1.0f / (0.0015f * rate));
    }
    /// `density`: chance of a grain per millisecond.
    float next(float density, float rate) {
        if (pick.next() * 0.5f + 0.5f < density * 1000.0f / rate) env = pick.range(0.3f, 1.0f);
        env *= fall;
        return tone.run(sound.next()) * env;
    }
};

// [SECTION] Weapon ------------------------------------------------------------------------------

/// The shot as the shooter hears it: the bullet's N-wave crack with its broadband snap, the
/// muzzle blast (a short Friedlander wave and the gas roar), the chest-felt thump.
void rifle(const AudioClip& c, std::vector<float>& y, float rate) {
    Noise noise(seed_of(c, 1));
    Biquad snap, roar, gas;
    snap.set(Shape::HighPass, 2500, 0.7f, rate);
    roar.set(Shape::LowPass, 900, 0.7f, rate);
    gas.set(Shape::BandPass, 1500, 0.8f, rate);
    OnePole blast_lp;
    blast_lp.set(2200, rate);
    for (size_t i = 0; i < y.size(); ++i) {
        float t = static_cast<float>(i) / rate, n = noise.next();
        float crack = dsp::n_wave(t, 0.0007f) + 0.9f * snap.run(n) * dsp::decay(t, 0, 0.003f);
        float blast = 1.3f * blast_lp.low(dsp::friedlander(t - 0.0009f, 0.007f)) +
                      1.1f * roar.run(n) * dsp::hit(t, 0.0005f, 0.0015f, 0.035f) +
                      0.3f * gas.run(n) * dsp::decay(t, 0.002f, 0.09f);
        float thump = 0.55f * dsp::mode(t, 0.001f, 62, 0.07f);
        y[i] = crack + blast + thump;
    }
    add_tail(c.tail, y, rate, seed_of(c, 2));
}

/// A metal part striking another: a tick of noise and the part's few ringing modes.
float clack(float t, float t0, float hz, float level, float noise) {
    if (t < t0 || t > t0 + 0.08f) return 0;
    return level * (0.6f * noise * dsp::decay(t, t0, 0.0012f) + dsp::mode(t, t0, hz, 0.01f) +
                    0.6f * dsp::mode(t, t0, hz * 1.47f, 0.007f) +
                    0.4f * dsp::mode(t, t0, hz * 2.09f, 0.005f));
}

/// A sliding part: band noise swelling and fading over `[t0, t1]`.
float slide(float t, float t0, float t1, float level, float band) {
    if (t < t0 || t > t1) return 0;
    float x = (t - t0) / (t1 - t0);
    return level * band * std::sin(x * dsp::kTwoPi / 2);
}

/// The bolt worked: lifted, drawn back to its stop, pushed home, locked down.
void bolt(const AudioClip& c, std::vector<float>& y, float rate) {
    Noise noise(seed_of(c, 3));
    Biquad tick, scrape;
    tick.set(Shape::HighPass, 2500, 0.7f, rate);
    scrape.set(Shape::BandPass, 1900, 1.5f, rate);
    for (size_t i = 0; i < y.size(); ++i) {
        float t = static_cast<float>(i) / rate, n = noise.next();
        float hi = tick.run(n), band = scrape.run(n);
        y[i] = clack(t, 0.0f, 2600, 0.5f, hi) + slide(t, 0.03f, 0.13f, 0.3f, band) +
               clack(t, 0.13f, 1900, 0.9f, hi) + 0.5f * dsp::mode(t, 0.13f, 240, 0.02f) +
               slide(t, 0.22f, 0.31f, 0.25f, band) + clack(t, 0.31f, 2200, 1.0f, hi) +
               0.5f * dsp::mode(t, 0.31f, 200, 0.025f) + clack(t, 0.37f, 3100, 0.6f, hi);
    }
}

// [SECTION] Impacts and steps --------------------------------------------------------------------

/// How a surface answers a strike: the filtered body of the hit, its ringing modes, its debris.
struct SurfaceVoice {
    Shape body_shape;
    float body_hz, body_q, body_tau, body_level;
    float snap_level;  // the first bright tick
    float modes[4];    // frequencies; 0 ends the list
    float mode_tau, mode_level;
    float grain_hz, grain_density, grain_tau, grain_level;
    bool splash;
};

SurfaceVoice voice_of(Surface s) {
    switch (s) {
        case Surface::Sand:  // a dull thud and the dust raining back
            return {Shape::LowPass, 500,  0.7f, 0.035f, 1.0f,  0.15f, {110, 0, 0, 0},
                    0.03f,          0.6f, 3200, 0.5f,   0.15f, 0.35f, false};
        case Surface::Plaster:  // a hard crack and crumbs
            return {Shape::BandPass, 1200, 1.0f, 0.02f, 1.0f, 0.7f,  {180, 0, 0, 0},
                    0.025f,          0.5f, 2800, 0.8f,  0.3f, 0.35f, false};
        case Surface::Metal:  // a ringing plate
            return {Shape::BandPass,
                    600,
                    1.0f,
                    0.01f,
                    0.4f,
                    0.6f,
                    {1250, 2900, 5310, 8290},
                    0.3f,
                    1.0f,
                    0,
                    0,
                    0,
                    0,
                    false};
        case Surface::Wood:  // a hollow knock and splinters
            return {Shape::BandPass, 2000, 1.2f, 0.004f, 0.6f,  0.3f,  {420, 880, 1470, 0},
                    0.05f,           1.0f, 4200, 0.4f,   0.06f, 0.25f, false};
        case Surface::Water:  // a slap, the splash and its bubbles
            return {Shape::BandPass,
                    2200,
                    0.6f,
                    0.12f,
                    0.7f,
                    0.5f,
                    {0, 0, 0, 0},
                    0,
                    0,
                    5000,
                    0.6f,
                    0.2f,
                    0.2f,
                    true};
        case Surface::Body:  // a soft, muffled thud
            return {Shape::LowPass, 300,  0.7f, 0.025f, 1.0f, 0.0f, {90, 160, 0, 0},
                    0.035f,         0.7f, 0,    0,      0,    0,    false};
    }
    return voice_of(Surface::Sand);
}

/// Rising-pitch bubbles (a bubble sings higher as it nears the surface).
float bubble(float t, float t0, float hz) {
    float u = t - t0;
    if (u < 0 || u > 0.06f) return 0;
    float tau = 0.018f;
    return std::sin(dsp::kTwoPi * hz * (u + u * u / tau)) * std::exp(-u / tau);
}

/// One strike on a surface, scaled in time by `scale` (steps are smaller, shorter strikes).
struct Strike {
    SurfaceVoice v;
    Biquad body, snap;
    Grains grains;
    float bubbles[5];
    Strike(Surface s, uint32_t seed, float rate) : v(voice_of(s)), grains(seed, 3000, rate) {
        body.set(v.body_shape, v.body_hz, v.body_q, rate);
        snap.set(Shape::HighPass, 3000, 0.7f, rate);
        if (v.grain_hz > 0) grains = Grains(seed, v.grain_hz, rate);
        Noise pick(seed + 9);
        float at = 0.02f;
        for (float& b : bubbles) b = (at += pick.range(0.015f, 0.07f));
    }
    float at(float t, float t0, float scale, float n, float rate) {
        float u = t - t0;
        if (u < 0) return 0;
        float s = v.body_level * body.run(n) * dsp::hit(u, 0, 0.001f, v.body_tau * scale) +
                  v.snap_level * snap.run(n) * dsp::decay(u, 0, 0.002f * scale);
        for (float hz : v.modes)
            if (hz > 0) s += v.mode_level * dsp::mode(u, 0, hz, v.mode_tau * scale) * 0.5f;
        if (v.grain_level > 0)
            s += v.grain_level *
                 grains.next(v.grain_density * dsp::decay(u, 0.01f * scale, v.grain_tau * scale),
                             rate);
        if (v.splash)
            for (size_t k = 0; k < 5; ++k)
                s += 0.3f * bubble(u, bubbles[k] * scale, 500.0f + 180.0f * static_cast<float>(k));
        return s;
    }
};

void impact(const AudioClip& c, std::vector<float>& y, float rate) {
    Noise noise(seed_of(c, 4));
    Strike strike(c.surface, seed_of(c, 5), rate);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = strike.at(static_cast<float>(i) / rate, 0, 1, noise.next(), rate);
    add_tail(c.tail, y, rate, seed_of(c, 6));
}

/// Heel, then toe a moment later, each a small strike on the surface.
void footstep(const AudioClip& c, std::vector<float>& y, float rate) {
    Noise noise(seed_of(c, 7));
    Strike heel(c.surface, seed_of(c, 8), rate), toe(c.surface, seed_of(c, 9), rate);
    for (size_t i = 0; i < y.size(); ++i) {
        float t = static_cast<float>(i) / rate, n = noise.next();
        y[i] = heel.at(t, 0, 0.5f, n, rate) + 0.6f * toe.at(t, 0.07f, 0.4f, n, rate);
    }
}

// [SECTION] Vehicles and drones ---------------------------------------------------------------

/// The shock, the fireball's roar darkening as it spreads, a falling sub tone, the fireball's
/// crackle, and debris landing over the next seconds.
void blast(const AudioClip& c, std::vector<float>& y, float rate) {
    Noise noise(seed_of(c, 10));
    Biquad roar, crackle;
    crackle.set(Shape::HighPass, 2000, 0.7f, rate);
    OnePole shock_lp;
    shock_lp.set(1200, rate);
    Grains pops(seed_of(c, 11), 2500, rate);
    for (size_t i = 0; i < y.size(); ++i) {
        float t = static_cast<float>(i) / rate, n = noise.next();
        if ((i & 31) == 0) roar.set(Shape::LowPass, 140 + 2600 * std::exp(-t / 0.35f), 0.7f, rate);
        float sub = std::sin(dsp::kTwoPi * (46 * t - 3.5f * std::min(t, 2.0f) * t)) *
                    dsp::decay(t, 0, 0.9f);
        y[i] = 1.4f * shock_lp.low(dsp::friedlander(t, 0.03f)) +
               1.3f * roar.run(n) * dsp::hit(t, 0, 0.012f, 0.7f) + 0.6f * sub +
               0.25f * crackle.run(n) * dsp::decay(t, 0, 0.3f) +
               0.3f * pops.next(2.0f * dsp::decay(t, 0.05f, 0.4f), rate);
    }
    // Debris: stones, metal scraps and a few heavy pieces, thicker early, fading.
    Noise pick(seed_of(c, 12));
    float end = static_cast<float>(y.size()) / rate;
    for (int k = 0; k < 28; ++k) {
        float t0 = 0.35f + (end - 1.0f) * std::pow(pick.range(0, 1), 1.6f);
        float level = 0.35f * pick.range(0.3f, 1.0f) * std::max(0.1f, 1 - t0 / end);
        float kind = pick.range(0, 1), hz = pick.range(600, 3000);
        float ratio = kind < 0.6f ? 1.6f : 2.7f, tau = kind < 0.6f ? 0.008f : 0.04f;
        if (kind > 0.85f) hz = pick.range(180, 400), ratio = 1.9f, tau = 0.03f;
        size_t from = static_cast<size_t>(t0 * rate);
        size_t to = std::min(y.size(), from + static_cast<size_t>(0.3f * rate));
        for (size_t i = from; i < to; ++i) {
            float t = static_cast<float>(i) / rate;
            y[i] += level * (dsp::mode(t, t0, hz, tau) + 0.5f * dsp::mode(t, t0, hz * ratio, tau) +
                             0.4f * pick.next() * dsp::decay(t, t0, 0.002f));
        }
    }
    add_tail(c.tail, y, rate, seed_of(c, 13));
}

/// The tyre's pop, the air rushing out, the torn rubber slapping the road as the wheel slows.
void burst(const AudioClip& c, std::vector<float>& y, float rate) {
    Noise noise(seed_of(c, 14));
    Biquad snap, hiss, flap;
    snap.set(Shape::HighPass, 2500, 0.7f, rate);
    hiss.set(Shape::BandPass, 3500, 0.7f, rate);
    flap.set(Shape::LowPass, 350, 0.7f, rate);
    OnePole pop_lp;
    pop_lp.set(3000, rate);
    const float flaps[] = {0.10f, 0.19f, 0.29f, 0.41f};
    for (size_t i = 0; i < y.size(); ++i) {
        float t = static_cast<float>(i) / rate, n = noise.next();
        float s = 1.3f * pop_lp.low(dsp::friedlander(t, 0.0025f)) +
                  0.8f * snap.run(n) * dsp::decay(t, 0, 0.004f) +
                  0.45f * hiss.run(n) * dsp::hit(t, 0.002f, 0.01f, 0.22f);
        float f = flap.run(n);
        for (int k = 0; k < 4; ++k)
            s += (0.5f - 0.1f * k) * (1.5f * f * dsp::hit(t, flaps[k], 0.003f, 0.018f) +
                                      0.4f * dsp::mode(t, flaps[k], 120, 0.02f));
        y[i] = s;
    }
    add_tail(c.tail, y, rate, seed_of(c, 15));
}

/// A whole number of cycles in `loop` seconds nearest to `hz`, so a loop closes on itself.
float cycles_in(float hz, float loop) {
    return std::max(1.0f, std::round(hz * loop)) / loop;
}

/// Four rotors a little apart in speed (they beat against each other), each blade's pass a
/// pulse of air, the motors' whine, and the chopped wash of air under them.
void rotor(const AudioClip& c, Buffers& b) {
    float loop = static_cast<float>(b.steady.size()) / b.rate;
    const float spread[4] = {0, 0.012f, -0.009f, 0.021f};
    const float swell[4] = {1, 2, 3, 2};
    const float offset[4] = {0, 0.37f, 0.71f, 0.13f};  // the rotors never all line up at once
    float blade[4], whine[4], lift[4];
    for (int k = 0; k < 4; ++k) {
        blade[k] = cycles_in(c.frequency * (1 + spread[k]), loop);
        whine[k] = cycles_in(c.frequency * 6.0f * (1 + spread[k]), loop);
        lift[k] = swell[k] / loop;
    }
    const float mean = 35.0f / 128.0f;  // the average of the pulse below
    std::vector<float> chop(b.steady.size());
    for (size_t i = 0; i < b.steady.size(); ++i) {
        float t = b.t(i), s = 0, air = 0;
        for (int k = 0; k < 4; ++k) {
            float p = 0.5f - 0.5f * std::cos(dsp::kTwoPi * (blade[k] * t + offset[k]));
            float pulse = p * p * p * p - mean;
            float thrust = 1 + 0.15f * std::sin(dsp::kTwoPi * lift[k] * t + k);
            s += 0.25f * thrust * pulse * 4 + 0.04f * std::sin(dsp::kTwoPi * whine[k] * t);
            air += p * p;
        }
        b.steady[i] = s;
        chop[i] = air * 0.25f;
    }
    Noise noise(seed_of(c, 16));
    Biquad wash, low;
    wash.set(Shape::BandPass, 900, 0.5f, b.rate);
    low.set(Shape::LowPass, 200, 0.7f, b.rate);
    for (size_t i = 0; i < b.washed.size(); ++i) {
        float n = noise.next();
        float ch = chop[i % chop.size()];
        b.washed[i] = 0.5f * wash.run(n) * (0.35f + 0.65f * ch) + 0.3f * low.run(n);
    }
}

// [SECTION] Interface ---------------------------------------------------------------------------

/// A button pressed: a faint tick and a short, damped plastic ring at `frequency`.
void tap(const AudioClip& c, std::vector<float>& y, float rate) {
    Noise noise(seed_of(c, 17));
    Biquad tick;
    tick.set(Shape::HighPass, 4000, 0.7f, rate);
    float f = c.frequency;
    for (size_t i = 0; i < y.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        y[i] = 0.5f * tick.run(noise.next()) * dsp::decay(t, 0, 0.0008f) +
               dsp::mode(t, 0, f, 0.012f) + 0.4f * dsp::mode(t, 0, f * 2.76f, 0.005f) +
               0.25f * dsp::mode(t, 0, f * 0.5f, 0.02f);
    }
}

// [SECTION] Ambience ------------------------------------------------------------------------------

/// Start times for `count` calls of `length` seconds, kept clear of the loop seam.
std::vector<float> call_times(int count, float length, float loop, Noise& pick) {
    std::vector<float> at;
    float room = std::max(0.0f, loop * 0.9f - length - loop * 0.05f);
    for (int k = 0; k < count; ++k)
        at.push_back(loop * 0.05f + room * (static_cast<float>(k) + pick.range(0.1f, 0.9f)) /
                                        static_cast<float>(count));
    return at;
}

/// Shortest distance in time from `t` to `at` around a loop.
float around(float t, float at, float loop) {
    float d = std::fmod(std::fabs(t - at), loop);
    return std::min(d, loop - d);
}

/// A distant siren's wail rising and falling, swelling in and out as it crosses the city.
void sirens(const AudioClip& c, Buffers& b, float loop) {
    Noise pick(seed_of(c, 18));
    float length = std::min(7.0f, loop * 0.6f);
    for (float t0 : call_times(c.events, length, loop, pick)) {
        float period = pick.range(2.6f, 3.6f), base = pick.range(800, 1000);
        Biquad far;
        far.set(Shape::LowPass, 2200, 0.7f, b.rate);
        double phase = 0;
        size_t from = static_cast<size_t>(t0 * b.rate), n = static_cast<size_t>(length * b.rate);
        for (size_t i = 0; i < n && from + i < b.steady.size(); ++i) {
            float u = static_cast<float>(i) / b.rate;
            phase += (base + 330 * std::sin(dsp::kTwoPi * u / period)) / b.rate;
            float p = static_cast<float>(phase - std::floor(phase));
            float tone = std::sin(dsp::kTwoPi * p) + 0.3f * std::sin(2 * dsp::kTwoPi * p);
            float swell = std::sin(u / length * dsp::kTwoPi / 2);
            b.steady[from + i] += 0.05f * swell * swell * far.run(tone);
        }
    }
}

/// The traffic's low rumble, cars swelling past, tyre hiss, distant sirens.
void traffic(const AudioClip& c, Buffers& b, float loop) {
    Noise noise(seed_of(c, 19)), pick(seed_of(c, 20));
    float cars[5];
    for (int k = 0; k < 5; ++k) cars[k] = loop * (static_cast<float>(k) + pick.range(0, 1)) / 5;
    Biquad rumble, hiss;
    rumble.set(Shape::LowPass, 180, 0.7f, b.rate);
    hiss.set(Shape::BandPass, 900, 0.6f, b.rate);
    for (size_t i = 0; i < b.washed.size(); ++i) {
        float t = b.t(i), pass = 0;
        for (float at : cars) {
            float d = around(t, at, loop) / 1.3f;
            pass += std::exp(-d * d);
        }
        float n = noise.next();
        b.washed[i] = 1.2f * rumble.run(n) * (0.7f + 0.3f * pass) +
                      0.3f * hiss.run(n) * (0.15f + 0.6f * pass);
    }
    sirens(c, b, loop);
}

/// The wind's gusts (slow, whole cycles per loop), its band of noise shifting with the gust,
/// the low buffeting, fine sand hiss, and whistles where it catches an edge.
void wind(const AudioClip& c, Buffers& b, float loop) {
    auto gust = [loop](float t) {
        float w = dsp::kTwoPi * t / loop;
        return 0.55f + 0.25f * std::sin(w + 0.3f) + 0.15f * std::sin(3 * w + 1.7f) +
               0.05f * std::sin(7 * w);
    };
    Noise noise(seed_of(c, 21));
    Biquad body, low, sand;
    low.set(Shape::LowPass, 90, 0.7f, b.rate);
    sand.set(Shape::HighPass, 5000, 0.7f, b.rate);
    for (size_t i = 0; i < b.washed.size(); ++i) {
        float t = b.t(i), g = gust(t), n = noise.next();
        if ((i & 31) == 0) body.set(Shape::BandPass, 250 + 500 * g, 0.8f, b.rate);
        b.washed[i] = g * body.run(n) + 0.6f * g * low.run(n) + 0.05f * g * g * sand.run(n);
    }
    Noise pick(seed_of(c, 22)), hiss(seed_of(c, 23));
    float length = std::min(3.0f, loop * 0.3f);
    for (float t0 : call_times(c.events, length, loop, pick)) {
        Biquad edge;
        edge.set(Shape::BandPass, pick.range(900, 1600), 25, b.rate);
        size_t from = static_cast<size_t>(t0 * b.rate), n = static_cast<size_t>(length * b.rate);
        for (size_t i = 0; i < n && from + i < b.steady.size(); ++i) {
            float u = static_cast<float>(i) / length / b.rate;
            float swell = std::sin(u * dsp::kTwoPi / 2);
            b.steady[from + i] +=
                1.2f * swell * swell * gust(t0 + u * length) * edge.run(hiss.next());
        }
    }
}

/// One gull's call: a few "kee-ow" cries, each rising then falling, rich in harmonics.
void gull(Buffers& b, float t0, float pitch, int cries) {
    const float cry = 0.24f;
    for (int k = 0; k < cries; ++k) {
        size_t from = static_cast<size_t>((t0 + 0.33f * k) * b.rate);
        size_t n = static_cast<size_t>(cry * b.rate);
        double phase = 0;
        for (size_t i = 0; i < n && from + i < b.steady.size(); ++i) {
            float u = static_cast<float>(i) / b.rate, x = u / cry;
            float hz = pitch * (1 + 0.9f * std::sin(x * dsp::kTwoPi / 2)) *
                       (1 + 0.02f * std::sin(dsp::kTwoPi * 28 * u));
            phase += hz / b.rate;
            float p = static_cast<float>(phase - std::floor(phase));
            float tone = std::sin(dsp::kTwoPi * p) + 0.5f * std::sin(2 * dsp::kTwoPi * p) +
                         0.25f * std::sin(3 * dsp::kTwoPi * p);
            b.steady[from + i] += 0.07f * std::pow(std::sin(x * dsp::kTwoPi / 2), 0.7f) * tone;
        }
    }
}

/// Waves a whole number per loop: the swell builds slowly, breaks, and washes back up the
/// sand; a far surf under it; gulls calling.
void surf(const AudioClip& c, Buffers& b, float loop) {
    int waves = std::max(1, static_cast<int>(std::lround(loop / 5.5f)));
    float period = loop / static_cast<float>(waves);
    auto swell = [period](float t) {
        float u = std::fmod(t, period) / period;
        const float peak = 0.7f;
        float g = u < peak ? std::pow(u / peak, 3.0f) : std::pow((1 - u) / (1 - peak), 1.5f);
        float crash = dsp::hit(u * period, peak * period - 0.25f, 0.25f, 0.6f);
        return 0.12f + 0.88f * g + 0.5f * crash;
    };
    Noise noise(seed_of(c, 24));
    Biquad body, foam, far;
    foam.set(Shape::HighPass, 2500, 0.7f, b.rate);
    far.set(Shape::LowPass, 250, 0.7f, b.rate);
    for (size_t i = 0; i < b.washed.size(); ++i) {
        float t = b.t(i), e = swell(t), n = noise.next();
        if ((i & 31) == 0) body.set(Shape::LowPass, 400 + 2200 * std::min(e, 1.0f), 0.7f, b.rate);
        b.washed[i] = e * body.run(n) + 0.25f * e * e * foam.run(n) + 0.3f * far.run(n);
    }
    Noise pick(seed_of(c, 25));
    for (float t0 : call_times(c.events, 1.5f, loop, pick))
        gull(b, t0, pick.range(1000, 1300), 2 + static_cast<int>(pick.range(0, 2.99f)));
}

void ambience(const AudioClip& c, Buffers& b) {
    float loop = static_cast<float>(b.steady.size()) / b.rate;
    switch (c.bed) {
        case AmbientBed::Traffic:
            traffic(c, b, loop);
            break;
        case AmbientBed::Wind:
            wind(c, b, loop);
            break;
        case AmbientBed::Surf:
            surf(c, b, loop);
            break;
    }
}

}  // namespace

// [SECTION] Entry points ------------------------------------------------------------------------

bool is_layered(ClipKind k) {
    return k >= ClipKind::Rifle;
}

float layered_default_duration(ClipKind k) {
    switch (k) {
        case ClipKind::Rifle:
            return 1.6f;
        case ClipKind::Bolt:
            return 0.5f;
        case ClipKind::Impact:
            return 0.45f;
        case ClipKind::Blast:
            return 3.5f;
        case ClipKind::Burst:
            return 0.9f;
        case ClipKind::Rotor:
            return 2.0f;
        case ClipKind::Footstep:
            return 0.2f;
        case ClipKind::Tap:
            return 0.08f;
        case ClipKind::Ambience:
            return 12.0f;
        default:
            return 0;
    }
}

bool layered_loops(ClipKind k) {
    return k == ClipKind::Rotor || k == ClipKind::Ambience;
}

void synthesise_layered(const AudioClip& c, size_t frames, std::vector<float>& out) {
    float rate = static_cast<float>(c.sample_rate);
    if (layered_loops(c.kind)) {
        Buffers b{rate, std::vector<float>(frames, 0.0f), {}};
        size_t seam = std::max<size_t>(1, std::min(frames / 4, static_cast<size_t>(0.5f * rate)));
        b.washed.assign(frames + seam, 0.0f);
        if (c.kind == ClipKind::Rotor)
            rotor(c, b);
        else
            ambience(c, b);
        block_dc(b.washed, rate);
        out = close_loop(b, frames);
        normalise(out, c.volume);
        return;
    }
    size_t lead = std::min(frames, static_cast<size_t>(std::lround(c.delay * rate)));
    std::vector<float> y(frames - lead, 0.0f);
    switch (c.kind) {
        case ClipKind::Rifle:
            rifle(c, y, rate);
            break;
        case ClipKind::Bolt:
            bolt(c, y, rate);
            break;
        case ClipKind::Impact:
            impact(c, y, rate);
            break;
        case ClipKind::Blast:
            blast(c, y, rate);
            break;
        case ClipKind::Burst:
            burst(c, y, rate);
            break;
        case ClipKind::Footstep:
            footstep(c, y, rate);
            break;
        case ClipKind::Tap:
            tap(c, y, rate);
            break;
        default:
            break;
    }
    block_dc(y, rate);
    normalise(y, c.volume);
    fade_out(y, rate);
    out.assign(lead, 0.0f);
    out.insert(out.end(), y.begin(), y.end());
}

}  // namespace ls
