// ParticleEffect: a preset burst or stream of particles, simulated as plain data (positions in
// world space, colours, sizes) that a renderer draws as camera-facing quads.
//
//   { "type": "ParticleEffect", "fields": { "preset": "Explosion", "playOnAwake": false } }
//
// Stepped on scaled time, after the animation and tweens of the frame.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/enum_table.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// The effects the game uses; each has a fixed recipe (particle_recipe()).
enum class ParticlePreset {
    MuzzleFlash,
    Impact,
    Explosion,
    Smoke,
    TyreBurst,
    Sparks,
    MuzzleSmoke,
    PlasterDust,
    Splinters,
    Splash,
    HitMark,
    SandDust
};
template <>
const EnumTable<ParticlePreset>& enum_table<ParticlePreset>();

/// One live particle. [world units, seconds]
struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    Color color;
    float size = 0.1f;
    float age = 0;
    float lifetime = 1;
};

/// The recipe of a preset: emission, motion and look of its particles.
struct ParticleRecipe {
    float duration = 1;                  ///< emission time [s]
    int burst = 0;                       ///< particles emitted at once on play
    float rate = 0;                      ///< particles per second while emitting
    float lifetime_min = 0.5f;           ///< [s]
    float lifetime_max = 1;              ///< [s]
    float speed_min = 1;                 ///< [world units / s]
    float speed_max = 2;                 ///< [world units / s]
    float spread = 180;                  ///< cone half-angle around +Z [degrees]
    float size_start = 0.2f;             ///< [world units]
    float size_end = 0.1f;               ///< size at the end of a particle's life [world units]
    Color color_start = Color::white();  ///< colour at birth
    Color color_end = Color::white().with_alpha(0);  ///< colour at death (blended over life)
    float gravity = 0;  ///< downward acceleration [world units / s^2]; negative rises
    float drag = 0;     ///< fraction of speed lost per second [Limit: 0-10]
};

/// The recipe of each preset.
const ParticleRecipe& particle_recipe(ParticlePreset p);

/// An effect on its object; particles start at the object's position, aimed along its +Z.
class ParticleEffect : public Component {
  public:
    /// [default: Impact]
    ParticlePreset preset = ParticlePreset::Impact;
    /// Emission time; 0 takes the preset's. [s]
    float duration = 0;
    /// Emits again from the start at the end of each duration.
    bool loop = false;
    /// Plays each time the effect becomes enabled (its object activated).
    bool play_on_awake = true;
    /// Size and speed multiplier. [Limit: > 0]
    float scale = 1;
    /// Seed of the particles' random spread (the same seed gives the same effect).
    int seed = 1;
    /// Cap on live particles. [Limit: 1-10000]
    int max_particles = 500;

    /// Starts (or restarts) emission from the start, with the preset's burst at once.
    void play();
    /// Stops emitting; live particles fade out unless `clear`, which removes them at once.
    void stop(bool clear = false);
    /// From play() until stop(), or until a non-looping effect has emitted for its duration
    /// and its last particle died.
    bool is_playing() const { return playing_; }
    /// Still emitting (within its duration, or looping).
    bool is_emitting() const { return emitting_; }
    /// Emitting or with live particles.
    bool is_alive() const { return emitting_ || !particles_.empty(); }
    /// Seconds of emission since play(). [s]
    float elapsed() const { return elapsed_; }
    /// Emission time in use (`duration`, or the preset's). [s]
    float effective_duration() const;
    /// The live particles, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }

    /// Advances the simulation by `dt` seconds (the render system calls it every frame).
    void step(float dt);

    /// Plays when `play_on_awake`; disabling (or deactivating the object) clears it. Either way
    /// it joins or leaves the world's registry<ParticleEffect>().
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<ParticleEffect>& t);

  private:
    void stop_emitting() { stop(false); }
    void emit(int count);
    float random01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float elapsed_ = 0;
    float emit_debt_ = 0;
    uint32_t rng_ = 1;
    uint32_t plays_ = 0;
};

}  // namespace ls
