/*
 * Redirects the 3D view into an offscreen target and later writes it to the window, through edge
 * smoothing, a filtered stretch or a multisample resolve. begin() picks the mode, has
 * ensure_targets() rebuild the GL objects if mode or size changed, and binds a framebuffer; end()
 * reads the same target back, mapping the view's region to window pixels with to_window(). The two
 * share mode_, size_, window_ and current_, so each end() belongs to the begin() before it.
 * Everything here needs the GL context to be current, the destructor included.
 */
#include "platform/backend/post_pass.h"

#include <cmath>
#include <vector>

namespace ls::gfx {

namespace {

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one triangle whose inside
// covers the whole clip square. v_uv comes from the final position in both branches, so a disc
// shows the same part of the picture as the full triangle would.
const char* kFullscreenVertex = R"(
layout(location = 0) in vec2 a_dir;
uniform vec3 u_circle;  // centre, radius [window pixels]; radius 0: the whole window
uniform vec2 u_window;
out vec2 v_uv;
void main() {
    vec2 p;
    if (u_circle.z > 0.0)
        p = (u_circle.xy + a_dir * u_circle.z) / u_window * 2.0 - 1.0;
    else  // one triangle that covers the screen
        p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr int kDiscSegments = 96;

// FXAA in its small form: the luma of four diagonal neighbours gives the edge's direction, four
// filtered taps along it the blend. The first five reads are plain texel fetches (cheap on a
// software sampler) and flat areas stop there.
const char* kFxaaFragment = R"(
in vec2 v_uv;
uniform sampler2D u_color;
uniform vec2 u_texel;
layout(location = 0) out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 hi_px = textureSize(u_color, 0) - 1;
    vec3 m = texelFetch(u_color, p, 0).rgb;
    float lnw = luma(texelFetch(u_color, clamp(p + ivec2(-1, -1), ivec2(0), hi_px), 0).rgb);
    float lne = luma(texelFetch(u_color, clamp(p + ivec2(1, -1), ivec2(0), hi_px), 0).rgb);
    float lsw = luma(texelFetch(u_color, clamp(p + ivec2(-1, 1), ivec2(0), hi_px), 0).rgb);
    float lse = luma(texelFetch(u_color, clamp(p + ivec2(1, 1), ivec2(0), hi_px), 0).rgb);
    float lm = luma(m);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (hi - lo < max(0.05, hi * 0.125)) {
        frag = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * u_texel;
    vec3 a = 0.5 * (texture(u_color, v_uv - dir * (1.0 / 6.0)).rgb +
                    texture(u_color, v_uv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_color, v_uv - dir * 0.5).rgb +
                               texture(u_color, v_uv + dir * 0.5).rgb);
    float lb = luma(b);
    frag = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
)";

// The view drawn smaller than the window, filtered up to it.
const char* kStretchFragment = R"(
in vec2 v_uv;
uniform sampler2D u_color;
layout(location = 0) out vec4 frag;
void main() {
    frag = vec4(texture(u_color, v_uv).rgb, 1.0);
}
)";

}  // namespace

// Both programs share the vertex shader, so the disc and the full-screen triangle work with
// either.
PostPass::PostPass()
    : fxaa_("fxaa", kFullscreenVertex, kFxaaFragment),
      stretch_("stretch", kFullscreenVertex, kStretchFragment) {
    // Stays without attributes: the full-screen triangle takes its corners from gl_VertexID, but a
    // core profile still wants a vertex array bound to draw.
    glGenVertexArrays(1, &vao_);
    // The rim's chords lie inside the true circle: push them out by the sagitta.
    std::vector<glm::vec2> fan{glm::vec2(0)};
    // For 96 segments this is about 1.0005, which puts the middle of each chord on the true
    // circle.
    const float out = 1 / std::cos(3.14159265f / float(kDiscSegments));
    // The last step repeats the angle of the first and closes the fan: 1 centre and 97 rim points,
    // 98 vertices.
    for (int i = 0; i <= kDiscSegments; ++i) {
        const float a = float(i) / float(kDiscSegments) * 6.28318531f;
        fan.emplace_back(glm::vec2(std::cos(a), std::sin(a)) * out);
    }
    disc_vertices_ = GLsizei(fan.size());
    glGenVertexArrays(1, &disc_vao_);
    glGenBuffers(1, &disc_vbo_);
    glBindVertexArray(disc_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, disc_vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(fan.size() * sizeof(glm::vec2)), fan.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
}

PostPass::~PostPass() {
    release();
    glDeleteBuffers(1, &disc_vbo_);
    glDeleteVertexArrays(1, &disc_vao_);
    glDeleteVertexArrays(1, &vao_);
}

// Frees the targets and resets the cache key, so the next ensure_targets() builds again. GL
// ignores zero names and names already deleted, which covers a first call with nothing built and
// the MSAA case, where both fbo_ slots hold one name.
void PostPass::release() {
    glDeleteFramebuffers(2, fbo_);
    glDeleteTextures(2, color_);
    if (color_rb_) glDeleteRenderbuffers(1, &color_rb_);
    if (depth_rb_) glDeleteRenderbuffers(1, &depth_rb_);
    fbo_[0] = fbo_[1] = color_[0] = color_[1] = color_rb_ = depth_rb_ = 0;
    built_ = AntiAliasing::None;
    size_ = {0, 0};
}

// Keeps the targets while mode and size stay the same, since reallocating them each frame would be
// costly. begin() passes Fxaa or Msaa here, never None, so the None left by release() cannot match
// by accident.
void PostPass::ensure_targets(AntiAliasing mode, glm::ivec2 size) {
    if (built_ == mode && size_ == size) return;
    release();
    built_ = mode;
    size_ = size;
    glGenRenderbuffers(1, &depth_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
    if (mode == AntiAliasing::Msaa) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH24_STENCIL8, size.x, size.y);
        glGenRenderbuffers(1, &color_rb_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, size.x, size.y);
        glGenFramebuffers(1, &fbo_[0]);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_rb_);
        // One framebuffer fills both slots, so begin() can flip current_ without asking for the
        // mode.
        fbo_[1] = fbo_[0];
        return;
    }
    // The depth is only read while drawing: both targets share it.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glGenFramebuffers(2, fbo_);
    glGenTextures(2, color_);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, color_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The default minifying filter expects mipmaps, and with level 0 alone the texture would
        // be incomplete. Linear filtering also does the blending between texels that both fragment
        // shaders count on.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Taps that fall past the border repeat the edge pixel instead of bringing in the opposite
        // side of the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_[i], 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_rb_);
    }
}

void PostPass::begin(AntiAliasing mode, glm::ivec2 view, glm::ivec2 window) {
    const bool scaled = view != window;
    if (scaled && mode == AntiAliasing::Msaa) mode = AntiAliasing::Fxaa;  // a resolve cannot scale
    // Keeps the mode after the MSAA fallback, so end() takes the branch that fits the target. A
    // scaled view with None stays None here and still goes offscreen.
    mode_ = mode;
    window_ = window;
    offscreen_ = mode != AntiAliasing::None || scaled;
    if (!offscreen_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // Scaled, the stretch's filtering smooths the edges: its target is FXAA's plain texture.
    ensure_targets(mode == AntiAliasing::Msaa ? mode : AntiAliasing::Fxaa, view);
    // Switches to the other plain target, so the one drawn last frame is left alone while the GPU
    // may still read it.
    current_ = 1 - current_;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[current_]);
}

// Rounds the low corner down and the high corner up, so no partly covered window pixel is lost.
// With a scale of 1.5, x 101 and width 99 become 151 to 300, a width of 149. The clamp stops
// rounding from reaching past the window; at equal sizes the region comes back unchanged. size_
// must be non-zero, which holds once ensure_targets() has run for a real view.
glm::ivec4 PostPass::to_window(glm::ivec4 r) const {
    glm::vec2 k = glm::vec2(window_) / glm::vec2(size_);
    glm::ivec2 lo{int(std::floor(float(r.x) * k.x)), int(std::floor(float(r.y) * k.y))};
    glm::ivec2 hi{int(std::ceil(float(r.x + r.z) * k.x)), int(std::ceil(float(r.y + r.w) * k.y))};
    hi = glm::min(hi, window_);
    return {lo, hi - lo};
}

void PostPass::end(glm::ivec4 view_region, const Circle* circle) {
    if (!offscreen_) return;
    // A second end() without a new begin() then does nothing.
    offscreen_ = false;
    const bool scaled = size_ != window_;
    const glm::ivec4 region = to_window(view_region);
    const bool whole = region == glm::ivec4(0, 0, window_.x, window_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_.x, window_.y);
    // Clears and blits both obey the scissor, so one left over from drawing the view would cut
    // them short.
    glDisable(GL_SCISSOR_TEST);
    if (!whole) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (mode_ == AntiAliasing::Msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_[current_]);
        // begin() allows MSAA only at equal sizes, so the region is the same in view and window
        // and serves as both source and destination; GL refuses to scale a multisample resolve.
        glBlitFramebuffer(region.x, region.y, region.x + region.z, region.y + region.w, region.x,
                          region.y, region.x + region.z, region.y + region.w, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        // Binding GL_FRAMEBUFFER resets the read side as well as the draw side.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // The triangle spans the whole window, so the scissor is what holds the picture to the region.
    glEnable(GL_SCISSOR_TEST);
    glScissor(region.x, region.y, region.z, region.w);
    // The pass has to replace pixels whatever depth or blend state the view left behind. Depth
    // test and blending are still off on return, so later drawing must set what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    const ShaderProgram& pass = scaled ? stretch_ : fxaa_;
    pass.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_[current_]);
    set_uniform(pass.uniform("u_color"), 0);
    // Without scaling, pass is fxaa_, the program in use; the stretch shader has no u_texel.
    if (!scaled) set_uniform(fxaa_.uniform("u_texel"), 1.0f / glm::vec2(size_));
    set_uniform(pass.uniform("u_window"), glm::vec2(window_));
    // A pixel wider: the filtered edge of the circle stays under the black.
    const float radius = circle ? circle->radius + 1 : 0.0f;
    // A radius of 0 selects the full-triangle branch of the vertex shader, so it must agree with
    // the vertex array bound below.
    set_uniform(pass.uniform("u_circle"),
                glm::vec3(circle ? circle->centre : glm::vec2(0), radius));
    if (circle) {
        glBindVertexArray(disc_vao_);
        glDrawArrays(GL_TRIANGLE_FAN, 0, disc_vertices_);
    } else {
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    // Depth clears obey this mask too, so leaving it off would stop the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
}

}  // namespace ls::gfx
