// Index of this file:
// [SECTION] WeaponBehavior
// [SECTION] BulletProjectile
// [SECTION] CharacterDamage
// [SECTION] Breakable and explosive props
// [SECTION] EnemyAI
#include <algorithm>

#include "kits/breakable_object.h"
#include "kits/bullet_projectile.h"
#include "kits/character_damage.h"
#include "kits/enemy_ai.h"
#include "kits/explosive_object.h"
#include "kits/weapon_behavior.h"
#include "platform/navigation/navigation.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

namespace {

// Projects p onto the line through a and b, then limits t to the segment. With a at the origin, b
// at (10,0,0) and p at (5,2,0), t is 50/100 = 0.5 and the distance is 2. When a equals b, t stays
// 0 and the result is the distance to a.
float distance_to_segment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

// An empty template gives null, so optional effects need no test before the call.
SceneObject* place_template(World& w, const TemplateRef& t, const glm::vec3& p,
                            const glm::quat& q) {
    if (t.empty()) return nullptr;
    return &w.loader().instantiate(t, p, q);
}

}  // namespace

// [SECTION] WeaponBehavior ----------------------------------------------------------------------

bool WeaponBehavior::fire() {
    // A refused shot returns before anything changes: no round is spent and the interval does not
    // restart.
    if (!is_active_and_enabled() || bullets_left <= 0) return false;
    double now = time().time();
    // With an interval of 0.25, a shot at time 10 blocks others until 10.25; an interval of 0 or
    // less sets no limit.
    if (fire_interval > 0 && now - last_fire_ < fire_interval) return false;
    last_fire_ = now;
    --bullets_left;
    // Cleared for each shot, so after a miss the weapon does not still hold the previous hit.
    last_hit_ = RayHit{};

    Transform& a = aim ? aim->transform() : transform();
    glm::vec3 origin = a.position(), dir = a.forward();
    if (muzzle_flash) {
        muzzle_flash->set_active(true);
        // The flash object may be gone when the delay ends, hence the second test inside the
        // callback.
        schedule("muzzle flash", muzzle_flash_time, [this] {
            if (muzzle_flash) muzzle_flash->set_active(false);
        });
    }
    if (ShooterHooks::effects) ShooterHooks::effects->muzzle_flash(*this);
    // The origin and direction were copied above, so a binding that moves the weapon does not bend
    // this shot.
    invoke_all(onFire);

    RayHit hit;
    PhysicsSystem* phys = physics_of(world());
    bool got = phys && phys->raycast(origin, dir, &hit, range, uint32_t(layer_mask));
    // On a miss the full range stands in for the hit distance, so the bullet and the alarm still
    // follow a line of definite length.
    float reach = got ? hit.distance : range;
    // The extra unit lets the bullet's own sweep get past the surface the ray found; ending
    // exactly there, it could fall short and report no contact.
    send_bullet(origin, dir, reach + 1.0f);
    // Runs for misses too, and before the damage. The segment ends at the hit, so an enemy far
    // behind a struck wall is measured from the wall, not from the rest of the line.
    EnemyAI::hear_shot(world(), origin, origin + dir * reach);
    if (!got) return true;

    last_hit_ = hit;
    // Damage goes first, so the after_hit hook sees its results, such as a character already dead.
    apply_damage(hit);
    if (ShooterHooks::after_hit) {
        SceneObject& o = *hit.object();
        ShooterHooks::after_hit(ShotHit{*this, hit, o, o.tag(), o.layer(), o.name()});
    }
    play_impact(hit);
    return true;
}

void WeaponBehavior::apply_damage(const RayHit& hit) {
    SceneObject& o = *hit.object();
    // The layer decides the kind of target. A hit on the shootable layer ends here even if no
    // CharacterDamage is found, so props on that layer take no damage from shots.
    if (o.layer() == kShootableLayer) {
        if (auto* d = o.get_component_in_parent<CharacterDamage>()) d->take_damage(damage, &hit);
        return;
    }
    // The two lookups are independent: an object with both components in its parents passes the
    // full damage to each.
    if (auto* b = o.get_component_in_parent<BreakableObject>()) b->take_damage(damage);
    if (auto* e = o.get_component_in_parent<ExplosiveObject>()) e->take_damage(damage);
}

void WeaponBehavior::play_impact(const RayHit& hit) {
    if (SceneObject* fx = place_template(world(), impact_template, hit.point,
                                         Transform::look_rotation(hit.normal))) {
        // The reference is tested when the delay ends, since something else may have destroyed the
        // effect by then.
        Ref<SceneObject> ref(fx);
        schedule("impact", impact_lifetime, [ref] {
            if (ref) ref->world().destroy(*ref);
        });
    }
    if (ShooterHooks::effects) ShooterHooks::effects->impact(*this, hit);
}

void WeaponBehavior::send_bullet(const glm::vec3& origin, const glm::vec3& dir, float distance) {
    // A speed of 0 or less sends no bullet object; the shot's damage comes from the ray in fire()
    // and is not affected.
    if (bullet_speed <= 0) return;
    SceneObject& b = world().create_object("Bullet");
    b.set_tag(kBulletTag);
    b.set_layer(kIgnoreRaycastLayer);  // aim rays look through bullets in flight
    b.transform().set_position(origin);
    b.transform().set_rotation(Transform::look_rotation(dir));
    // Kinematic, because on_physics_step sets the position itself; the collider below is what the
    // bullet reports its contact with.
    b.add_component<Rigidbody>()->set_kinematic(true);
    b.add_component<SphereCollider>()->radius = 0.05f;
    auto* p = b.add_component<BulletProjectile>();
    p->velocity = dir * bullet_speed;
    // The weapon's layer mask and the measured distance are handed on so the bullet's sweep
    // follows the same limits as the shot's ray.
    p->max_distance = distance;
    p->layer_mask = layer_mask;
}

void WeaponBehavior::disable_buttons() {
    if (ShooterHooks::disable_buttons) ShooterHooks::disable_buttons(*this);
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

// [SECTION] BulletProjectile --------------------------------------------------------------------

void BulletProjectile::on_physics_step() {
    // Tested at the start of a step, so a bullet that struck or ran out of distance in one step
    // still exists until the next.
    if (struck_ || travelled_ >= max_distance) {
        world().destroy(object());
        return;
    }
    PhysicsSystem* phys = physics_of(world());
    float step = glm::length(velocity) * time().fixed_delta();
    // The last step is cut to what remains: at speed 300 and a step of 0.02 s it moves 6 units, so
    // a limit of 41 takes six full steps and one of 5.
    step = std::min(step, max_distance - travelled_);
    // A bullet without speed would never use up its distance, and normalizing its velocity below
    // would divide by 0.
    if (!phys || step <= 0) {
        world().destroy(object());
        return;
    }
    glm::vec3 pos = transform().position();
    RayHit hit;
    // The ray covers the whole step, so a thin wall between two positions is still struck.
    if (phys->raycast(pos, velocity, &hit, step, uint32_t(layer_mask))) {
        transform().set_position(hit.point);
        struck_ = true;
        if (auto* own = get_component<Collider>())
            phys->report_touch(*own, *hit.collider, hit.point, hit.normal);
        return;
    }
    transform().set_position(pos + glm::normalize(velocity) * step);
    travelled_ += step;
}

// [SECTION] CharacterDamage ---------------------------------------------------------------------

void CharacterDamage::take_damage(float amount, const RayHit*) {
    if (dead_ || !is_active_and_enabled()) return;
    // Bindings run before the subtraction and see the old hit points; they also run when the
    // amount is 0.
    invoke_all(onHit);
    if (auto* ai = get_component<EnemyAI>()) ai->alarm();
    hit_points = std::max(0.0f, hit_points - std::max(amount, 0.0f));
    if (hit_points > 0) return;
    // Set before die(), so damage dealt by a death binding returns at the top instead of starting
    // a second death.
    dead_ = true;
    die();
}

void CharacterDamage::die() {
    // The AI is disabled along with the agent, so it gives no further speed or destination to a
    // dead character.
    if (auto* ai = get_component<EnemyAI>()) ai->set_enabled(false);
    if (auto* agent = get_component<NavMeshAgent>()) agent->set_enabled(false);
    // The radius is the dead character's own, not that of the enemies who hear it.
    EnemyAI::hear_death(world(), get_component<EnemyAI>(), transform().position(), alarm_radius);
    invoke_all(onDeath);
    // The animator, if the character has one, plays its death state.
    if (Component* anim = object().get_component_by_name("Animator")) {
        const HandlerInfo* play = anim->type().handler("Play");
        // The handler is called only if it takes a string, since the state name is passed as its
        // argument.
        if (play && play->arg == ArgKind::String) play->call(*anim, Value(death_state));
    }
    // Comes last, so the removal hook runs after the bindings and the animation call.
    delay_for_body_remove();
}

void CharacterDamage::delay_for_body_remove() {
    if (ShooterHooks::body_remove) ShooterHooks::body_remove(*this);
}

void CharacterDamage::reflect(TypeBuilder<CharacterDamage>& t) {
    t.field("hitPoints", &CharacterDamage::hit_points)
        .field("alarmRadius", &CharacterDamage::alarm_radius)
        .field("deathState", &CharacterDamage::death_state)
        .field("onHit", &CharacterDamage::onHit)
        .field("onDeath", &CharacterDamage::onDeath)
        .handler("delayforBodyRemove", &CharacterDamage::delay_for_body_remove);
}

// [SECTION] Breakable and explosive props --------------------------------------------------------

void BreakableObject::take_damage(float amount) {
    if (broken_ || !is_active_and_enabled()) return;
    hit_points = std::max(0.0f, hit_points - std::max(amount, 0.0f));
    if (hit_points > 0) return;
    // Marked before the bindings run, so damage they cause cannot break the object twice.
    broken_ = true;
    // The broken version takes over the object's position and rotation before the object is
    // deactivated.
    place_template(world(), broken_template, transform().position(), transform().rotation());
    invoke_all(onBreak);
    object().set_active(false);
}

void BreakableObject::reflect(TypeBuilder<BreakableObject>& t) {
    t.field("hitPoints", &BreakableObject::hit_points)
        .field("brokenTemplate", &BreakableObject::broken_template)
        .field("onBreak", &BreakableObject::onBreak);
}

void ExplosiveObject::take_damage(float amount) {
    if (exploded_ || !is_active_and_enabled()) return;
    hit_points = std::max(0.0f, hit_points - std::max(amount, 0.0f));
    if (hit_points <= 0) explode();
}

void ExplosiveObject::explode() {
    if (exploded_) return;
    // Marked first, because a neighbour set off below may damage this object in return while its
    // loop is still running.
    exploded_ = true;
    glm::vec3 centre = transform().position();
    place_template(world(), explosion_template, centre, glm::quat(1, 0, 0, 0));
    if (ShooterHooks::effects) ShooterHooks::effects->explosion(*this);
    invoke_all(onExplode);
    std::vector<Component*> done;
    // One list serves all four kinds of component. Null returns false, so the conditions below
    // never reach through a null pointer.
    auto first_time = [&](Component* c) {
        if (!c || std::find(done.begin(), done.end(), c) != done.end()) return false;
        done.push_back(c);
        return true;
    };
    if (PhysicsSystem* phys = physics_of(world()))
        for (Collider* c : phys->overlap_sphere(centre, radius)) {
            if (c->object().is_child_of(object())) continue;
            glm::vec3 to = c->transform().position() - centre;
            float d = glm::length(to);
            // With radius 5 and force 10, a collider 4 units away gets 0.2 and a velocity change
            // of 2. A large collider can overlap the sphere with its position 6 units away; the
            // clamp turns -0.2 into 0 instead of a pull.
            float falloff = std::clamp(1.0f - d / std::max(radius, 1e-3f), 0.0f, 1.0f);
            // At the very centre there is no direction to normalize, so the push goes straight up.
            glm::vec3 dir = d > 1e-4f ? to / d : glm::vec3(0, 1, 0);
            if (Rigidbody* rb = c->attached_rigidbody(); first_time(rb) && !rb->is_kinematic())
                rb->add_velocity_change(dir * force * falloff);
            if (auto* cd = c->object().get_component_in_parent<CharacterDamage>(); first_time(cd))
                cd->take_damage(damage * falloff);
            if (auto* ex = c->object().get_component_in_parent<ExplosiveObject>(); first_time(ex))
                ex->take_damage(damage * falloff);
            if (auto* br = c->object().get_component_in_parent<BreakableObject>(); first_time(br))
                br->take_damage(damage * falloff);
        }
    object().set_active(false);
}

void ExplosiveObject::reflect(TypeBuilder<ExplosiveObject>& t) {
    t.field("hitPoints", &ExplosiveObject::hit_points)
        .field("radius", &ExplosiveObject::radius)
        .field("damage", &ExplosiveObject::damage)
        .field("force", &ExplosiveObject::force)
        .field("explosionTemplate", &ExplosiveObject::explosion_template)
        .field("onExplode", &ExplosiveObject::onExplode);
}

// [SECTION] EnemyAI -----------------------------------------------------------------------------

NavMeshAgent* EnemyAI::agent() const {
    return get_component<NavMeshAgent>();
}

void EnemyAI::on_frame() {
    NavMeshAgent* a = agent();
    if (finished_ || !a || !a->is_active_and_enabled() || !path || path->count() == 0) return;
    a->speed = alarmed_ ? run_speed : walk_speed;
    const int n = int(path->count());
    // Keeps the index valid if the route now has fewer points than before.
    index_ = std::clamp(index_, 0, n - 1);
    glm::vec3 target = path->point(size_t(index_));
    glm::vec3 here = transform().position();
    // Height is left out: a waypoint 0.6 units away over the ground but 3 units higher still
    // counts as reached with an arrival distance of 1.
    if (glm::length(glm::vec2(target.x - here.x, target.z - here.z)) < arrival_distance) {
        if (index_ + 1 < n) {
            ++index_;
        } else if (patrol_once) {
            finished_ = true;
            a->reset_path();
            if (ShooterHooks::patrol_end) ShooterHooks::patrol_end(*this);
            return;
        } else {
            index_ = 0;
        }
        // Makes the block below send the new target in this same frame, even when it equals the
        // old one, as on a looping route with a single point.
        heading_ = false;
        target = path->point(size_t(index_));
    }
    // Guards against asking for a new path every frame; the later conditions catch a moved
    // waypoint, a destination set elsewhere and a path lost on the way.
    if (!heading_ || a->destination() != target || (!a->has_path() && !a->has_arrived())) {
        a->set_destination(target);
        heading_ = true;
    }
}

// Each enemy's own alarm_radius decides here, so one shot can alarm a distant enemy and not a
// nearer one with a smaller radius.
void EnemyAI::hear_shot(World& world, const glm::vec3& a, const glm::vec3& b) {
    for (EnemyAI* e : world.find_components<EnemyAI>())
        if (e->is_active_and_enabled() &&
            distance_to_segment(e->transform().position(), a, b) <= e->alarm_radius)
            e->alarm();
}

// A null dead, from a character without an enemy AI, excludes nobody.
void EnemyAI::hear_death(World& world, const EnemyAI* dead, const glm::vec3& where, float radius) {
    for (EnemyAI* e : world.find_components<EnemyAI>())
        if (e != dead && e->is_active_and_enabled() &&
            glm::distance(e->transform().position(), where) <= radius)
            e->alarm();
}

void EnemyAI::reflect(TypeBuilder<EnemyAI>& t) {
    t.field("path", &EnemyAI::path)
        .field("patrolOnce", &EnemyAI::patrol_once)
        .field("arrivalDistance", &EnemyAI::arrival_distance)
        .field("walkSpeed", &EnemyAI::walk_speed)
        .field("runSpeed", &EnemyAI::run_speed)
        .field("alarmRadius", &EnemyAI::alarm_radius)
        .handler("Alarm", &EnemyAI::alarm);
}

}  // namespace ls
