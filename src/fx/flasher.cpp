/*
 * Drives every visual part found on its object from one triangle wave over world time, so they
 * pulse in step. Parts are looked up each frame, and absent ones are skipped.
 */
#include "fx/flasher.h"

#include "fx/fx_math.h"
#include "platform/canvas_group.h"
#include "platform/reflection.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

void flasher::reflect(TypeBuilder<flasher>& t) {
    t.field("speed", &flasher::speed).field("col1", &flasher::col1).field("col2", &flasher::col2);
}

void flasher::on_frame() {
    // At speed 2 and time 0.75 the input 1.5 folds back to 0.5; at speed 0 it stays at 0.
    float f = fx_math::ping_pong(static_cast<float>(time().time()) * speed, 1);
    // The engine's sprites are Image widgets.
    if (auto* sprite = get_component<Image>()) sprite->color = col1.lerp(col2, f);
    if (auto* model = get_component<MeshRenderer>())
        if (Material* m = model->material(0)) m->set_main_color(kModelFrom.lerp(kModelTo, f));
    if (auto* light = get_component<Light>()) light->intensity = kMaxIntensity * f;
    // The panel never fades out fully: half way gives 0.4 + 0.6 * 0.5 = 0.7.
    if (auto* panel = get_component<OpacityGroup>())
        panel->alpha = kMinOpacity + (1 - kMinOpacity) * f;
    if (auto* label = get_component<Text>()) label->color = col1.lerp(col2, f);
}

}  // namespace ls
