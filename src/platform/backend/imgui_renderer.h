// Draws ImGui's draw data on the window in as few pixels' worth of work as a software renderer
// needs: plain colour fills skip the font atlas, opaque ones skip blending too, invisible
// triangles are left out, and the frame's vertices and indices go up in one upload each.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <vector>

#include "platform/backend/gl.h"
#include "platform/backend/shader.h"

namespace ls::gfx {

/// How a run of triangles is shaded: the cheaper the kind, the fewer triangles it can draw.
enum class UiFill : uint8_t {
    Opaque,    ///< one colour, fully covering: no texture, no blending
    Solid,     ///< one colour, see-through: no texture, blended
    Textured,  ///< glyphs, anti-aliased lines, images: sampled and blended
};

/// One draw call of the frame: `count` indices from `first` of the frame's index list.
struct UiDraw {
    UiFill fill;
    ImTextureID texture;
    ImVec4 clip;  ///< the command's clip rectangle [ImGui units]
    uint32_t first, count;
    float area;     ///< the pixels its triangles cover, overlaps counted [ImGui units squared]
    ImVec4 bounds;  ///< its triangles' bounding box (x0, y0, x1, y1) [ImGui units]
};

/// The frame's draws, in order, and its indices into all lists' vertices laid end to end.
struct UiDrawPlan {
    std::vector<UiDraw> draws;
    std::vector<uint32_t> indices;
    // Kept for their memory: the runs before regrouping, the draw each joined, their indices.
    std::vector<UiDraw> runs;
    std::vector<uint32_t> group_of, regrouped;
};

/// Sorts the triangles of `data` into draws: a triangle is Solid when `font` is its texture and
/// all its corners sample `white_uv`, Opaque when it is Solid and all its corners are fully
/// opaque; one whose corners are all transparent, or with no area, is dropped. Runs smaller than
/// `merge_area` are drawn with a neighbour that can shade them, and a run joins an earlier draw of
/// its kind when nothing drawn between them overlaps it, to save calls. The order of what
/// overlaps never changes.
void plan_ui_draws(const ImDrawData& data, ImTextureID font, ImVec2 white_uv, float merge_area,
                   UiDrawPlan& plan);

/// Draws ImGui's frames into the bound framebuffer (its GL context current while it lives).
class ImguiRenderer {
  public:
    ImguiRenderer();
    ~ImguiRenderer();
    ImguiRenderer(const ImguiRenderer&) = delete;
    ImguiRenderer& operator=(const ImguiRenderer&) = delete;

    /// Draws `data`, whose font atlas is `font`; leaves the GL state as it found it.
    void render(const ImDrawData& data, ImTextureID font);
    /// The last frame's plan (its draw calls and the pixels each covers).
    const UiDrawPlan& last_plan() const { return plan_; }

  private:
    void set_state(const ImDrawData& data, int fb_width, int fb_height);

    ShaderProgram textured_, solid_;
    GLint textured_proj_ = -1, solid_proj_ = -1;
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
    UiDrawPlan plan_;
};

}  // namespace ls::gfx
