// The procedural surfaces' pictures (sand with ripples, asphalt with lane markings, pavement,
// plaster and brick walls with windows and doors, wood, corrugated metal, foliage, water),
// painted on the CPU once per process on first use and kept; the renderer uploads them with
// mipmaps. Colours are sRGB; a material's colour tints them (the environment's palette).
#pragma once

#include <glm/glm.hpp>

#include "platform/backend/render_frame.h"

namespace ls {
class Texture;
}

namespace ls::gfx {

/// How a surface is laid on a shape in world space.
struct SurfaceMapping {
    float tile = 4;       ///< one picture across, on floors both ways [metres]
    float storey = 0;     ///< walls: one picture row high [metres]; 0: square tiles
    bool facade = false;  ///< the picture holds a ground-floor row (doors) under an upper row
};

/// The picture of `s` (not None); the same object on every call.
const Texture& surface_texture(Surface s);
/// How `s` is laid in world space.
SurfaceMapping surface_mapping(Surface s);

}  // namespace ls::gfx
