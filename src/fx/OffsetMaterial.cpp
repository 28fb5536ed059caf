/*
 * Adds up the offset itself; 4000 steps make one texture width.
 */
#include "fx/OffsetMaterial.h"

#include "platform/render/renderer.h"

namespace ls {

void OffsetMaterial::on_start() {
    if (auto* renderer = get_component<Renderer>()) {
        // Makes the renderer's own instance first, so other models sharing the material do not
        // scroll.
        renderer->material(0);
        material = renderer->shared_material_ptr(0);
    }
}

void OffsetMaterial::on_physics_step() {
    ofset += kStepOffset;
    if (material) material->set_main_texture_offset({ofset, 0});
}

}  // namespace ls
