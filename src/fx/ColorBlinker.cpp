/*
 * Blends the material's main colour from startColor to endColor over FadeDuration, then swaps the
 * two so the next fade runs back.
 */
#include "fx/ColorBlinker.h"

#include <utility>

#include "fx/fx_math.h"
#include "platform/reflection.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace ls {

void ColorBlinker::reflect(TypeBuilder<ColorBlinker>& t) {
    t.field("FadeDuration", &ColorBlinker::FadeDuration)
        .field("Color1", &ColorBlinker::Color1)
        .field("Color2", &ColorBlinker::Color2);
}

void ColorBlinker::on_start() {
    if (auto* renderer = get_component<Renderer>()) {
        renderer->material(0);
        material = renderer->shared_material_ptr(0);
    }
    startColor = Color1;
    endColor = Color2;
}

void ColorBlinker::on_frame() {
    float clock = static_cast<float>(time().time());
    // A zero duration swaps every frame rather than dividing by zero.
    float f = FadeDuration > 0 ? fx_math::clamp01((clock - lastColorChangeTime) / FadeDuration) : 1;
    // With a duration of 2, a last swap at 10 and the clock at 11, f is 0.5 and the colour is
    // halfway.
    if (material) material->set_main_color(startColor.lerp(endColor, f));
    // clamp01 caps f at exactly 1, so the equality holds even when a frame overshoots the end of
    // the fade.
    if (f == 1) {
        lastColorChangeTime = clock;
        std::swap(startColor, endColor);
    }
}

}  // namespace ls
