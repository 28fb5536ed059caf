/*
 * While enabled, the component is listed in the world's registry. Each physics step casts one ray
 * and, on a hit, colours the crosshair and records the ray for the debug view.
 */
#include "actors/RayCast.h"

#include "actors/actor_tags.h"
#include "kits/shooter_hooks.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/ui_image.h"
#include "platform/world.h"

namespace ls {

void RayCast::on_enable() {
    world().registry<RayCast>().add(this);
}

void RayCast::on_disable() {
    world().registry<RayCast>().remove(this);
}

void RayCast::on_physics_step() {
    PhysicsSystem* phys = physics_of(world());
    if (!phys) return;
    glm::vec3 origin = transform().position();
    glm::vec3 direction = glm::normalize(transform().forward());
    RayHit hit;
    // Leaving before Tint also keeps the last hit's debug ray.
    if (!phys->raycast(origin, direction, &hit, Range)) return;
    SceneObject& o = *hit.object();
    Tint(o.layer() == kShootableLayer ? Color::red() : Color::white(), origin, direction);
    // Overrides the white just set when a drone is on some other layer.
    if (o.compare_tag(tags::Drone)) Tint(Color::red(), origin, direction);
}

void RayCast::Tint(const Color& c, const glm::vec3& origin, const glm::vec3& direction) {
    // The crosshair is optional; the debug ray is recorded either way.
    if (CrossHair) CrossHair->color = c;
    debug_ = DebugRay{origin, direction * Range, c, true};
}

void RayCast::reflect(TypeBuilder<RayCast>& t) {
    t.field("Range", &RayCast::Range).field("CrossHair", &RayCast::CrossHair);
}

}  // namespace ls
