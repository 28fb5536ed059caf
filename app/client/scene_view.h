// Turns the live scene's rendering data into the renderer's frame description.
#pragma once

#include <glm/glm.hpp>

#include "platform/backend/render_frame.h"

namespace ls {

class World;

/// Extra view effects the client applies on top of the scene's cameras.
struct ViewEffects {
    glm::vec3 shake{0};   ///< camera offset this frame [world units] (vibration)
    float fov_scale = 1;  ///< multiplies the camera's field of view (scope zoom)
    glm::vec2 sway{0};    ///< extra yaw, pitch [degrees] (scope sway)
};

/// Builds the frame for a target of `size` pixels.
gfx::RenderFrame build_render_frame(World& world, glm::ivec2 size, const ViewEffects& effects);

}  // namespace ls
