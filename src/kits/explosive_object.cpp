/*
 * Turns damage into a blast that falls off with distance. explode() places the effect, calls the
 * bindings, then goes through the colliders in the sphere, pushing bodies and damaging characters,
 * breakable objects and other explosives. Another explosive emptied this way explodes inside this
 * loop, so chains run nested within one call.
 */
#include <algorithm>

#include "kits/breakable_object.h"
#include "kits/character_damage.h"
#include "kits/explosive_object.h"
#include "kits/shooter_hooks.h"
#include "platform/physics/physics.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

void ExplosiveObject::take_damage(float amount) {
    if (exploded_ || !is_active_and_enabled()) return;
    hit_points = std::max(0.0f, hit_points - std::max(amount, 0.0f));
    if (hit_points <= 0) explode();
}

void ExplosiveObject::explode() {
    if (exploded_) return;
    // Set before the blast: two explosives in reach of each other would otherwise set each other
    // off without end.
    exploded_ = true;
    glm::vec3 centre = transform().position();
    world().loader().instantiate_if_set(explosion_template, centre, glm::quat(1, 0, 0, 0));
    invoke_all(onExplode);
    std::vector<Component*> done;
    // A character or body with several colliders appears several times in the overlap; this lets
    // each component be affected once, and also filters out null.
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
            // With radius 5 and damage 100, a collider 2 units away gets 1 - 2/5 = 0.6, so 60
            // points.
            float falloff = std::clamp(1.0f - d / std::max(radius, 1e-3f), 0.0f, 1.0f);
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

}  // namespace ls
