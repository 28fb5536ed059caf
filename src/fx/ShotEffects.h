// ShotEffects: what each of the player's shots looks and sounds like beyond the rules: a flash
// and a puff of smoke at the muzzle, a faint streak along its path (ShotTracer), and at the hit
// point the particles and the clip of the surface struck (SurfaceKind). Presentation only: it
// reads the weapon and changes nothing.
//   { "type": "ShotEffects", "fields": { "weapon": "/Player/Aim/Weapon#WeaponBehavior",
//     "muzzle": "/Player/Aim/Weapon/Muzzle", "output": "MainMixer/Effects",
//     "surfaces": [ { "surface": "Sand", "effect": "Impact", "clip": "impact_sand" } ] } }
#pragma once

#include <memory>
#include <vector>

#include "fx/SurfaceKind.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/render/particle_effect.h"

namespace ls {

class WeaponBehavior;
template <class T>
struct FieldBuilder;

/// How a hit on one surface looks and sounds.
struct SurfaceEffect {
    Surface surface = Surface::Sand;
    ParticlePreset effect = ParticlePreset::Impact;
    /// Played where the bullet struck; none: silent.
    std::shared_ptr<AudioClip> clip;
    /// Size and speed of the particles. [Limit: > 0]
    float scale = 1;

    static void reflect(FieldBuilder<SurfaceEffect>& f);
};

class ShotEffects : public Component {
  public:
    Ref<WeaponBehavior> weapon;
    /// Where the flash and smoke appear, facing out of the barrel (none: the weapon's aim).
    Ref<SceneObject> muzzle;
    /// Size of the flash and smoke (seen a metre or two from the eye). [Limit: > 0]
    float muzzleScale = 0.5f;
    /// The surface of a hit with no SurfaceKind above it, nor a character's damage.
    Surface defaultSurface = Surface::Sand;
    std::vector<SurfaceEffect> surfaces;
    /// Mixer group of the impact clips.
    MixerOutput output;
    /// How long the spawned effects live. [scaled seconds, Limit: > 0]
    float lifetime = 2;
    /// How long each point of a shot's streak shows after the bullet passed it. [scaled
    /// seconds, Limit: > 0]
    float tracerFade = 0.15f;

    /// The surface a shot's hit on `o` counts as (characters count as Body).
    Surface surface_of(const SceneObject& o) const;
    /// The entry of `s` in `surfaces`, or null.
    const SurfaceEffect* effect_for(Surface s) const;

    void on_start() override;
    void on_frame() override;
    static void reflect(TypeBuilder<ShotEffects>& t);

  private:
    void play_muzzle();
    void play_tracer();
    void play_impact();
    SceneObject& spawn(const char* name, const glm::vec3& at, const glm::quat& facing);
    int seen_shots_ = 0;
};

}  // namespace ls
