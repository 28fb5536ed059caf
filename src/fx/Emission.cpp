/*
 * Starts one of two repeating calls, chosen by the mesh type, and both end in Glow. The renderer
 * is looked up once at start and kept in a handle, which Glow receives as null when there is no
 * renderer. No on or off state is stored: each step derives the colour from the world clock.
 */
#include "fx/Emission.h"

#include <string>

#include "fx/fx_math.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<Emission::MeshType>& enum_table<Emission::MeshType>() {
    using E = Emission::MeshType;
    static const EnumTable<E> t{{{"skinMesh", E::skinMesh}, {"Mesh", E::Mesh}}};
    return t;
}

void Emission::reflect(TypeBuilder<Emission>& t) {
    t.field("meshType", &Emission::meshType).field("MaterialNum", &Emission::MaterialNum);
}

void Emission::on_start() {
    // Just one handle is filled, and the repeating call matches it. Changing `meshType` after
    // start has no effect.
    if (meshType == MeshType::Mesh) {
        mesh = get_component<MeshRenderer>();
        repeat("OnMeshEmission", kInterval, kInterval, [this] { OnMeshEmission(); });
    } else if (meshType == MeshType::skinMesh) {
        ThisMesh = get_component<SkinnedMeshRenderer>();
        repeat("OnSkinEmission", kInterval, kInterval, [this] { OnSkinEmission(); });
    }
}

void Emission::OnMeshEmission() {
    Glow(mesh.get());
}

void Emission::OnSkinEmission() {
    Glow(ThisMesh.get());
}

// Runs about once a whole second of the clock, so p(clock x 3, 3) is near 3 (white) after odd
// seconds and near 0 (black) after even ones: on and off, not a smooth pulse.
void Emission::Glow(Renderer* renderer) {
    if (!renderer) return;
    // The cast to int keeps the comparison signed; a negative index is ruled out first.
    if (MaterialNum < 0 || MaterialNum >= static_cast<int>(renderer->material_count())) {
        log_line("Emission at " + object().path() + ": MaterialNum " + std::to_string(MaterialNum) +
                 " is not one of the model's " + std::to_string(renderer->material_count()) +
                 " materials");
        // Ends the repeating call, so the message is logged once and not every second.
        cancel_scheduled();
        return;
    }
    Material* m = renderer->material(static_cast<size_t>(MaterialNum));
    if (!m) return;
    float clock = static_cast<float>(time().time());
    // Clamping turns the 0 to 3 wave into a mostly white one: clock 4.1 gives 12.3, folded to 0.3
    // (dark grey), while clock 4.5 gives 1.5, cut to 1.
    float f = fx_math::clamp01(fx_math::ping_pong(clock * 3, 3));
    m->set_color(kEmissionColor, Color::black().lerp(Color::white(), f));
}

}  // namespace ls
