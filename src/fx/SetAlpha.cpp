/*
 * Gathers the renderers and their materials at start, then moves one shared opacity each frame and
 * writes the same colour to all of them. `skinType` decides which of the two child lists is filled
 * and written, and it must not change after start, or the other list would be used unfilled. Extra
 * models take a separate path that covers every material slot, while child renderers have just
 * their first material written.
 */
#include "fx/SetAlpha.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<SetAlpha::FadeType>& enum_table<SetAlpha::FadeType>() {
    using E = SetAlpha::FadeType;
    static const EnumTable<E> t{{{"FadeIn", E::FadeIn}, {"FadeOut", E::FadeOut}}};
    return t;
}
template <>
const EnumTable<SetAlpha::SkinType>& enum_table<SetAlpha::SkinType>() {
    using E = SetAlpha::SkinType;
    static const EnumTable<E> t{
        {{"MeshRenderer", E::MeshRenderer}, {"SkinMeshRenderer", E::SkinMeshRenderer}}};
    return t;
}
template <>
const EnumTable<SetAlpha::ExtraMeshes>& enum_table<SetAlpha::ExtraMeshes>() {
    using E = SetAlpha::ExtraMeshes;
    static const EnumTable<E> t{
        {{"NotUseable", E::NotUseable}, {"HaveExtraMeshes", E::HaveExtraMeshes}}};
    return t;
}

// `CustomMeshMaterials` can be set as a field, but on_start replaces its content for each entry
// that has a renderer.
void CustomMeshes::reflect(FieldBuilder<CustomMeshes>& t) {
    t.field("CustomMesh", &CustomMeshes::CustomMesh)
        .field("CustomMeshMaterials", &CustomMeshes::CustomMeshMaterials);
}

void SetAlpha::reflect(TypeBuilder<SetAlpha>& t) {
    t.field("fadeType", &SetAlpha::fadeType)
        .field("skinType", &SetAlpha::skinType)
        .field("extraMeshes", &SetAlpha::extraMeshes)
        .field("SkinMeshColor", &SetAlpha::SkinMeshColor)
        .field("MeshRendererColor", &SetAlpha::MeshRendererColor)
        .field("customMeshes", &SetAlpha::customMeshes)
        .field("Color_RunTime", &SetAlpha::Color_RunTime)
        .field("Offset", &SetAlpha::Offset);
}

namespace {

// Sized by every renderer of the kind in the subtree, filled from the direct children: the scene
// gives each direct child one renderer and the subtree no others.
template <class R>
std::vector<Ref<R>> ChildRenderers(const SceneObject& self) {
    // The count fixes how many direct children are visited: 3 renderers in the subtree mean
    // children 0 to 2. A child without a renderer leaves a null entry, which the writer skips.
    std::vector<Ref<R>> list(self.get_components_in_children<R>().size());
    for (size_t i = 0; i < list.size(); ++i)
        if (SceneObject* child = self.child(i)) list[i] = child->get_component<R>();
    return list;
}

// Handles are resolved again on each call, so a model that has gone is skipped and the rest still
// fade.
template <class R>
void WriteFirstMaterials(const std::vector<Ref<R>>& renderers, const Color& color) {
    for (auto& r : renderers)
        if (R* renderer = r.get())
            if (Material* m = renderer->material(0)) m->set_main_color(color);
}

}  // namespace

void SetAlpha::on_start() {
    // Replaces whatever the list held from its field, so renderers set by hand are lost.
    if (skinType == SkinType::SkinMeshRenderer)
        SkinMeshColor = ChildRenderers<SkinnedMeshRenderer>(object());
    else if (skinType == SkinType::MeshRenderer)
        MeshRendererColor = ChildRenderers<MeshRenderer>(object());
    if (extraMeshes != ExtraMeshes::HaveExtraMeshes) return;
    for (auto& custom : customMeshes) {
        MeshRenderer* renderer = custom.CustomMesh.get();
        if (!renderer) continue;
        // Starts with one null per material slot, so that index i in the list is always slot i of
        // the renderer.
        custom.CustomMeshMaterials.assign(renderer->material_count(), nullptr);
        for (size_t i = 0; i < renderer->material_count(); ++i) {
            renderer->material(i);  // the renderer's own instance, not the shared material
            custom.CustomMeshMaterials[i] = renderer->shared_material_ptr(i);
        }
    }
}

void SetAlpha::on_frame() {
    if (fadeType == FadeType::FadeOut) {
        // The limit is tested before the step, so the last step may pass it slightly: at 0.01, a
        // frame of 0.1 s takes off 0.02 and leaves -0.01. A fade-out needs `Offset` to start above
        // 0, and its default is 0.
        if (Offset > 0) Offset -= kFadeRate * time().delta();
    } else if (fadeType == FadeType::FadeIn) {
        // Overshoots in the same way, for example from 0.99 to 1.01, and then stays there.
        if (Offset < 1) Offset += kFadeRate * time().delta();
    } else {
        return;
    }
    // Replaces the alpha alone; red, green and blue keep the values set in the field.
    Color_RunTime.a = Offset;

    if (skinType == SkinType::SkinMeshRenderer)
        WriteFirstMaterials(SkinMeshColor, Color_RunTime);
    else if (skinType == SkinType::MeshRenderer)
        WriteFirstMaterials(MeshRendererColor, Color_RunTime);
    if (extraMeshes == ExtraMeshes::HaveExtraMeshes) WriteExtraMeshes();
}

// Fetches the instances again every frame, so a material swapped in after start is also faded.
void SetAlpha::WriteExtraMeshes() {
    for (auto& custom : customMeshes) {
        MeshRenderer* renderer = custom.CustomMesh.get();
        if (!renderer) continue;
        auto& list = custom.CustomMeshMaterials;
        for (size_t slot = 0; slot < renderer->material_count(); ++slot) {
            // Covers a renderer that has gained slots since start; without it the write below
            // would run past the list.
            if (slot >= list.size()) list.resize(slot + 1);
            // Must come before the fetch, which would otherwise return the shared material and
            // fade other models using it.
            renderer->material(slot);
            list[slot] = renderer->shared_material_ptr(slot);
            for (auto& m : list)
                if (m) m->set_main_color(Color_RunTime);
        }
    }
}

}  // namespace ls
