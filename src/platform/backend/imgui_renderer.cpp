/*
 * Draws ImGui's frame with less shading and fewer calls than one textured, blended call per
 * command. plan_ui_draws works on the CPU alone: it cuts each command into runs by the shading its
 * triangles need, merge_runs folds small runs into neighbours, and regroup joins runs across
 * commands where the order cannot show. render then uploads the vertices unchanged with the
 * reordered indices and issues the planned draws, switching state only when it differs. SavedState
 * brackets the GL work, and the plan's vectors are reused from frame to frame.
 */
#include "platform/backend/imgui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ls::gfx {

namespace {

uint32_t alpha_of(const ImDrawVert& v) {
    return (v.col >> IM_COL32_A_SHIFT) & 0xFF;
}

// Exact comparison, with no tolerance: a vertex even slightly off the white pixel has to be
// treated as textured.
bool samples(const ImDrawVert& v, ImVec2 uv) {
    return v.uv.x == uv.x && v.uv.y == uv.y;
}

// Half the cross product of two edges, made positive so the winding does not matter: (0,0),
// (10,0), (0,4) gives 20.
float area_of(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c) {
    return std::abs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) -
                    (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) *
           0.5f;
}

/// Whether the boxes share a pixel (or touch, where anti-aliased edges meet).
bool overlap(const ImVec4& a, const ImVec4& b) {
    // The extra 1 counts near neighbours as overlapping: a box ending at x 10 meets one starting
    // at 11, but not one starting at 12.
    return a.x <= b.z + 1 && b.x <= a.z + 1 && a.y <= b.w + 1 && b.y <= a.w + 1;
}

ImVec4 united(const ImVec4& a, const ImVec4& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

/// Joins neighbouring runs of one command from `from` on where a call costs more than the
/// cheaper shading would save: a small run goes with a neighbour that can shade it.
void merge_runs(std::vector<UiDraw>& draws, size_t from, float merge_area) {
    // Compacts in place: kept is the next slot to write and never passes i. Entries before from
    // belong to earlier commands and stay untouched.
    size_t kept = from;
    for (size_t i = from; i < draws.size(); ++i) {
        UiDraw r = draws[i];
        if (kept > from) {
            UiDraw& prev = draws[kept - 1];
            // Relies on UiFill running from the cheapest shading to the most general, so that the
            // larger value can draw both runs. With a merge_area of 1500, a solid run of 200 after
            // a textured one is drawn textured, while one of 5000 keeps its own call.
            bool join = r.fill == prev.fill || (r.fill < prev.fill && r.area < merge_area) ||
                        (r.fill > prev.fill && prev.area < merge_area);
            if (join) {
                prev.fill = std::max(prev.fill, r.fill);
                // Adding the counts is enough because the runs of a command lie back to back in
                // the index list, so first stays right.
                prev.count += r.count;
                prev.area += r.area;
                prev.bounds = united(prev.bounds, r.bounds);
                continue;
            }
        }
        draws[kept++] = r;
    }
    draws.resize(kept);
}

/// Whether one call can draw both: the same shading, texture and clip.
bool same_call(const UiDraw& a, const UiDraw& b) {
    return a.fill == b.fill && a.texture == b.texture && a.clip.x == b.clip.x &&
           a.clip.y == b.clip.y && a.clip.z == b.clip.z && a.clip.w == b.clip.w;
}

/// Moves each draw back to join the latest earlier one it can share a call with, past draws
/// that it does not overlap (their order against it does not show), then lays the indices out
/// in the new order.
void regroup(UiDrawPlan& plan) {
    // Swapping keeps the capacity of both vectors, and the runs stay readable while draws is
    // rebuilt.
    plan.runs.swap(plan.draws);
    plan.draws.clear();
    const std::vector<UiDraw>& runs = plan.runs;
    plan.group_of.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const UiDraw& run = runs[i];
        size_t join = plan.draws.size();
        // Searches from the latest draw backwards. For text A, a solid B elsewhere and text C
        // clear of B, C joins A; if C touches B, the search stops there and C starts a draw of its
        // own, since it must stay on top.
        for (size_t g = plan.draws.size(); g-- > 0;) {
            // Tested before the overlap, because a run may join a draw it overlaps: its triangles
            // are appended after those already there.
            if (same_call(plan.draws[g], run)) {
                join = g;
                break;
            }
            if (overlap(plan.draws[g].bounds, run.bounds)) break;
        }
        // With no partner found, join is the index that the new draw is about to get.
        plan.group_of[i] = uint32_t(join);
        if (join == plan.draws.size()) {
            plan.draws.push_back(run);
            continue;
        }
        UiDraw& into = plan.draws[join];
        into.count += run.count;
        into.area += run.area;
        // The box must grow with the draw, or a later run could be moved back past triangles it
        // covers. Empty space inside the box only prevents some joins.
        into.bounds = united(into.bounds, run.bounds);
    }
    // Nothing was joined, so the indices are already in order and each first is still valid.
    if (plan.draws.size() == runs.size()) return;
    // Each draw's runs in their order, one draw after another.
    plan.regrouped.clear();
    // For runs of 6, 3 and 6 indices in groups 0, 1 and 0, the new order is 0-5, 9-14, 6-8, and
    // the second draw's first becomes 12.
    for (size_t g = 0; g < plan.draws.size(); ++g) {
        plan.draws[g].first = uint32_t(plan.regrouped.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            if (plan.group_of[i] != g) continue;
            auto from = plan.indices.begin() + std::ptrdiff_t(runs[i].first);
            plan.regrouped.insert(plan.regrouped.end(), from, from + std::ptrdiff_t(runs[i].count));
        }
    }
    plan.indices.swap(plan.regrouped);
}

// When all three corners sit on the white pixel, interpolation stays there and the texture adds
// nothing. Opaque needs full alpha at all three corners, since one lower value would make the
// inside translucent. Triangles of other textures are always Textured, so merging never makes them
// share a run with plain ones.
UiFill fill_of(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, bool font,
               ImVec2 white_uv) {
    if (!font || !samples(a, white_uv) || !samples(b, white_uv) || !samples(c, white_uv))
        return UiFill::Textured;
    bool opaque = alpha_of(a) == 255 && alpha_of(b) == 255 && alpha_of(c) == 255;
    return opaque ? UiFill::Opaque : UiFill::Solid;
}

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 in_pos;
layout(location = 1) in vec2 in_uv;
layout(location = 2) in vec4 in_col;
uniform mat4 proj;
out vec2 uv;
out vec4 col;
void main() {
    uv = in_uv;
    col = in_col;
    gl_Position = proj * vec4(in_pos, 0.0, 1.0);
}
)";

constexpr const char* kTextured = R"(
in vec2 uv;
in vec4 col;
uniform sampler2D tex;
out vec4 frag;
void main() { frag = col * texture(tex, uv); }
)";

// Leaves out the texture fetch; on the font's white pixel the textured program would give the same
// colour.
constexpr const char* kSolid = R"(
in vec2 uv;
in vec4 col;
out vec4 frag;
void main() { frag = col; }
)";

/// The GL state the renderer changes, put back after the frame.
struct SavedState {
    GLint program, texture, active_texture, sampler, vao, array_buffer;
    GLint viewport[4], scissor_box[4];
    GLint blend_src_rgb, blend_dst_rgb, blend_src_alpha, blend_dst_alpha;
    GLint blend_eq_rgb, blend_eq_alpha;
    GLboolean blend, cull, depth, stencil, scissor;

    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // The active unit is read before switching to unit 0, because the texture and sampler
        // bindings queried next belong to the active unit.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_box);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend_src_rgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend_dst_rgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_src_alpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_dst_alpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blend_eq_rgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blend_eq_alpha);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~SavedState() {
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        glUseProgram(GLuint(program));
        // Runs while unit 0 is still active, as set_state left it; the caller's unit is selected
        // again only after its texture is back.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glBindSampler(0, GLuint(sampler));
        glActiveTexture(GLenum(active_texture));
        // The element buffer binding is part of the vertex array, so it returns with this call;
        // the array buffer is not and is restored separately.
        glBindVertexArray(GLuint(vao));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(array_buffer));
        glBlendEquationSeparate(GLenum(blend_eq_rgb), GLenum(blend_eq_alpha));
        glBlendFuncSeparate(GLenum(blend_src_rgb), GLenum(blend_dst_rgb), GLenum(blend_src_alpha),
                            GLenum(blend_dst_alpha));
        set(GL_BLEND, blend);
        set(GL_CULL_FACE, cull);
        set(GL_DEPTH_TEST, depth);
        set(GL_STENCIL_TEST, stencil);
        set(GL_SCISSOR_TEST, scissor);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor_box[0], scissor_box[1], scissor_box[2], scissor_box[3]);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
};

}  // namespace

// Rebuilds the plan from scratch without touching GL. Merging has to come before regrouping,
// because merge_runs counts on a command's runs being neighbours in the index list.
void plan_ui_draws(const ImDrawData& data, ImTextureID font, ImVec2 white_uv, float merge_area,
                   UiDrawPlan& plan) {
    plan.draws.clear();
    plan.indices.clear();
    uint32_t base = 0;  // the list's first vertex in the frame's vertices
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Commands with a user callback add no triangles, and the callback is not called.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const bool is_font = cmd.TextureId == font;
            // Marks where this command's runs begin; runs are not extended or merged across it,
            // since another command may have another clip or texture.
            const size_t runs_from = plan.draws.size();
            for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
                uint32_t i[3];
                // Indices are widened to 32 bits before the offset is added, so lists with more
                // vertices than 16 bits can address still work.
                for (int k = 0; k < 3; ++k)
                    i[k] = uint32_t(list.IdxBuffer[int(cmd.IdxOffset + t) + k]) + cmd.VtxOffset;
                const ImDrawVert& a = list.VtxBuffer[int(i[0])];
                const ImDrawVert& b = list.VtxBuffer[int(i[1])];
                const ImDrawVert& c = list.VtxBuffer[int(i[2])];
                // Blended at zero opacity a triangle leaves every pixel as it was.
                // Nor does one with no area (what the painter leaves out, made empty).
                float area = area_of(a, b, c);
                if (area <= 0 || (alpha_of(a) == 0 && alpha_of(b) == 0 && alpha_of(c) == 0))
                    continue;
                UiFill fill = fill_of(a, b, c, is_font, white_uv);
                const ImVec4 box{
                    std::min({a.pos.x, b.pos.x, c.pos.x}), std::min({a.pos.y, b.pos.y, c.pos.y}),
                    std::max({a.pos.x, b.pos.x, c.pos.x}), std::max({a.pos.y, b.pos.y, c.pos.y})};
                // Skipped triangles push no indices, so a run can continue past them and remain
                // one contiguous range.
                if (plan.draws.size() > runs_from && plan.draws.back().fill == fill) {
                    UiDraw& run = plan.draws.back();
                    run.count += 3;
                    run.area += area;
                    run.bounds = united(run.bounds, box);
                } else {
                    // Taken before this triangle's indices are pushed, so the size of the list is
                    // the position of its first index.
                    plan.draws.push_back({fill, cmd.TextureId, cmd.ClipRect,
                                          uint32_t(plan.indices.size()), 3, area, box});
                }
                // Makes indices relative to the whole frame: after a first list of 400 vertices,
                // index 7 of the second becomes 407.
                for (uint32_t k : i) plan.indices.push_back(base + k);
            }
            merge_runs(plan.draws, runs_from, merge_area);
        }
        // Advances by the full list even if none of it is drawn, because render uploads every list
        // whole and in the same order.
        base += uint32_t(list.VtxBuffer.Size);
    }
    regroup(plan);
}

ImguiRenderer::ImguiRenderer()
    : textured_("ui textured", kVertex, kTextured), solid_("ui solid", kVertex, kSolid) {
    // Room for a busy screen's runs and indices, so regrouping them takes no memory per frame.
    for (auto* runs : {&plan_.draws, &plan_.runs}) runs->reserve(256);
    plan_.group_of.reserve(256);
    plan_.regrouped.reserve(16384);
    textured_proj_ = textured_.uniform("proj");
    solid_proj_ = solid_.uniform("proj");
    // A uniform can only be set on the program in use, so the caller's program is remembered and
    // put back.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    textured_.use();
    set_uniform(textured_.uniform("tex"), 0);
    glUseProgram(GLuint(program));

    GLint vao = 0, array_buffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    // Bound while vao_ is current, so the vertex array records it; binding vao_ later brings back
    // both the attributes and the index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // GL_TRUE scales the colour bytes to 0-1, so 255 reaches the shaders as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(GLuint(vao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(array_buffer));
}

ImguiRenderer::~ImguiRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
}

void ImguiRenderer::set_state(const ImDrawData& data, int fb_width, int fb_height) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has factors of its own so that coverage adds up in the target: 0.5 drawn over 0.5
    // gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fb_width, fb_height);
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE0);
    const float l = data.DisplayPos.x, r = l + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = t + data.DisplaySize.y;
    // Maps ImGui's top-left origin to clip space: on an 800 x 600 display at the origin, (0, 0)
    // goes to (-1, 1) and (800, 600) to (1, -1).
    const glm::mat4 proj{{2 / (r - l), 0, 0, 0},
                         {0, 2 / (t - b), 0, 0},
                         {0, 0, -1, 0},
                         {(r + l) / (l - r), (t + b) / (b - t), 0, 1}};
    solid_.use();
    set_uniform(solid_proj_, proj);
    // Left in use on return, with blending on; render's starting flags depend on both.
    textured_.use();
    set_uniform(textured_proj_, proj);
    glBindVertexArray(vao_);
}

void ImguiRenderer::render(const ImDrawData& data, ImTextureID font) {
    const int fb_width = int(data.DisplaySize.x * data.FramebufferScale.x);
    const int fb_height = int(data.DisplaySize.y * data.FramebufferScale.y);
    // A display with no pixels, such as a minimised window, is left before any planning or GL
    // work.
    if (fb_width <= 0 || fb_height <= 0) return;
    // Runs smaller than this go with a neighbour: a call costs about as much as shading this
    // many pixels the dearer way. [ImGui units squared]
    constexpr float kMergeArea = 1500;
    plan_ui_draws(data, font, ImGui::GetIO().Fonts->TexUvWhitePixel, kMergeArea, plan_);
    if (plan_.draws.empty()) return;

    // Created after the early returns and before the first state change; its destructor restores
    // the state when render ends.
    SavedState saved;
    set_state(data, fb_width, fb_height);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    // Allocates new storage for the whole frame, so the driver need not wait for draws still using
    // the old one; the lists are then copied in one after another.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.TotalVtxCount) * GLsizeiptr(sizeof(ImDrawVert)),
                 nullptr, GL_STREAM_DRAW);
    GLintptr at = 0;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImVector<ImDrawVert>& v = data.CmdLists[l]->VtxBuffer;
        const GLsizeiptr bytes = GLsizeiptr(v.Size) * GLsizeiptr(sizeof(ImDrawVert));
        glBufferSubData(GL_ARRAY_BUFFER, at, bytes, v.Data);
        at += bytes;
    }
    // Goes into indices_, because set_state has bound vao_.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(plan_.indices.size() * sizeof(uint32_t)),
                 plan_.indices.data(), GL_STREAM_DRAW);

    const ImVec2 off = data.DisplayPos, scale = data.FramebufferScale;
    // These must match what set_state left behind, or the first draw could run with the wrong
    // program or blending.
    bool textured = true, blended = true;
    ImTextureID bound = nullptr;
    for (const UiDraw& d : plan_.draws) {
        const float x0 = std::max(0.f, (d.clip.x - off.x) * scale.x);
        const float y0 = std::max(0.f, (d.clip.y - off.y) * scale.y);
        const float x1 = std::min(float(fb_width), (d.clip.z - off.x) * scale.x);
        const float y1 = std::min(float(fb_height), (d.clip.w - off.y) * scale.y);
        // A clip wholly off the framebuffer would give glScissor a negative size, so the draw is
        // skipped.
        if (x1 <= x0 || y1 <= y0) continue;
        // GL counts from the bottom: at scale 2 on a 1200-pixel framebuffer, a clip from y 100 to
        // 150 covers rows 200 to 300 and starts at 900.
        glScissor(int(x0), int(float(fb_height) - y1), int(x1 - x0), int(y1 - y0));
        const bool wants_texture = d.fill == UiFill::Textured;
        if (wants_texture != textured) {
            wants_texture ? textured_.use() : solid_.use();
            textured = wants_texture;
        }
        const bool wants_blend = d.fill != UiFill::Opaque;
        // Opaque draws need no blending: at full alpha the result is the source colour, without
        // reading the target.
        if (wants_blend != blended) {
            wants_blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blended = wants_blend;
        }
        if (wants_texture && d.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(d.texture)));
            bound = d.texture;
        }
        // The last argument is a byte offset into the index buffer: a first of 12 gives 48.
        glDrawElements(GL_TRIANGLES, GLsizei(d.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(d.first) * sizeof(uint32_t)));
    }
}

}  // namespace ls::gfx
