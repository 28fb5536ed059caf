// Anti-aliasing of the 3D view. FXAA: the view is drawn into a texture, then one pass that
// blurs along the edges it finds writes it to the window. MSAA: the view is drawn into a
// four-sample target and resolved to the window. Either way the UI is drawn after, sharp.
#pragma once

#include <glm/glm.hpp>

#include "platform/backend/gl.h"
#include "platform/backend/shader.h"

namespace ls::gfx {

enum class AntiAliasing { None, Fxaa, Msaa };

class PostPass {
  public:
    /// Needs a current GL context; throws std::runtime_error when the shader does not build.
    PostPass();
    ~PostPass();
    PostPass(const PostPass&) = delete;
    PostPass& operator=(const PostPass&) = delete;

    /// Binds the offscreen target of `size` pixels for `mode` (None: framebuffer 0).
    void begin(AntiAliasing mode, glm::ivec2 size);
    /// Writes the offscreen picture to framebuffer 0 within `region` (x, y, width, height in
    /// GL pixels; the rest of the window is cleared black) and leaves framebuffer 0 bound.
    void end(glm::ivec4 region);

  private:
    void ensure_targets(AntiAliasing mode, glm::ivec2 size);
    void release();

    ShaderProgram fxaa_;
    GLuint vao_ = 0;
    GLuint fbo_ = 0, color_ = 0, color_rb_ = 0, depth_rb_ = 0;
    AntiAliasing mode_ = AntiAliasing::None, built_ = AntiAliasing::None;
    glm::ivec2 size_{0};
};

}  // namespace ls::gfx
