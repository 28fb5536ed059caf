// The scope's eyepiece in two cheap steps: before the 3D view, the target is cleared black, the
// view is scissored to the circle's square and the square's corners are filled black at the near
// plane's depth (so nothing behind them is shaded); after it, a blended rim is drawn over the
// circle's edge only. No step covers the whole screen with a shaded pass.
#pragma once

#include <glm/glm.hpp>

#include "platform/backend/gl.h"
#include "platform/backend/shader.h"

namespace ls::gfx {

class EyepiecePass {
  public:
    /// Needs a current GL context; throws std::runtime_error when a shader does not build.
    EyepiecePass();
    ~EyepiecePass();
    EyepiecePass(const EyepiecePass&) = delete;
    EyepiecePass& operator=(const EyepiecePass&) = delete;

    /// Clears the bound framebuffer black (unless `square_only`: only the circle's square will
    /// be shown), scissors to the circle's square inside the viewport (`origin`, `size`, GL
    /// pixels), clears the square to `background` (null: the sky will cover it) and fills it
    /// black at near-plane depth outside the circle. `centre` and `radius` are in pixels of the
    /// `target`, origin top-left. Leaves the scissor on.
    void begin(glm::vec2 centre, float radius, glm::ivec2 origin, glm::ivec2 size,
               glm::ivec2 target, const glm::vec4* background, bool square_only = false);
    /// The dark rim just inside the edge and the black just outside it, blended over the view.
    void draw_rim(glm::vec2 centre, float radius, glm::ivec2 target);

  private:
    /// Draws the ring between `inner` and `outer` times the radius with the bound program.
    void draw_ring(const ShaderProgram& p, glm::vec2 centre, float radius, float inner, float outer,
                   glm::ivec2 target);

    ShaderProgram occluder_, rim_;
    GLuint vao_ = 0, vbo_ = 0;
    GLsizei vertex_count_ = 0;
};

}  // namespace ls::gfx
