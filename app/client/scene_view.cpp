#include "client/scene_view.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "kits/bullet_projectile.h"
#include "platform/world.h"

namespace ls {

namespace {

/// The default view when a scene has no camera: a dark backdrop.
void default_camera(gfx::RenderFrame& f) {
    f.camera.position = {0, 1, -10};
    f.camera.view = gfx::view_from_pose(f.camera.position, glm::quat(1, 0, 0, 0));
    f.camera.background = {0.08f, 0.09f, 0.11f, 1};
}

/// Bullets in flight as short bright streaks behind them, so a shot can be followed.
void add_tracers(World& world, gfx::RenderFrame& f) {
    for (BulletProjectile* b : world.find_components<BulletProjectile>()) {
        if (!b->enabled() || b->struck()) continue;
        glm::vec3 p = b->transform().position();
        float speed = glm::length(b->velocity);
        if (speed <= 0 || glm::distance(p, f.camera.position) < 4.0f) continue;  // not in the eye
        glm::vec3 dir = b->velocity / speed;
        const float length = 2.5f, thickness = 0.06f;
        gfx::DrawItem d;
        d.shape = gfx::Primitive::Capsule;
        glm::quat q = glm::rotation(glm::vec3(0, 1, 0), dir);
        d.model = glm::translate(glm::mat4(1), p - dir * (length * 0.5f)) * glm::mat4_cast(q) *
                  glm::scale(glm::mat4(1), {thickness, length, thickness});
        d.color = {1.0f, 0.85f, 0.45f, 0.9f};
        d.emission = {1.0f, 0.75f, 0.3f, 1};
        d.unlit = true;
        f.items.push_back(d);
    }
}

}  // namespace

gfx::RenderFrame build_render_frame(World& world, glm::ivec2, const ViewEffects& effects) {
    gfx::RenderFrame f;
    default_camera(f);
    if (effects.field_of_view > 0) f.camera.fov_y = effects.field_of_view;
    add_tracers(world, f);
    return f;
}

}  // namespace ls
