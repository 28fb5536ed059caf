// Anti-aliasing and scaling of the 3D view. FXAA: the view is drawn into a texture, then one pass
// that blurs along the edges it finds writes it to the window. MSAA: the view is drawn into a
// four-sample target and resolved to the window. A view drawn smaller than the window (a software
// renderer pays per pixel) is stretched to it with bilinear filtering. Either way the UI is drawn
// after, sharp, at the window's own size. The plain target is kept twice and drawn in turn, so a
// frame can be drawn into one while the last one is still being read from the other.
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

    /// Binds the offscreen target of `view` pixels for `mode`, shown in a window of `window`
    /// pixels (None at the window's size: framebuffer 0). MSAA needs `view` == `window`.
    void begin(AntiAliasing mode, glm::ivec2 view, glm::ivec2 window);
    /// A circle of the window: centre and radius in GL pixels (origin bottom-left).
    struct Circle {
        glm::vec2 centre{0};
        float radius = 0;
    };
    /// Writes the offscreen picture to framebuffer 0 within `region` (x, y, width, height in GL
    /// pixels of the view), and only inside `circle` when given (an eyepiece: the rest is
    /// black anyway); the rest of the window is cleared black. Leaves framebuffer 0 bound.
    void end(glm::ivec4 region, const Circle* circle = nullptr);
    /// Whether begin() bound an offscreen target.
    bool offscreen() const { return offscreen_; }

  private:
    void ensure_targets(AntiAliasing mode, glm::ivec2 size);
    void release();

    /// The smallest window region that covers `region` of the view.
    glm::ivec4 to_window(glm::ivec4 region) const;

    ShaderProgram fxaa_, stretch_;
    GLuint vao_ = 0;
    GLuint disc_vao_ = 0, disc_vbo_ = 0;  // a fan around the unit circle
    GLsizei disc_vertices_ = 0;
    GLuint fbo_[2] = {0, 0}, color_[2] = {0, 0}, color_rb_ = 0, depth_rb_ = 0;
    int current_ = 0;  // which of the plain targets this frame draws into
    AntiAliasing mode_ = AntiAliasing::None, built_ = AntiAliasing::None;
    glm::ivec2 size_{0}, window_{0};
    bool offscreen_ = false;
};

}  // namespace ls::gfx
