/*
 * Alpha depends on the clock alone, not on when this object appeared: it reaches 1 at 2 s.
 */
#include "fx/MaterialAlpha.h"

#include "platform/render/skinned_mesh_renderer.h"
#include "platform/world.h"

namespace ls {

void MaterialAlpha::on_start() {
    if (auto* renderer = get_component<SkinnedMeshRenderer>()) {
        // Called for its effect: it gives the renderer its own instance, which the next line
        // fetches.
        renderer->material(0);
        enemyAlpha = renderer->shared_material_ptr(0);
    }
}

void MaterialAlpha::on_frame() {
    fadetime = static_cast<float>(time().time()) * 0.5f;
    if (enemyAlpha) enemyAlpha->set_main_color(Color::white().with_alpha(fadetime));
}

}  // namespace ls
