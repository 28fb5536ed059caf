// The sun's shadow map: an orthographic depth picture from the sun over the part of the view
// frustum where shadows are worth their cost. Each camera pass fits its own: the wide view a
// slice from the eye out to a fixed distance, the scope a short slice around what it looks at,
// so shadows stay crisp at the highest zoom.
#pragma once

#include <glm/glm.hpp>

#include "platform/backend/gl.h"
#include "platform/backend/shader.h"

namespace ls::gfx {

class ShadowPass {
  public:
    /// A 1 x 1 map until set_size(); needs a current GL context; throws std::runtime_error when
    /// the shader does not build.
    ShadowPass();
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    /// Resizes the map. [texels, 0: off (a 1 x 1 map stays bound so the lit shader's sampler is
    /// always valid)]
    void set_size(int texels);
    int size() const { return size_; }
    bool enabled() const { return size_ > 1; }

    /// The sun's view-projection around the camera frustum's slice between `near` and `far`
    /// (world units along the view). Casters up to `reach` towards the sun are kept. The centre
    /// moves in whole texels, so shadows do not crawl while the view turns.
    glm::mat4 fit(const glm::mat4& camera_view, float fov_y, float aspect, float near, float far,
                  glm::vec3 light_direction, float reach) const;
    /// The radius of the sphere the last fit() covered. [world units]
    float radius() const { return radius_; }

    /// Renders into the map with the depth program; returns the location of its model matrix.
    GLint begin(const glm::mat4& light_view_proj);
    /// Leaves the map (the caller binds its framebuffer and viewport again).
    void end();
    /// The depth texture, compare mode on (sampler2DShadow).
    GLuint texture() const { return depth_; }
    /// World to the map's [0, 1] coordinates and depth.
    static glm::mat4 texture_matrix(const glm::mat4& light_view_proj);

  private:
    ShaderProgram depth_program_;
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
    mutable float radius_ = 0;
};

}  // namespace ls::gfx
