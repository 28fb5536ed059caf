/*
 * Watches the weapon's shot counter and, when it changes, reads the last shot's origin, end and
 * hit to build short-lived objects. Muzzle flash and impact go through spawn(), which places an
 * object and schedules its removal; the tracer makes its own, since its life depends on the shot's
 * length and speed. The surface struck is resolved in two steps: surface_of() classifies the
 * object, then effect_for() finds the matching entry.
 */
#include "fx/ShotEffects.h"

#include "fx/ShotTracer.h"

#include "kits/character_damage.h"
#include "kits/weapon_behavior.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void SurfaceEffect::reflect(FieldBuilder<SurfaceEffect>& f) {
    f.field("surface", &SurfaceEffect::surface)
        .field("effect", &SurfaceEffect::effect)
        .field("clip", &SurfaceEffect::clip)
        .field("scale", &SurfaceEffect::scale);
}

void ShotEffects::reflect(TypeBuilder<ShotEffects>& t) {
    t.field("weapon", &ShotEffects::weapon)
        .field("muzzle", &ShotEffects::muzzle)
        .field("muzzleScale", &ShotEffects::muzzleScale)
        .field("defaultSurface", &ShotEffects::defaultSurface)
        .field("surfaces", &ShotEffects::surfaces)
        .field("output", &ShotEffects::output)
        .field("lifetime", &ShotEffects::lifetime)
        .field("tracerFade", &ShotEffects::tracerFade);
}

Surface ShotEffects::surface_of(const SceneObject& o) const {
    // A SurfaceKind is asked first, so a character carrying one counts as that surface and not as
    // Body.
    if (auto* k = o.get_component_in_parent<SurfaceKind>()) return k->surface;
    if (o.get_component_in_parent<CharacterDamage>()) return Surface::Body;
    return defaultSurface;
}

const SurfaceEffect* ShotEffects::effect_for(Surface s) const {
    // The first match wins, so a second entry for the same surface is never used.
    for (const SurfaceEffect& e : surfaces)
        if (e.surface == s) return &e;
    return nullptr;
}

void ShotEffects::on_start() {
    // Starts from the current count, so shots fired before this component started are not played.
    seen_shots_ = weapon ? weapon->shots_fired() : 0;
}

// The weapon fires before on_frame in the frame's order, so each shot is seen in its own frame.
void ShotEffects::on_frame() {
    // Compares for change and not for the number of shots: if the count goes from 4 to 6 between
    // two frames, one set of effects is played, for the last shot.
    if (!weapon || weapon->shots_fired() == seen_shots_) return;
    seen_shots_ = weapon->shots_fired();
    play_muzzle();
    play_tracer();
    if (weapon->last_hit_object()) play_impact();
}

SceneObject& ShotEffects::spawn(const char* name, const glm::vec3& at, const glm::quat& facing) {
    SceneObject& o = world().create_object(name);
    // Keeps raycasts that leave out this layer from hitting the effects.
    o.set_layer(kIgnoreRaycastLayer);
    o.transform().set_position(at);
    o.transform().set_rotation(facing);
    // The removal holds a handle, not the reference, because the object may be gone before the
    // time is up.
    Ref<SceneObject> ref(&o);
    schedule("shot effect", lifetime, [ref] {
        if (ref) ref->world().destroy(*ref);
    });
    return o;
}

void ShotEffects::play_muzzle() {
    glm::vec3 span = weapon->last_shot_end() - weapon->last_shot_origin();
    // A shot of almost no length has no direction, and normalizing it would divide by about zero;
    // +Z stands in.
    glm::vec3 dir = glm::length(span) > 1e-4f ? glm::normalize(span) : glm::vec3(0, 0, 1);
    glm::vec3 at = muzzle ? muzzle->transform().position() : weapon->last_shot_origin();
    SceneObject& o = spawn("MuzzleFlash", at, Transform::look_rotation(dir));
    // Consecutive seeds make flash and smoke differ: shot 7 uses 7 and 8.
    int seed = seen_shots_;
    for (ParticlePreset p : {ParticlePreset::MuzzleFlash, ParticlePreset::MuzzleSmoke}) {
        auto* e = o.add_component<ParticleEffect>();
        e->preset = p;
        e->scale = muzzleScale;
        e->seed = seed++;
        // Played last, once preset, scale and seed are set.
        e->play();
    }
}

void ShotEffects::play_tracer() {
    SceneObject& o = world().create_object("ShotTracer");
    o.set_layer(kIgnoreRaycastLayer);
    auto* t = o.add_component<ShotTracer>();
    t->origin = weapon->last_shot_origin();
    t->end = weapon->last_shot_end();
    // Copied at the shot, so the streak does not follow the barrel afterwards.
    t->muzzle = muzzle ? muzzle->transform().position() : t->origin;
    t->fired_at = time().time();
    // With no bullet object the shot is instant: the streak shows all at once and fades.
    t->speed = weapon->bullet_speed > 0 ? weapon->bullet_speed : 1e6f;
    t->fade = tracerFade;
    Ref<SceneObject> ref(&o);
    // lifetime() reads origin, end, speed and fade, so this must follow their assignment. A
    // 100-unit shot at speed 200 with fade 0.15 is removed after 0.65 s.
    schedule("shot tracer", t->lifetime(), [ref] {
        if (ref) ref->world().destroy(*ref);
    });
}

void ShotEffects::play_impact() {
    const RayHit& hit = weapon->last_hit();  // its point and normal; the collider may be gone
    const SurfaceEffect* fx = effect_for(surface_of(*weapon->last_hit_object()));
    // A surface without an entry shows no impact; the flash and tracer have already been made.
    if (!fx) return;
    SceneObject& o = spawn("ShotImpact", hit.point, Transform::look_rotation(hit.normal));
    auto* e = o.add_component<ParticleEffect>();
    e->preset = fx->effect;
    e->scale = fx->scale;
    e->seed = seen_shots_;
    e->play();
    if (!fx->clip) return;
    // The source sits on the impact object and is destroyed with it, so `lifetime` has to cover
    // the clip's length.
    auto* a = o.add_component<AudioSource>();
    a->output = output;
    a->spatial = true;
    a->set_clip(fx->clip);
    a->play();
}

}  // namespace ls
