// Switches a model's glow on and off each second through its material's "_EmissionColor".
#pragma once

#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace ls {

template <class T>
struct TypeBuilder;

class Emission : public Component {
  public:
    enum class MeshType { skinMesh = 0, Mesh = 1 };

    static constexpr const char* kEmissionColor = "_EmissionColor";
    /// Seconds between glow steps (and before the first).
    static constexpr float kInterval = 1.0f;

    MeshType meshType = MeshType::skinMesh;
    /// Index of the material whose emission is driven. [Limit: below the model's material count]
    int MaterialNum = 0;

    void on_start() override;
    void OnMeshEmission();
    void OnSkinEmission();

    static void reflect(TypeBuilder<Emission>& t);

  private:
    void Glow(Renderer* renderer);

    Ref<MeshRenderer> mesh;
    Ref<SkinnedMeshRenderer> ThisMesh;
};

template <>
const EnumTable<Emission::MeshType>& enum_table<Emission::MeshType>();

}  // namespace ls
