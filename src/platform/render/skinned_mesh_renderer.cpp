#include "platform/render/skinned_mesh_renderer.h"

#include "platform/model/model_part_codec.h"
#include "platform/reflection.h"

namespace ls {

void SkinnedMeshRenderer::reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    reflect_renderer(t);
    t.field("rootBone", &SkinnedMeshRenderer::root_bone)
        .field("bones", &SkinnedMeshRenderer::bones)
        .field("boneSizes", &SkinnedMeshRenderer::bone_sizes);
}

}  // namespace ls
