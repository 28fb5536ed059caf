/*
 * Moves a bullet by one ray cast per physics step, so thin colliders between two positions are
 * still hit. After a hit it stays at the hit point until the next step destroys it.
 */
#include <algorithm>

#include "kits/bullet_projectile.h"
#include "platform/physics/physics.h"
#include "platform/world.h"

namespace ls {

void BulletProjectile::on_physics_step() {
    if (struck_ || travelled_ >= max_distance) {
        world().destroy(object());
        return;
    }
    PhysicsSystem* phys = physics_of(world());
    float step = glm::length(velocity) * time().fixed_delta();
    // With 2 units of range left, a 6-unit step is cut to 2.
    step = std::min(step, max_distance - travelled_);
    if (!phys || step <= 0) {
        world().destroy(object());
        return;
    }
    glm::vec3 pos = transform().position();
    RayHit hit;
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

}  // namespace ls
