#include "platform/render/mesh_renderer.h"

#include "platform/model/model_part_codec.h"
#include "platform/reflection.h"

namespace ls {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    reflect_renderer(t);
}

}  // namespace ls
