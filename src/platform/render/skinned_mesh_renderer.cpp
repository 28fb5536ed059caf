/*
 * Adds a skinned renderer to the world's registry on enable, removes it on disable, and names its
 * data fields, with those common to renderers registered through reflect_renderer().
 */
#include "platform/render/skinned_mesh_renderer.h"

#include "platform/model/model_part_codec.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void SkinnedMeshRenderer::reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    reflect_renderer(t);
    t.field("rootBone", &SkinnedMeshRenderer::root_bone)
        .field("bones", &SkinnedMeshRenderer::bones)
        .field("boneSizes", &SkinnedMeshRenderer::bone_sizes);
}

void SkinnedMeshRenderer::on_enable() {
    world().registry<SkinnedMeshRenderer>().add(this);
}

void SkinnedMeshRenderer::on_disable() {
    world().registry<SkinnedMeshRenderer>().remove(this);
}

}  // namespace ls
