/*
 * Registers enabled mesh renderers with the world, and takes all its data fields from the shared
 * renderer base.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/model/model_part_codec.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    reflect_renderer(t);
}

void MeshRenderer::on_enable() {
    world().registry<MeshRenderer>().add(this);
}

void MeshRenderer::on_disable() {
    world().registry<MeshRenderer>().remove(this);
}

}  // namespace ls
