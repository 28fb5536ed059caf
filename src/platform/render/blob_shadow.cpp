/*
 * Gives each enabled shadow a place in the world's registry and works out how dark it is from the
 * height of its anchor.
 */
#include "platform/render/blob_shadow.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

float BlobShadow::opacity_at(float height) const {
    // Heights below the ground count as 0. With the default opacity 0.45 and fade height 8, height
    // 2 gives 0.45 * 0.75 = 0.3375.
    float fade = 1 - std::max(height, 0.0f) / std::max(fade_height, 0.001f);
    return std::clamp(opacity, 0.0f, 1.0f) * std::clamp(fade, 0.0f, 1.0f);
}

void BlobShadow::reflect(TypeBuilder<BlobShadow>& t) {
    t.field("follow", &BlobShadow::follow)
        .field("size", &BlobShadow::size)
        .field("opacity", &BlobShadow::opacity)
        .field("fadeHeight", &BlobShadow::fade_height);
}

void BlobShadow::on_enable() {
    world().registry<BlobShadow>().add(this);
}

void BlobShadow::on_disable() {
    world().registry<BlobShadow>().remove(this);
}

}  // namespace ls
