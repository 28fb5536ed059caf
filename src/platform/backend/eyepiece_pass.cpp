/*
 * Masks the 3D view to a circle with one static ring of vertices that the vertex shader scales to
 * any radius and pair of edges. begin goes before the view: it writes black at near-plane depth
 * outside the circle, so the depth test rejects the view's fragments there. draw_rim goes after
 * the view and blends the dark edge over it. Both draw through draw_ring, and both change GL state
 * that the caller inherits, such as the scissor, depth test and blending.
 */
#include "platform/backend/eyepiece_pass.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ls::gfx {

namespace {

// A ring as a triangle strip: per vertex the direction (xy) and which edge it is on (z: 0 the
// inner, 1 the outer).
const char* kRingVertex = R"(
layout(location = 0) in vec3 a_ring;
uniform vec2 u_size;    // pixels
uniform vec2 u_centre;  // pixels, origin bottom-left
uniform float u_radius;
uniform vec2 u_edges;  // inner, outer [radii]
uniform float u_depth;
out vec2 v_pixel;
void main() {
    float r = u_radius * mix(u_edges.x, u_edges.y, a_ring.z);
    v_pixel = u_centre + a_ring.xy * r;
    gl_Position = vec4(v_pixel / u_size * 2.0 - 1.0, u_depth, 1.0);
}
)";

const char* kBlackFragment = R"(
layout(location = 0) out vec4 frag;
void main() {
    frag = vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// Alpha is the larger of two ramps over the distance in radii: at 0.91 the rim is half way up and
// gives 0.325, at 1.0 it gives 0.65, and from 1.005 the outside ramp gives 1.
const char* kRimFragment = R"(
in vec2 v_pixel;
uniform vec2 u_centre;
uniform float u_radius;
layout(location = 0) out vec4 frag;
void main() {
    float d = length(v_pixel - u_centre) / u_radius;
    // A dark rim just inside the edge, black outside.
    float outside = smoothstep(0.995, 1.005, d);
    float rim = smoothstep(0.82, 1.0, d) * 0.65;
    frag = vec4(0.0, 0.0, 0.0, max(outside, rim));
}
)";

constexpr int kSegments = 96;
// The occluder reaches past the square's corners (sqrt 2); the rim ends a little outside the edge.
constexpr float kOccluderInner = 1.0f, kOccluderOuter = 1.45f;
// The inner edge must stay at or below the 0.82 where the shader's rim ramp starts, or the rim
// would begin with a visible step.
constexpr float kRimInner = 0.82f, kRimOuter = 1.02f;

}  // namespace

EyepiecePass::EyepiecePass()
    : occluder_("eyepiece occluder", kRingVertex, kBlackFragment),
      rim_("eyepiece rim", kRingVertex, kRimFragment) {
    std::vector<glm::vec3> strip;
    // The last step repeats the first direction to close the ring: 97 pairs, 194 vertices.
    for (int i = 0; i <= kSegments; ++i) {
        float a = float(i) / float(kSegments) * 6.28318531f;
        // The inner edge's chords lie inside the true circle: push them out by the sagitta.
        glm::vec2 d{std::cos(a), std::sin(a)};
        // Dividing by cos(pi / 96) puts the vertices at about 1.00054 radii, so the chords'
        // midpoints touch the true circle.
        strip.emplace_back(d / std::cos(3.14159265f / float(kSegments)), 0);
        strip.emplace_back(d / std::cos(3.14159265f / float(kSegments)), 1);
    }
    vertex_count_ = GLsizei(strip.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(strip.size() * sizeof(glm::vec3)), strip.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);
}

EyepiecePass::~EyepiecePass() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void EyepiecePass::draw_ring(const ShaderProgram& p, glm::vec2 centre, float radius, float inner,
                             float outer, glm::ivec2 target) {
    p.use();
    set_uniform(p.uniform("u_size"), glm::vec2(target));
    // Flips the centre to GL's bottom-left origin: y 300 in a target 1080 high becomes 780.
    set_uniform(p.uniform("u_centre"), glm::vec2(centre.x, float(target.y) - centre.y));
    // The rim shader divides by the radius, so it must not reach zero.
    set_uniform(p.uniform("u_radius"), std::max(radius, 1.0f));
    set_uniform(p.uniform("u_edges"), glm::vec2(inner, outer));
    set_uniform(p.uniform("u_depth"), -1.0f);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, vertex_count_);
    glBindVertexArray(0);
}

void EyepiecePass::begin(glm::vec2 centre, float radius, glm::ivec2 origin, glm::ivec2 size,
                         glm::ivec2 target, const glm::vec4* background, bool square_only) {
    // glClear obeys the scissor, so a box left on would limit the full clear below.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    if (!square_only) glClear(GL_COLOR_BUFFER_BIT);
    // The circle's square, in GL pixels (origin bottom-left), inside the viewport.
    glm::ivec2 lo{int(std::floor(centre.x - radius)),
                  int(std::floor(float(target.y) - centre.y - radius))};
    glm::ivec2 hi{int(std::ceil(centre.x + radius)),
                  int(std::ceil(float(target.y) - centre.y + radius))};
    lo = glm::max(lo, origin);
    // Keeping hi at or above lo gives an empty box, not a negative size that glScissor rejects,
    // when the circle lies outside the viewport.
    hi = glm::max(glm::min(hi, origin + size), lo);
    glEnable(GL_SCISSOR_TEST);
    glScissor(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    if (background) glClearColor(background->x, background->y, background->z, 1);
    glClear(background ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The ring is placed in pixels of the whole target, so the viewport covers it for this draw
    // and the caller's is put back afterwards.
    glViewport(0, 0, target.x, target.y);
    glEnable(GL_DEPTH_TEST);
    // GL writes depth only while the depth test is enabled, so the test stays on and passes
    // everything.
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    draw_ring(occluder_, centre, radius, kOccluderInner, kOccluderOuter, target);
    glDepthFunc(GL_LEQUAL);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void EyepiecePass::draw_rim(glm::vec2 centre, float radius, glm::ivec2 target) {
    glViewport(0, 0, target.x, target.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_ring(rim_, centre, radius, kRimInner, kRimOuter, target);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
}

}  // namespace ls::gfx
