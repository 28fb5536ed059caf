// Turns the live scene's rendering data (cameras, renderers, materials, lights, fog and sky,
// particles, shot streaks) into the renderer's frame description.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/backend/render_frame.h"

namespace ls {

class World;
class SceneObject;

/// Extra view effects the client applies on top of the scene's cameras.
struct ViewEffects {
    /// Extra camera turn this frame, yaw, pitch, roll [degrees] (vibration shake).
    glm::vec3 shake{0};
    /// Replaces the viewing camera's field of view when above 0 [degrees] (scope zoom).
    float field_of_view = 0;
    /// The object whose camera views the scene while scoped (null: the cameras as they are).
    const SceneObject* scope_camera = nullptr;
    /// Round contact shadows under actors (the tiers without a shadow map use them).
    bool blob_shadows = true;
    /// The shots' streaks (they face the viewing camera; another camera draws its own).
    bool tracers = true;
};

/// One camera's pass over the frame's items.
struct CameraPass {
    gfx::CameraView camera;
    gfx::ScreenFog screen_fog;
    bool sky = false;
};

/// The items, light, fog and sky of a frame, and the cameras that draw them in order.
struct SceneFrame {
    gfx::RenderFrame frame;  // its camera is the last pass's (the view the player sees)
    std::vector<CameraPass> passes;
};

/// Builds the frame: every active camera by depth (the scope's camera alone while scoped), or
/// a dark default view when the scene has none.
SceneFrame build_scene_frame(World& world, const ViewEffects& effects);
/// The same into `into`, whose item list keeps its room from the last frame.
void build_scene_frame(World& world, const ViewEffects& effects, SceneFrame& into);

}  // namespace ls
