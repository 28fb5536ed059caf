// The sky, drawn once per camera after the opaque shapes at the far plane (so only pixels that
// nothing covers are shaded): a gradient from the horizon to the zenith, the sun's disc and glow
// where the light comes from, and procedural clouds that turn with the sky's rotation.
#pragma once

#include <glm/glm.hpp>

#include "platform/backend/gl.h"
#include "platform/backend/render_frame.h"
#include "platform/backend/shader.h"

namespace ls::gfx {

class SkyPass {
  public:
    /// Builds the dome and the cloud texture; needs a current GL context; throws
    /// std::runtime_error when the shader does not build.
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    /// Draws the sky of `f` seen through `projection` (depth test on, depth writes off).
    void draw(const RenderFrame& f, const glm::mat4& projection);

    /// The zenith and horizon of `sky` (from its texture when it has one), before the fog.
    static void gradient(const Sky& sky, glm::vec3& zenith, glm::vec3& horizon);

  private:
    ShaderProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, clouds_ = 0;
    GLsizei index_count_ = 0;
};

}  // namespace ls::gfx
