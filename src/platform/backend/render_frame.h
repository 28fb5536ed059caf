// What one frame of the 3D view is made of: a camera, the lighting, fog and sky, and a list of
// primitive draws. The client fills it from the scene; the renderer only draws it.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "platform/backend/primitive_mesh.h"
#include "platform/color.h"

namespace ls {
class Texture;
struct ModelMesh;
}  // namespace ls

namespace ls::gfx {

/// The procedural surfaces the renderer paints (made once, mipmapped, cached). A surface replaces
/// the item's texture and is mapped in world space, so its bricks and windows keep their size on
/// any shape. Keep in step with the names in platform/render/material.h.
enum class Surface {
    None,
    Sand,
    Asphalt,
    Pavement,
    Plaster,  ///< a wall with windows and a door
    Brick,    ///< a brick wall with windows and a door
    Wood,
    Metal,  ///< corrugated sheets
    Foliage,
    Water,  ///< highlights drift with the frame's time
    Count
};

/// How much the renderer spends on the picture. Low: no shadow map, no anti-aliasing; medium:
/// the shadow map (one filtered tap); high: a finer map, four taps and anti-aliasing.
enum class GraphicsTier { Low = 0, Medium = 1, High = 2 };

/// One primitive to draw.
struct DrawItem {
    Primitive shape = Primitive::Box;
    const ModelMesh* mesh =
        nullptr;  ///< a model's mesh drawn instead of `shape`; it must outlive the renderer
    glm::mat4 model{1};
    Color color = Color::white();      ///< main colour; alpha < 1 draws it blended after the opaque
    Color emission = Color::black();   ///< added after lighting (rgb only)
    const Texture* texture = nullptr;  ///< main texture, multiplied with `color`; null: none
    glm::vec2 texture_offset{0};       ///< main texture offset [UV]
    glm::vec2 texture_scale{1};        ///< main texture tiling
    bool unlit = false;                ///< ignores light and fog (muzzle flashes, sprites)
    Surface surface = Surface::None;   ///< a procedural surface instead of `texture`
};

/// The view matrix of a camera at `position` turned by `rotation`, whose forward is its local +Z
/// (the world's convention): GL's view space looks along -Z, so Z is flipped.
inline glm::mat4 view_from_pose(const glm::vec3& position, const glm::quat& rotation) {
    glm::mat4 inverse_rotation = glm::mat4_cast(glm::conjugate(rotation));
    glm::mat4 view = inverse_rotation;
    view[3] = inverse_rotation * glm::vec4(-position, 1);
    view[3].w = 1;
    glm::mat4 flip(1);
    flip[2][2] = -1;
    return flip * view;
}

/// Where a camera is and what it clears.
struct CameraView {
    /// What the camera clears before drawing: colour and depth (the sky over it when the frame
    /// has one), or depth only (drawn over what earlier cameras drew).
    enum class Clear { Color, Depth } clear = Clear::Color;
    glm::vec3 position{0, 1, -10};
    glm::mat4 view{1};        ///< world to camera (camera looks along -Z of this space)
    float fov_y = 60;         ///< vertical field of view [degrees, 1-179]
    float near_plane = 0.3f;  ///< [world units, > 0]
    float far_plane = 1000;   ///< [world units, > near]
    Color background{0.19f, 0.30f, 0.47f, 1};
    /// Normalised viewport inside the target, x, y (from bottom left), width, height.
    glm::vec4 viewport{0, 0, 1, 1};
};

/// The sun (the directional light, which casts the shadows) and the hemisphere ambient light.
/// Light colours are linear; albedo (material colours and textures) is sRGB.
struct Lighting {
    glm::vec3 direction{-0.3f, -1, 0.4f};  ///< where the directional light shines towards
    Color light_color{1, 0.96f, 0.9f, 1};
    float intensity = 1;                           ///< multiplies light_color [>= 0]
    Color ambient{0.35f, 0.38f, 0.42f, 1};         ///< from the sky on faces that look up
    Color ambient_ground{0.35f, 0.38f, 0.42f, 1};  ///< from the ground on faces that look down
    float exposure = 1.2f;                         ///< before the filmic tone map [> 0]
};

/// Linear distance fog of the lit shapes.
struct Fog {
    bool enabled = false;  ///< off: no fog
    float start = 0;       ///< [world units]
    float end = 300;       ///< [world units, > start]
    Color color{0.5f, 0.5f, 0.5f, 1};
};

/// The sky drawn behind everything: a gradient from the horizon (the fog's colour when there is
/// fog) to the zenith, the sun's disc and glow where the light comes from, and procedural clouds
/// that turn with `rotation`. With a texture, its top and bottom rows give the zenith and horizon.
struct Sky {
    bool enabled = false;              ///< drawn for this camera (it clears to the sky)
    const Texture* texture = nullptr;  ///< wrapped around the view; null: the gradient
    Color tint = Color::white();
    Color zenith{0.22f, 0.42f, 0.72f, 1};
    Color horizon{0.72f, 0.80f, 0.88f, 1};
    Color ground{0.35f, 0.33f, 0.30f, 1};
    float rotation = 0;  ///< turns the sky about the vertical axis [degrees]
    float exposure = 1;  ///< brightness multiplier [>= 0]
};

/// A full-screen pass that fogs the finished image from the depth buffer.
struct ScreenFog {
    bool enabled = false;  ///< the camera passes its image through the fog
    Color color{0.6f, 0.6f, 0.65f, 1};
    float start = 10;  ///< [world units]
    float end = 150;   ///< [world units]
};

/// The scope's eyepiece: the 3D view is drawn only inside this circle; the rest of the target
/// is black (the scope mask's rim is drawn over its edge afterwards).
struct Eyepiece {
    bool enabled = false;
    glm::vec2 centre{0};  ///< [pixels of the target, origin top-left]
    float radius = 0;     ///< [pixels, > 0]
};

/// Everything one camera pass draws.
struct RenderFrame {
    CameraView camera;
    Lighting lighting;
    Fog fog;
    Sky sky;
    ScreenFog screen_fog;
    Eyepiece eyepiece;
    float time = 0;               ///< seconds, for moving surfaces (water)
    std::vector<DrawItem> items;  ///< in any order: the renderer sorts them
};

/// What the last draw did, for tests and benchmarks.
struct RenderStats {
    int submitted = 0;       ///< items in the frame
    int drawn = 0;           ///< items that survived view culling
    int triangles = 0;       ///< of the drawn items
    int shadow_casters = 0;  ///< items drawn into the shadow map
};

}  // namespace ls::gfx
