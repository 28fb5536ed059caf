/*
 * Renders scene depth along the light's direction into a square texture that shaders sample with a
 * comparison. fit() wraps a slice of the camera's frustum in a sphere and returns the light matrix
 * around it; begin() takes that matrix, the caller draws casters through the returned location,
 * and end() closes the pass. texture_matrix() turns the same matrix into the lookup. fit() snaps
 * to the current texel size, so set_size() has to come before it.
 */
#include "platform/backend/shadow_pass.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace ls::gfx {

namespace {

const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_light_view_proj;
void main() {
    gl_Position = u_light_view_proj * u_model * vec4(a_position, 1.0);
}
)";

// Depth is written without any fragment output, so the body stays empty.
const char* kDepthFragment = R"(
void main() {
}
)";

}  // namespace

ShadowPass::ShadowPass() : depth_program_("shadow depth", kDepthVertex, kDepthFragment) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &depth_);
    // size_ starts at 0 and the request is raised to 1, so this first call does allocate the
    // texture.
    set_size(0);
}

ShadowPass::~ShadowPass() {
    glDeleteTextures(1, &depth_);
    glDeleteFramebuffers(1, &fbo_);
}

void ShadowPass::set_size(int texels) {
    texels = std::max(1, texels);
    if (texels == size_) return;
    size_ = texels;
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns the result of reference <= stored depth, 1 meaning lit, instead of the
    // depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The caller's framebuffer is put back afterwards, so a resize does not redirect its drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // A map that was never drawn reads "lit" everywhere.
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

glm::mat4 ShadowPass::fit(const glm::mat4& camera_view, float fov_y, float aspect, float near,
                          float far, glm::vec3 light_direction, float reach) const {
    glm::mat4 to_world = glm::inverse(camera_view);
    float ty = std::tan(glm::radians(std::clamp(fov_y, 1.0f, 179.0f)) * 0.5f), tx = ty * aspect;
    glm::vec3 corners[8];
    int n = 0;
    // The camera looks down -z. With a 90 degree fov_y, ty is 1, so at d = 2 the corners lie 2
    // units above and below the axis.
    for (float d : {near, far})
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f})
                corners[n++] = glm::vec3(to_world * glm::vec4(sx * tx * d, sy * ty * d, -d, 1));
    glm::vec3 centre(0);
    for (const glm::vec3& c : corners) centre += c / 8.0f;
    // A sphere keeps its size however the camera turns, so the texel size holds steady too; a
    // tight box would change with each turn.
    float r = 0;
    for (const glm::vec3& c : corners) r = std::max(r, glm::distance(c, centre));
    r = std::max(r, 1.0f);
    radius_ = r;

    glm::vec3 dir =
        glm::length(light_direction) > 0 ? glm::normalize(light_direction) : glm::vec3(0, -1, 0);
    // lookAt() breaks down when up is parallel to the view direction, as with a light straight
    // overhead.
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::mat4 light_view = glm::lookAt(glm::vec3(0), dir, up);
    // Snap the centre to whole texels of the map, in the sun's view.
    glm::vec3 c = glm::vec3(light_view * glm::vec4(centre, 1));
    // With r = 32 and 1024 texels a texel is 0.0625 units, and c.x = 10.03 snaps down to 10.0.
    float texel = 2 * r / float(std::max(size_, 1));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Distances run along -z: c.z = -100, r = 32 and reach = 50 give near 18 and far 132. Only the
    // near side is extended, since casters stand towards the light.
    glm::mat4 proj = glm::ortho(c.x - r, c.x + r, c.y - r, c.y + r, -c.z - r - reach, -c.z + r);
    return proj * light_view;
}

GLint ShadowPass::begin(const glm::mat4& light_view_proj) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // Scissoring would also limit the clear below, just as a closed depth mask would stop it.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // planes and quads cast from either side
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);  // against acne on surfaces that face the sun
    depth_program_.use();
    set_uniform(depth_program_.uniform("u_light_view_proj"), light_view_proj);
    return depth_program_.uniform("u_model");
}

void ShadowPass::end() {
    // The framebuffer, viewport, scissor, blend and culling states remain as begin() set them.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}

glm::mat4 ShadowPass::texture_matrix(const glm::mat4& light_view_proj) {
    // Scaling applies first: -1 becomes -0.5 and then 0, while 1 becomes 0.5 and then 1. Depth is
    // mapped the same way.
    glm::mat4 bias =
        glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    return bias * light_view_proj;
}

}  // namespace ls::gfx
