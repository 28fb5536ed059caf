// RenderSettings: the current scene's look: linear distance fog, ambient light and the sky
// material. Reset to these defaults when a scene unloads; a scene sets its own through a
// SceneRenderSettings component or from code (a fog controller at start, for instance).
#pragma once

#include <memory>

#include "platform/color.h"
#include "platform/render/material.h"

namespace ls {

/// The look of the current scene as a whole.
struct RenderSettings {
    /// Linear fog: objects turn toward `fog_color` between `fog_start` and `fog_end` from the
    /// camera. [world units, Limit: 0 <= start < end]
    bool fog = false;
    Color fog_color{0.5f, 0.5f, 0.5f, 1};
    float fog_start = 0;
    float fog_end = 300;
    /// Light that reaches every surface.
    Color ambient{0.35f, 0.38f, 0.45f, 1};
    /// Drawn behind everything by cameras that clear to the sky; its "_Rotation" float turns
    /// it about the vertical. [degrees]
    std::shared_ptr<Material> sky;

    /// The fraction of fog at `distance` from the camera. [0-1]
    float fog_amount(float distance) const;
};

/// The current world's render settings.
RenderSettings& render_settings();

}  // namespace ls
