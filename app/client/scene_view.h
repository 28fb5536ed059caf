// Turns the live scene's rendering data into the renderer's frame description.
#pragma once

#include <glm/glm.hpp>

#include "platform/backend/render_frame.h"

namespace ls {

class World;

/// Extra view effects the client applies on top of the scene's cameras.
struct ViewEffects {
    /// Extra camera turn this frame, yaw, pitch, roll [degrees] (vibration shake).
    glm::vec3 shake{0};
    /// Replaces the camera's field of view when above 0 [degrees] (scope zoom).
    float field_of_view = 0;
};

/// Builds the frame for a target of `size` pixels.
gfx::RenderFrame build_render_frame(World& world, glm::ivec2 size, const ViewEffects& effects);

}  // namespace ls
