// SkinnedMeshRenderer: an animated model built of primitives. The mesh is drawn once at each
// bone (scaled by that bone's entry of `boneSizes`, or by `size`), so moving the bones moves the
// model; with no bones it is drawn at its own object like a MeshRenderer.
//
//   { "type": "SkinnedMeshRenderer", "fields": { "mesh": "Capsule", "materials": ["Skin"],
//     "rootBone": "Rig", "bones": ["Rig/Spine", "Rig/Spine/Head", "Rig/LeftArm"],
//     "boneSizes": [[0.4, 0.7, 0.3], [0.25, 0.25, 0.25], [0.12, 0.6, 0.12]] } }
#pragma once

#include <vector>

#include "platform/ref.h"
#include "platform/render/renderer.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// A model drawn at each of its bones.
class SkinnedMeshRenderer : public Renderer {
  public:
    /// The object the bones hang from (for bounds and culling); empty: this object.
    Ref<SceneObject> root_bone;
    /// The bones, each drawn as one mesh.
    std::vector<Ref<SceneObject>> bones;
    /// Mesh size at bone i; missing entries take `size`. [world units]
    std::vector<glm::vec3> bone_sizes;

    /// The mesh size used at bone `i`.
    glm::vec3 bone_size(size_t i) const { return i < bone_sizes.size() ? bone_sizes[i] : size; }

    /// Lists it in the world's registry<SkinnedMeshRenderer>() (what the client draws each frame).
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<SkinnedMeshRenderer>& t);
};

}  // namespace ls
