// Camera: a view of the scene for the renderer: projection, clear, depth order, and an optional
// pass of every rendered image through a material (a screen effect such as fog) that may read
// the camera's depth texture.
//
//   { "type": "Camera", "fields": { "fieldOfView": 40, "near": 0.1, "far": 800, "depth": 0,
//     "clear": "Sky", "depthTexture": true, "postMaterial": "ScreenFog" } }
//   The main camera is the first active, enabled camera on an object tagged "MainCamera".
#pragma once

#include <glm/glm.hpp>

#include <memory>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/render/material.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// What a camera draws behind the scene.
enum class CameraClear { Sky, SolidColor, DepthOnly };
template <>
const EnumTable<CameraClear>& enum_table<CameraClear>();

/// A ray in world space; `direction` has unit length.
/// A half-line from a camera into the scene.
struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
};

/// A camera of the scene; the renderer draws every enabled one, by depth.
class Camera : public Component {
  public:
    /// Tag of the main camera's object.
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// Vertical field of view. [degrees, Limit: 1-179]
    float field_of_view = 60;
    /// Clip planes. [world units, Limit: 0 < near < far]
    float near_clip = 0.3f;
    float far_clip = 1000;
    /// Draw order: lower depth draws first, higher depth draws over it.
    float depth = 0;
    /// What is drawn behind the scene. [default: Sky]
    CameraClear clear = CameraClear::Sky;
    /// Background of SolidColor cameras.
    Color clear_color{0.19f, 0.3f, 0.47f, 1};
    /// Also render a depth texture (depth only) for the post material to read.
    bool depth_texture = false;
    /// Every image this camera renders is copied to the output through this material; empty:
    /// straight to the output.
    std::shared_ptr<Material> post_material;

    /// The main camera of the current world, or null.
    static Camera* main();

    /// World-to-camera matrix (the camera looks along its +Z).
    glm::mat4 view() const;
    /// Perspective projection for an image of `aspect` = width / height.
    glm::mat4 projection(float aspect) const;

    /// Lists it in the world's registry<Camera>() (what main() reads).
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Camera>& t);
};

}  // namespace ls
