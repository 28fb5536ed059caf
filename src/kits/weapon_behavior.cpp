/*
 * Settles a whole shot inside one fire() call: the checks, the flash and bindings, the ray, the
 * bullet and the alarm, then damage, hook and impact if something was hit. The last_ members keep
 * the outcome until the next accepted shot. Flash and impact objects are ended later by scheduled
 * callbacks.
 */
#include <algorithm>

#include "kits/breakable_object.h"
#include "kits/bullet_projectile.h"
#include "kits/character_damage.h"
#include "kits/enemy_ai.h"
#include "kits/explosive_object.h"
#include "kits/kit_hooks.h"
#include "kits/weapon_behavior.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

bool WeaponBehavior::fire() {
    if (!is_active_and_enabled() || bullets_left <= 0) return false;
    double now = time().time();
    // With an interval of 0.5 and a shot at 10.0, a call at 10.3 is refused and one at 10.5
    // passes. last_fire_ starts far in the past so the first shot is not held back.
    if (fire_interval > 0 && now - last_fire_ < fire_interval) return false;
    last_fire_ = now;
    --bullets_left;
    // Cleared before the ray, so a miss does not leave the previous target in last_shot_hit().
    last_hit_ = RayHit{};
    last_hit_object_ = {};

    Transform& a = aim ? aim->transform() : transform();
    // Copied before onFire runs, so a binding that moves the aiming object cannot bend this shot.
    glm::vec3 origin = a.position(), dir = a.forward();
    if (muzzle_flash) {
        muzzle_flash->set_active(true);
        schedule("muzzle flash", muzzle_flash_time, [this] {
            // The flash object may be gone by the time this runs, so the reference is tested
            // again.
            if (muzzle_flash) muzzle_flash->set_active(false);
        });
    }
    invoke_all(onFire);

    RayHit hit;
    PhysicsSystem* phys = physics_of(world());
    bool got = phys && phys->raycast(origin, dir, &hit, range, uint32_t(layer_mask));
    // A miss, or a world without physics, counts as reaching the full range.
    float reach = got ? hit.distance : range;
    ++shots_fired_;
    last_origin_ = origin;
    last_end_ = origin + dir * reach;
    // The extra unit carries the bullet past the hit point: a hit at 40 lets it fly 41.
    send_bullet(origin, dir, reach + 1.0f);
    EnemyAI::hear_shot(world(), origin, origin + dir * reach);
    if (!got) return true;

    // Stored before damage and the hook, so code they run can already read this hit from the
    // weapon.
    last_hit_ = hit;
    last_hit_object_ = Ref<SceneObject>(hit.object());
    apply_damage(hit);
    if (auto& after_hit = KitHooks::of(world()).shooter.after_hit) {
        SceneObject& o = *hit.object();
        after_hit(ShotHit{*this, hit, o, o.tag(), o.layer(), o.name()});
    }
    play_impact(hit);
    return true;
}

// Looks up through the parents, since the collider may sit on a child of the object that takes
// damage. The shootable layer reaches only CharacterDamage; on other layers an object that is both
// breakable and explosive is damaged as both.
void WeaponBehavior::apply_damage(const RayHit& hit) {
    SceneObject& o = *hit.object();
    if (o.layer() == kShootableLayer) {
        if (auto* d = o.get_component_in_parent<CharacterDamage>()) d->take_damage(damage, &hit);
        return;
    }
    if (auto* b = o.get_component_in_parent<BreakableObject>()) b->take_damage(damage);
    if (auto* e = o.get_component_in_parent<ExplosiveObject>()) e->take_damage(damage);
}

void WeaponBehavior::play_impact(const RayHit& hit) {
    if (SceneObject* fx = world().loader().instantiate_if_set(
            impact_template, hit.point, Transform::look_rotation(hit.normal))) {
        Ref<SceneObject> ref(fx);
        // Captures a reference rather than the raw pointer, so an effect destroyed earlier is
        // skipped.
        schedule("impact", impact_lifetime, [ref] {
            if (ref) ref->world().destroy(*ref);
        });
    }
}

void WeaponBehavior::send_bullet(const glm::vec3& origin, const glm::vec3& dir, float distance) {
    if (bullet_speed <= 0) return;
    SceneObject& b = world().create_object("Bullet");
    b.set_tag(kBulletTag);
    b.set_layer(kIgnoreRaycastLayer);  // aim rays look through bullets in flight
    b.transform().set_position(origin);
    b.transform().set_rotation(Transform::look_rotation(dir));
    b.add_component<Rigidbody>()->set_kinematic(true);
    b.add_component<SphereCollider>()->radius = 0.05f;
    auto* p = b.add_component<BulletProjectile>();
    // The ray has already dealt this weapon's damage; the bullet gets its speed, reach and layers
    // here, but no damage value.
    p->velocity = dir * bullet_speed;
    p->max_distance = distance;
    p->layer_mask = layer_mask & ~(1 << kIgnoreRaycastLayer);  // never its own kind
}

void WeaponBehavior::disable_buttons() {
    if (auto& hook = KitHooks::of(world()).shooter.disable_buttons) hook(*this);
}

void WeaponBehavior::reflect(TypeBuilder<WeaponBehavior>& t) {
    t.field("bulletsLeft", &WeaponBehavior::bullets_left)
        .field("count", &WeaponBehavior::count)
        .field("aim", &WeaponBehavior::aim)
        .field("range", &WeaponBehavior::range)
        .field("layerMask", &WeaponBehavior::layer_mask)
        .field("damage", &WeaponBehavior::damage)
        .field("fireInterval", &WeaponBehavior::fire_interval)
        .field("bulletSpeed", &WeaponBehavior::bullet_speed)
        .field("muzzleFlash", &WeaponBehavior::muzzle_flash)
        .field("muzzleFlashTime", &WeaponBehavior::muzzle_flash_time)
        .field("impactTemplate", &WeaponBehavior::impact_template)
        .field("impactLifetime", &WeaponBehavior::impact_lifetime)
        .field("onFire", &WeaponBehavior::onFire)
        .handler("Fire", &WeaponBehavior::fire_once)
        .handler("disableButtons", &WeaponBehavior::disable_buttons);
}

}  // namespace ls
