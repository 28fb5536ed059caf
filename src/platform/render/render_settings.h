// RenderSettings: the current scene's look: linear distance fog, ambient light, the sun, the sky
// colours and the sky material. Reset to these defaults when a scene unloads; a scene sets its own
// through a SceneRenderSettings component or from code (a fog controller at start, for instance).
#pragma once

#include <glm/glm.hpp>

#include <memory>

#include "platform/color.h"
#include "platform/render/material.h"

namespace ls {

/// The one sun of an environment: a directional light that casts the shadows.
struct Sun {
    /// Where the sunlight shines towards (down is -Y). [Limit: not zero, pointing down]
    glm::vec3 direction{-0.4f, -0.8f, 0.45f};
    Color color{1, 0.95f, 0.86f, 1};
    /// Multiplies `color`. [Limit: 0-10; 1 is nominal]
    float intensity = 1;
};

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
    /// Hemisphere ambient: light from the sky on surfaces facing up, from the ground on those
    /// facing down; `has_hemisphere` false uses `ambient` for both.
    bool has_hemisphere = false;
    Color ambient_sky{0.45f, 0.5f, 0.6f, 1};
    Color ambient_ground{0.3f, 0.27f, 0.22f, 1};
    /// The sun; none: the scene's directional Light component lights it, if any.
    bool has_sun = false;
    Sun sun;
    /// The sky's gradient overhead and at the horizon (the horizon matches the fog when fog is
    /// on); `has_sky_colors` false takes them from the sky material's texture.
    bool has_sky_colors = false;
    Color sky_zenith{0.22f, 0.42f, 0.72f, 1};
    Color sky_horizon{0.72f, 0.80f, 0.88f, 1};
    /// Drawn behind everything by cameras that clear to the sky; its "_Rotation" float turns
    /// it about the vertical. [degrees]
    std::shared_ptr<Material> sky;

    /// The fraction of fog at `distance` from the camera. [0-1]
    float fog_amount(float distance) const;
};

/// The current world's render settings.
RenderSettings& render_settings();

}  // namespace ls
