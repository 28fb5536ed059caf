// Fades a group of models in or out over 5 s by writing a colour with a moving alpha into their
// materials every frame: the renderer on each direct child, plus optional extra models.
#pragma once

#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace ls {

template <class T>
struct TypeBuilder;
template <class T>
struct FieldBuilder;

/// An extra model whose every material fades.
struct CustomMeshes {
    Ref<MeshRenderer> CustomMesh;
    /// The renderer's own material instances, filled at start.
    std::vector<std::shared_ptr<Material>> CustomMeshMaterials;

    static void reflect(FieldBuilder<CustomMeshes>& t);
};

class SetAlpha : public Component {
  public:
    enum class FadeType { FadeIn = 0, FadeOut = 1 };
    enum class SkinType { MeshRenderer = 0, SkinMeshRenderer = 1 };
    enum class ExtraMeshes { NotUseable = 0, HaveExtraMeshes = 1 };

    /// Change of `Offset` per second of scaled time (a full fade takes 5 s).
    static constexpr float kFadeRate = 0.2f;

    FadeType fadeType = FadeType::FadeIn;
    SkinType skinType = SkinType::MeshRenderer;
    ExtraMeshes extraMeshes = ExtraMeshes::NotUseable;
    std::vector<Ref<SkinnedMeshRenderer>> SkinMeshColor;
    std::vector<Ref<MeshRenderer>> MeshRendererColor;
    std::vector<CustomMeshes> customMeshes;
    /// Written into the materials; its alpha follows `Offset`.
    Color Color_RunTime;
    /// Current opacity, 0 to about 1.
    float Offset = 0;

    void on_start() override;
    void on_frame() override;

    static void reflect(TypeBuilder<SetAlpha>& t);

  private:
    void WriteExtraMeshes();
};

template <>
const EnumTable<SetAlpha::FadeType>& enum_table<SetAlpha::FadeType>();
template <>
const EnumTable<SetAlpha::SkinType>& enum_table<SetAlpha::SkinType>();
template <>
const EnumTable<SetAlpha::ExtraMeshes>& enum_table<SetAlpha::ExtraMeshes>();

}  // namespace ls
