#include "platform/render/mesh_renderer.h"

#include "platform/reflection.h"

namespace ls {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    reflect_renderer(t);
}

}  // namespace ls
