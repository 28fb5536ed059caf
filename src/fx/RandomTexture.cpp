/*
 * Picks once, at start, and writes to the renderer's first material. An empty list is logged; a
 * missing renderer or material is passed over silently.
 */
#include "fx/RandomTexture.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace ls {

void RandomTexture::reflect(TypeBuilder<RandomTexture>& t) {
    t.field("textures", &RandomTexture::textures);
}

void RandomTexture::on_start() {
    if (textures.empty()) {
        log_line("RandomTexture at " + object().path() + ": textures is empty");
        return;
    }
    auto* renderer = get_component<Renderer>();
    Material* m = renderer ? renderer->material(0) : nullptr;
    if (!m) return;
    // Relies on `range` leaving out its upper bound: 3 textures give indices 0 to 2.
    m->set_main_texture(textures[random().range(0, static_cast<int>(textures.size()))]);
}

}  // namespace ls
