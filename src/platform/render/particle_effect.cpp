/*
 * Simulates preset particle effects as lists of moving, fading points. play() clears the old
 * state, reseeds the random numbers, emits the recipe's burst and signs up with the render system;
 * step() then ages and moves the particles, removes the dead and emits new ones at the recipe's
 * rate. All particles are born in emit(), which draws its chance values from random01(). The
 * preset and scale are read again on each step, so changing them during play also alters particles
 * already in flight.
 */
#include "platform/render/particle_effect.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"
#include "platform/render/render_system.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<ParticlePreset>& enum_table<ParticlePreset>() {
    static const EnumTable<ParticlePreset> t{{{"MuzzleFlash", ParticlePreset::MuzzleFlash},
                                              {"Impact", ParticlePreset::Impact},
                                              {"Explosion", ParticlePreset::Explosion},
                                              {"Smoke", ParticlePreset::Smoke},
                                              {"TyreBurst", ParticlePreset::TyreBurst},
                                              {"Sparks", ParticlePreset::Sparks},
                                              {"MuzzleSmoke", ParticlePreset::MuzzleSmoke},
                                              {"PlasterDust", ParticlePreset::PlasterDust},
                                              {"Splinters", ParticlePreset::Splinters},
                                              {"Splash", ParticlePreset::Splash},
                                              {"HitMark", ParticlePreset::HitMark},
                                              {"SandDust", ParticlePreset::SandDust}}};
    return t;
}

// The preset's enum value is the index into the array, so the recipes must stand in the order of
// ParticlePreset; a new preset needs its entry at the same place in both. A field that a recipe
// leaves out keeps the default of ParticleRecipe: Smoke names no burst and so starts with 0
// particles, while Impact names no rate and so emits its burst alone.
const ParticleRecipe& particle_recipe(ParticlePreset p) {
    using R = ParticleRecipe;
    static const ParticleRecipe recipes[] = {
        // MuzzleFlash: a brief yellow cone out of the barrel.
        R{.duration = 0.06f,
          .burst = 14,
          .lifetime_min = 0.05f,
          .lifetime_max = 0.09f,
          .speed_min = 3,
          .speed_max = 7,
          .spread = 18,
          .size_start = 0.25f,
          .size_end = 0.05f,
          .color_start = {1, 0.92f, 0.55f, 1},
          .color_end = {1, 0.45f, 0.1f, 0}},
        // Impact: dust and chips thrown back off the surface.
        R{.duration = 0.1f,
          .burst = 18,
          .lifetime_min = 0.25f,
          .lifetime_max = 0.5f,
          .speed_min = 1.5f,
          .speed_max = 4,
          .spread = 55,
          .size_start = 0.12f,
          .size_end = 0.25f,
          .color_start = {0.55f, 0.5f, 0.42f, 1},
          .color_end = {0.45f, 0.42f, 0.38f, 0},
          .gravity = 6,
          .drag = 1.5f},
        // Explosion: a fireball that cools to smoke and rises.
        R{.duration = 0.8f,
          .burst = 70,
          .rate = 25,
          .lifetime_min = 0.6f,
          .lifetime_max = 1.3f,
          .speed_min = 3,
          .speed_max = 9,
          .spread = 180,
          .size_start = 0.8f,
          .size_end = 2.2f,
          .color_start = {1, 0.7f, 0.25f, 1},
          .color_end = {0.2f, 0.18f, 0.16f, 0},
          .gravity = -1.5f,
          .drag = 2.5f},
        // Smoke: a slow grey column.
        R{.duration = 3,
          .rate = 10,
          .lifetime_min = 2,
          .lifetime_max = 3.2f,
          .speed_min = 0.4f,
          .speed_max = 1.1f,
          .spread = 20,
          .size_start = 0.6f,
          .size_end = 2.4f,
          .color_start = {0.5f, 0.5f, 0.52f, 0.7f},
          .color_end = {0.35f, 0.35f, 0.37f, 0},
          .gravity = -0.6f,
          .drag = 0.6f},
        // TyreBurst: black rubber bits and a puff of dust.
        R{.duration = 0.25f,
          .burst = 36,
          .lifetime_min = 0.4f,
          .lifetime_max = 0.9f,
          .speed_min = 2,
          .speed_max = 6,
          .spread = 180,
          .size_start = 0.1f,
          .size_end = 0.2f,
          .color_start = {0.08f, 0.08f, 0.08f, 1},
          .color_end = {0.5f, 0.48f, 0.45f, 0},
          .gravity = 9.8f,
          .drag = 1},
        // Sparks: fast hot points that fall.
        R{.duration = 0.2f,
          .burst = 28,
          .lifetime_min = 0.2f,
          .lifetime_max = 0.5f,
          .speed_min = 4,
          .speed_max = 10,
          .spread = 70,
          .size_start = 0.05f,
          .size_end = 0.02f,
          .color_start = {1, 0.95f, 0.7f, 1},
          .color_end = {1, 0.5f, 0.1f, 0},
          .gravity = 9.8f,
          .drag = 0.5f},
        // MuzzleSmoke: a light puff that drifts off the barrel and thins.
        R{.duration = 0.1f,
          .burst = 8,
          .lifetime_min = 0.6f,
          .lifetime_max = 1.2f,
          .speed_min = 0.3f,
          .speed_max = 1.2f,
          .spread = 35,
          .size_start = 0.08f,
          .size_end = 0.45f,
          .color_start = {0.85f, 0.85f, 0.85f, 0.35f},
          .color_end = {0.8f, 0.8f, 0.8f, 0},
          .gravity = -0.3f,
          .drag = 2},
        // PlasterDust: a pale cloud and chips off a wall.
        R{.duration = 0.1f,
          .burst = 22,
          .lifetime_min = 0.35f,
          .lifetime_max = 0.8f,
          .speed_min = 1,
          .speed_max = 3.5f,
          .spread = 50,
          .size_start = 0.1f,
          .size_end = 0.35f,
          .color_start = {0.92f, 0.9f, 0.85f, 1},
          .color_end = {0.85f, 0.83f, 0.8f, 0},
          .gravity = 2,
          .drag = 2},
        // Splinters: brown slivers thrown out that fall.
        R{.duration = 0.1f,
          .burst = 16,
          .lifetime_min = 0.4f,
          .lifetime_max = 0.8f,
          .speed_min = 2.5f,
          .speed_max = 6,
          .spread = 60,
          .size_start = 0.08f,
          .size_end = 0.06f,
          .color_start = {0.55f, 0.36f, 0.18f, 1},
          .color_end = {0.45f, 0.3f, 0.16f, 0},
          .gravity = 9.8f,
          .drag = 0.8f},
        // Splash: a white column of droplets that falls back.
        R{.duration = 0.15f,
          .burst = 40,
          .lifetime_min = 0.5f,
          .lifetime_max = 0.9f,
          .speed_min = 3,
          .speed_max = 6,
          .spread = 22,
          .size_start = 0.14f,
          .size_end = 0.08f,
          .color_start = {0.9f, 0.96f, 1, 0.95f},
          .color_end = {0.7f, 0.85f, 0.95f, 0},
          .gravity = 9.8f,
          .drag = 0.3f},
        // HitMark: a brief white star where a person was hit, drawn as a mark, not a wound.
        R{.duration = 0.05f,
          .burst = 12,
          .lifetime_min = 0.15f,
          .lifetime_max = 0.25f,
          .speed_min = 2,
          .speed_max = 3,
          .spread = 180,
          .size_start = 0.12f,
          .size_end = 0.03f,
          .color_start = {1, 1, 1, 1},
          .color_end = {1, 0.85f, 0.3f, 0}},
        // SandDust: a warm plume kicked up from sand that hangs and settles.
        R{.duration = 0.1f,
          .burst = 26,
          .lifetime_min = 0.5f,
          .lifetime_max = 1.1f,
          .speed_min = 1.5f,
          .speed_max = 4.5f,
          .spread = 35,
          .size_start = 0.15f,
          .size_end = 0.5f,
          .color_start = {0.86f, 0.74f, 0.52f, 0.95f},
          .color_end = {0.8f, 0.7f, 0.52f, 0},
          .gravity = 3,
          .drag = 2.2f},
    };
    return recipes[static_cast<int>(p)];
}

// A negative duration counts as unset, just like 0: an Explosion then emits for 0.8 seconds.
float ParticleEffect::effective_duration() const {
    return duration > 0 ? duration : particle_recipe(preset).duration;
}

// A xorshift generator; its state must not be 0, because shifting and xoring 0 gives 0 again. The
// low 24 bits are used since a float holds such integers exactly, and the result runs from 0 to 1
// with both ends included.
float ParticleEffect::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0xffffff);
}

void ParticleEffect::play() {
    // Must come before the burst, or particles left from the last run would use up part of the
    // cap.
    particles_.clear();
    playing_ = emitting_ = true;
    elapsed_ = 0;
    emit_debt_ = 0;
    // Mixing in the play count makes each replay of one effect look different, yet the nth play
    // for a given seed repeats exactly. Seed 0 starts at 40504 on the first play and 81007 on the
    // second. The unsigned arithmetic may wrap without harm.
    rng_ = static_cast<uint32_t>(seed) * 2654435761u + (++plays_) * 40503u + 1u;
    emit(particle_recipe(preset).burst);
    RenderSystem::of(world()).track(*this);
}

void ParticleEffect::stop(bool clear) {
    // is_playing() turns false at once, even if particles are still fading; is_alive() stays true
    // until the last one has gone.
    playing_ = emitting_ = false;
    if (clear) particles_.clear();
}

// Particles take the object's position and rotation at birth and then live in world space, so
// moving the object later doesn't drag them along. Those that don't fit under the cap are dropped,
// not saved for later.
void ParticleEffect::emit(int count) {
    const ParticleRecipe& r = particle_recipe(preset);
    const Transform& t = transform();
    glm::vec3 origin = t.position();
    glm::quat rot = t.rotation();
    // The floor keeps sizes and speeds above zero. step() applies the same one, and the two must
    // agree or particles would jump in size after their first step.
    float s = std::max(scale, 1e-3f);
    float cos_spread = std::cos(glm::radians(std::clamp(r.spread, 0.0f, 180.0f)));
    int cap = std::clamp(max_particles, 1, 10000);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < cap; ++i) {
        // A direction uniform over the cone's cap around +Z.
        float z = 1 - random01() * (1 - cos_spread);
        float a = random01() * glm::two_pi<float>();
        // Rounding could take 1 - z * z just below zero, and the root would then be NaN.
        float rxy = std::sqrt(std::max(0.0f, 1 - z * z));
        glm::vec3 dir = rot * glm::vec3(rxy * std::cos(a), rxy * std::sin(a), z);
        Particle p;
        p.position = origin;
        // Each particle uses four random numbers in a fixed order: z, angle, speed, lifetime.
        // Adding or reordering draws changes how every seed looks.
        p.velocity = dir * (r.speed_min + (r.speed_max - r.speed_min) * random01()) * s;
        p.lifetime = r.lifetime_min + (r.lifetime_max - r.lifetime_min) * random01();
        p.color = r.color_start;
        p.size = r.size_start * s;
        particles_.push_back(p);
    }
}

void ParticleEffect::step(float dt) {
    // With time stopped, nothing ages, moves or is emitted.
    if (dt <= 0) return;
    const ParticleRecipe& r = particle_recipe(preset);
    float s = std::max(scale, 1e-3f);
    for (Particle& p : particles_) {
        p.age += dt;
        // Gravity is scaled like speed and size, so a larger effect keeps the same shape and
        // timing. Velocity is updated before position, so this step's gravity and drag already
        // count in the move.
        p.velocity.y -= r.gravity * s * dt;
        // Without the floor a long step would throw particles backwards: drag 2.5 over 0.5 seconds
        // gives -0.25, which becomes 0.
        p.velocity *= std::max(0.0f, 1 - r.drag * dt);
        p.position += p.velocity * dt;
        // The share of life used up drives both colour and size. An Explosion particle halfway
        // through has size 0.8 + 1.4 * 0.5 = 1.5 at scale 1.
        float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.color = r.color_start.lerp(r.color_end, f);
        p.size = (r.size_start + (r.size_end - r.size_start) * f) * s;
    }
    // Runs before emission, so the dead free their places under the cap and new particles aren't
    // aged in the step that makes them. The survivors keep their order, oldest first.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float d = effective_duration();
        float before = elapsed_;
        elapsed_ += dt;
        // Collects fractions of a particle between steps, so the rate holds at any frame rate.
        // Smoke at rate 10 with steps of 0.25 seconds owes 2.5, emits 2 and carries 0.5, then
        // emits 3. Limiting both times to the duration leaves out the part of a step beyond the
        // end.
        emit_debt_ += r.rate * (std::min(elapsed_, d) - std::min(before, d));
        int n = static_cast<int>(emit_debt_);
        emit_debt_ -= static_cast<float>(n);
        emit(n);
        if (elapsed_ >= d) {
            if (loop) {
                // Keeps the overshoot instead of resetting to 0, so loops don't drift: 3.1 seconds
                // into a duration of 3 becomes 0.1. For a looping effect elapsed() therefore
                // counts from the current round.
                elapsed_ -= d;
                emit(r.burst);
            } else {
                emitting_ = false;
            }
        }
    }
    // Emission usually ends first, and the effect counts as playing until its last particle dies.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleEffect::on_enable() {
    world().registry<ParticleEffect>().add(this);
    if (play_on_awake) play();
}

void ParticleEffect::on_disable() {
    world().registry<ParticleEffect>().remove(this);
    // Clears the particles too, so none reappear when the effect is enabled again.
    stop(true);
}

// The Stop handler goes through stop_emitting(), which takes no argument, and so lets live
// particles finish.
void ParticleEffect::reflect(TypeBuilder<ParticleEffect>& t) {
    t.field("preset", &ParticleEffect::preset)
        .field("duration", &ParticleEffect::duration)
        .field("loop", &ParticleEffect::loop)
        .field("playOnAwake", &ParticleEffect::play_on_awake)
        .field("scale", &ParticleEffect::scale)
        .field("seed", &ParticleEffect::seed)
        .field("maxParticles", &ParticleEffect::max_particles)
        .handler("Play", &ParticleEffect::play)
        .handler("Stop", &ParticleEffect::stop_emitting);
}

}  // namespace ls
