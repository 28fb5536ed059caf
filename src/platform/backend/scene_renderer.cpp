// Index of this file:
// [SECTION] Shaders
// [SECTION] Set-up and meshes
// [SECTION] Frame
// [SECTION] Sky
// [SECTION] Items
// [SECTION] Screen fog
// [SECTION] Textures and culling
#include "platform/backend/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/texture.h"

namespace ls::gfx {

// [SECTION] Shaders ---------------------------------------------------------------------------

namespace {

// Light and fog are worked out per vertex: a software renderer spends its time per pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform vec4 u_uv_transform;  // scale xy, offset zw
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera;
uniform vec4 u_fog;  // start, end, enabled, unlit
out vec3 v_light;
out float v_fog;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    if (u_fog.w > 0.5) {
        v_light = vec3(1.0);
    } else {
        vec3 n = normalize(u_normal_matrix * a_normal);
        float diffuse = max(dot(n, u_to_light), 0.0);
        float sky = 0.8 + 0.2 * n.y;  // a little more light from above than below
        v_light = u_ambient * sky + u_light_color * diffuse;
    }
    v_fog = 1.0;
    if (u_fog.z > 0.5) {
        float d = length(world.xyz - u_camera);
        v_fog = clamp((u_fog.y - d) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    }
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    gl_Position = u_view_proj * world;
}
)";

const char* kLitFragment = R"(
in vec3 v_light;
in float v_fog;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform vec3 u_fog_color;
layout(location = 0) out vec4 frag;
void main() {
    vec4 base = u_color * texture(u_texture, v_uv);
    vec3 rgb = base.rgb * v_light + u_emission;
    frag = vec4(mix(u_fog_color, rgb, v_fog), base.a);
}
)";

// The sky: a sphere around the eye, drawn at the far plane where nothing else was drawn.
// Its colours are the sky texture's, sampled once per vertex (a sky is smooth, and a software
// renderer pays for every texel it fetches).
const char* kSkyVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec3 a_color;
uniform mat4 u_sky_view_proj;
out vec3 v_color;
void main() {
    v_color = a_color;
    gl_Position = (u_sky_view_proj * vec4(a_position, 1.0)).xyww;
}
)";

const char* kSkyFragment = R"(
in vec3 v_color;
layout(location = 0) out vec4 frag;
void main() {
    frag = vec4(v_color, 1.0);
}
)";

const char* kFullscreenVertex = R"(
out vec2 v_ndc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kFogPassFragment = R"(
in vec2 v_ndc;
uniform sampler2D u_color;
uniform sampler2D u_depth;
uniform vec3 u_fog_color;
uniform vec4 u_params;  // near, far, fog start, fog end
layout(location = 0) out vec4 frag;
void main() {
    vec2 uv = v_ndc * 0.5 + 0.5;
    vec3 col = texture(u_color, uv).rgb;
    float z = texture(u_depth, uv).r * 2.0 - 1.0;
    float n = u_params.x, f = u_params.y;
    float dist = 2.0 * n * f / (f + n - z * (f - n));
    float k = clamp((dist - u_params.z) / max(u_params.w - u_params.z, 0.001), 0.0, 1.0);
    frag = vec4(mix(col, u_fog_color, k), 1.0);
}
)";

glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

// [SECTION] Set-up and meshes -----------------------------------------------------------------

SceneRenderer::SceneRenderer()
    : lit_("lit", kLitVertex, kLitFragment),
      sky_("sky", kSkyVertex, kSkyFragment),
      fog_pass_("screen fog", kFullscreenVertex, kFogPassFragment) {
    MeshData dome = make_primitive(Primitive::Sphere, 96);  // fine rings: no bands
    for (const Vertex& v : dome.vertices) sky_uv_.push_back(v.uv);
    sky_mesh_ = upload(dome);
    glGenBuffers(1, &sky_colors_);
    glBindVertexArray(sky_mesh_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, sky_colors_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sky_uv_.size() * sizeof(glm::vec3)), nullptr,
                 GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindVertexArray(0);
    for (int i = 0; i < int(Primitive::Count); ++i)
        meshes_[size_t(i)] = upload(make_primitive(Primitive(i)));
    glBindVertexArray(0);
    glGenVertexArrays(1, &fullscreen_vao_);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_texture_);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

SceneRenderer::Mesh SceneRenderer::upload(const MeshData& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    m.index_count = GLsizei(data.indices.size());
    m.radius = data.bounding_radius;
    return m;
}

void SceneRenderer::release(Mesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m = {};
}

const SceneRenderer::Mesh& SceneRenderer::mesh_for(const DrawItem& it) {
    if (it.shape != Primitive::Capsule) return meshes_[size_t(it.shape)];
    float wide = 0.5f * (glm::length(glm::vec3(it.model[0])) + glm::length(glm::vec3(it.model[2])));
    float tall = glm::length(glm::vec3(it.model[1]));
    float aspect = wide > 0 ? std::clamp(tall / wide, 1.0f, 16.0f) : 1.0f;
    int key = int(std::lround(aspect * 4));
    auto found = capsules_.find(key);
    if (found != capsules_.end()) return found->second;
    if (capsules_.size() > 64) return meshes_[size_t(Primitive::Capsule)];
    return capsules_[key] = upload(make_primitive(Primitive::Capsule, 24, float(key) / 4));
}

SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) release(m);
    for (auto& [_, m] : capsules_) release(m);
    release(sky_mesh_);
    glDeleteBuffers(1, &sky_colors_);
    glDeleteVertexArrays(1, &fullscreen_vao_);
    glDeleteTextures(1, &white_texture_);
    forget_textures();
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &fbo_color_);
        glDeleteTextures(1, &fbo_depth_);
    }
}

// [SECTION] Frame -----------------------------------------------------------------------------

glm::mat4 SceneRenderer::projection(const CameraView& c, float aspect) {
    float fov = std::clamp(c.fov_y, 1.0f, 179.0f);
    float near_plane = std::max(c.near_plane, 0.001f);
    float far_plane = std::max(c.far_plane, near_plane * 1.01f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 0.01f), near_plane, far_plane);
}

void SceneRenderer::draw(const RenderFrame& f, glm::ivec2 target) {
    stats_ = {};
    stats_.submitted = int(f.items.size());
    const glm::vec4& vp = f.camera.viewport;
    glm::ivec2 origin{int(vp.x * float(target.x)), int(vp.y * float(target.y))};
    glm::ivec2 size{std::max(1, int(vp.z * float(target.x))),
                    std::max(1, int(vp.w * float(target.y)))};
    float aspect = float(size.x) / float(size.y);
    glm::mat4 view_proj = projection(f.camera, aspect) * f.camera.view;

    GLint previous_fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_fbo);
    if (f.screen_fog.enabled) {
        ensure_offscreen(size);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glViewport(origin.x, origin.y, size.x, size.y);
        glEnable(GL_SCISSOR_TEST);
        glScissor(origin.x, origin.y, size.x, size.y);
    }
    const bool depth_only = f.camera.clear == CameraView::Clear::Depth && !f.screen_fog.enabled;
    const bool sky = f.sky.enabled && !depth_only;
    if (f.eyepiece.enabled && !f.screen_fog.enabled) {
        eyepiece_.begin(f.eyepiece.centre, f.eyepiece.radius, origin, size, target);
    } else {
        const Color& bg = f.camera.background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glDepthMask(GL_TRUE);
        // The sky covers every pixel that nothing else does: clearing the colour would be wasted.
        glClear(depth_only || sky ? GL_DEPTH_BUFFER_BIT
                                  : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    viewport_aspect_ = aspect;
    draw_items(f, view_proj, sky);

    if (f.screen_fog.enabled) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous_fbo));
        glViewport(origin.x, origin.y, size.x, size.y);
        draw_screen_fog(f, size, aspect);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

// [SECTION] Sky -------------------------------------------------------------------------------

namespace {

float hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

/// Smooth value noise that wraps every `period` cells across.
float noise(float x, float y, int period) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return hash(((i % period) + period) % period, j); };
    float a = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * fx;
    float b = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * fx;
    return a + (b - a) * fy;
}

}  // namespace

void SceneRenderer::ensure_default_sky(const Sky& sky) {
    uint64_t key = std::hash<std::string>{}(
        std::to_string(sky.zenith.r) + std::to_string(sky.zenith.g) + std::to_string(sky.zenith.b) +
        std::to_string(sky.horizon.r) + std::to_string(sky.horizon.g) +
        std::to_string(sky.horizon.b) + std::to_string(sky.ground.r) +
        std::to_string(sky.ground.g) + std::to_string(sky.ground.b));
    if (!default_sky_.empty() && default_sky_key_ == key) return;
    // A gradient from the ground through the horizon to the zenith, with soft clouds above.
    const int w = 256, h = 128;
    std::vector<uint8_t>& px = default_sky_;
    px.assign(size_t(w) * h * 4, 0);
    const float pi = 3.14159265f;
    for (int y = 0; y < h; ++y) {
        float elevation = (0.5f - (float(y) + 0.5f) / float(h)) * pi;
        float up = std::sin(elevation);
        for (int x = 0; x < w; ++x) {
            Color c;
            if (up >= 0) {
                c = sky.horizon.lerp(sky.zenith, std::pow(up, 0.6f));
                float u = float(x) / float(w) * 12, v = float(y) / float(h) * 10;
                float n = noise(u, v, 12) * 0.6f + noise(u * 2, v * 2, 24) * 0.3f +
                          noise(u * 4, v * 4, 48) * 0.1f;
                float cloud = std::clamp((n - 0.55f) / 0.25f, 0.0f, 1.0f) * std::min(1.0f, up * 4);
                c = c.lerp({0.96f, 0.96f, 0.98f, 1}, cloud * 0.8f);
            } else {
                c = sky.horizon.lerp(sky.ground, std::min(1.0f, -up / 0.15f));
            }
            uint8_t* p = &px[(size_t(y) * w + size_t(x)) * 4];
            p[0] = uint8_t(std::clamp(c.r, 0.f, 1.f) * 255);
            p[1] = uint8_t(std::clamp(c.g, 0.f, 1.f) * 255);
            p[2] = uint8_t(std::clamp(c.b, 0.f, 1.f) * 255);
            p[3] = 255;
        }
    }
    default_sky_key_ = key;
}

void SceneRenderer::refresh_sky_colors(const Sky& sky) {
    const uint8_t* px = nullptr;
    int w = 0, h = 0;
    uint64_t revision = 0;
    if (sky.texture &&
        sky.texture->pixels.size() >= size_t(sky.texture->width) * sky.texture->height * 4) {
        px = sky.texture->pixels.data();
        w = sky.texture->width;
        h = sky.texture->height;
        revision = sky.texture->revision;
    } else {
        ensure_default_sky(sky);
        px = default_sky_.data();
        w = 256;
        h = 128;
        revision = default_sky_key_;
    }
    glm::vec3 tint = rgb(sky.tint) * sky.exposure;
    SkyKey key{px, revision, tint};
    if (key.pixels == sky_key_.pixels && key.revision == sky_key_.revision &&
        key.tint == sky_key_.tint)
        return;
    sky_key_ = key;
    // Bilinear, wrapping around the horizon and clamped at the poles.
    auto texel = [&](int x, int y) {
        x = ((x % w) + w) % w;
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    };
    std::vector<glm::vec3> colors;
    colors.reserve(sky_uv_.size());
    for (glm::vec2 uv : sky_uv_) {
        float fx = uv.x * float(w) - 0.5f, fy = uv.y * float(h) - 0.5f;
        int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        float ax = fx - float(x0), ay = fy - float(y0);
        glm::vec3 top = glm::mix(texel(x0, y0), texel(x0 + 1, y0), ax);
        glm::vec3 bottom = glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), ax);
        colors.push_back(glm::mix(top, bottom, ay) * tint);
    }
    glBindBuffer(GL_ARRAY_BUFFER, sky_colors_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(colors.size() * sizeof(glm::vec3)),
                    colors.data());
}

void SceneRenderer::draw_sky(const RenderFrame& f) {
    // After the opaque shapes, at the far plane: only the pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    refresh_sky_colors(f.sky);
    glm::mat4 view = f.camera.view;
    view[3] = glm::vec4(0, 0, 0, 1);  // the sky is infinitely far: it turns but never moves
    glm::mat4 turn = glm::rotate(glm::mat4(1), glm::radians(f.sky.rotation), glm::vec3(0, 1, 0));
    glm::mat4 proj = projection(f.camera, viewport_aspect_);
    sky_.use();
    set_uniform(sky_.uniform("u_sky_view_proj"), proj * view * turn);
    glBindVertexArray(sky_mesh_.vao);
    glDrawElements(GL_TRIANGLES, sky_mesh_.index_count, GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
}

// [SECTION] Items -----------------------------------------------------------------------------

void SceneRenderer::draw_items(const RenderFrame& f, const glm::mat4& view_proj, bool sky) {
    struct Visible {
        const DrawItem* item;
        float depth;
    };
    std::vector<Visible> opaque, blended;
    opaque.reserve(f.items.size());
    for (const DrawItem& it : f.items) {
        const Mesh& m = mesh_for(it);
        glm::vec3 centre{it.model[3]};
        float scale =
            std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                      glm::length(glm::vec3(it.model[2]))});
        if (!sphere_visible(view_proj, centre, m.radius * scale)) continue;
        glm::vec4 clip = view_proj * glm::vec4(centre, 1);
        bool see_through = it.color.a < 0.999f;
        // Opaque ones by their nearest point, so nearer ones hide what is behind early.
        (see_through ? blended : opaque)
            .push_back({&it, see_through ? clip.w : clip.w - m.radius * scale});
    }
    std::sort(opaque.begin(), opaque.end(),
              [](const Visible& a, const Visible& b) { return a.depth < b.depth; });
    std::sort(blended.begin(), blended.end(),
              [](const Visible& a, const Visible& b) { return a.depth > b.depth; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view flips Z (the world's forward is +Z), which flips winding
    lit_.use();
    set_uniform(lit_.uniform("u_view_proj"), view_proj);
    glm::vec3 to_light = -f.lighting.direction;
    if (glm::length(to_light) > 0) to_light = glm::normalize(to_light);
    set_uniform(lit_.uniform("u_to_light"), to_light);
    set_uniform(lit_.uniform("u_light_color"), rgb(f.lighting.light_color) * f.lighting.intensity);
    set_uniform(lit_.uniform("u_ambient"), rgb(f.lighting.ambient));
    set_uniform(lit_.uniform("u_camera"), f.camera.position);
    set_uniform(lit_.uniform("u_fog_color"), rgb(f.fog.color));
    set_uniform(lit_.uniform("u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    const GLint loc_model = lit_.uniform("u_model");
    const GLint loc_normal = lit_.uniform("u_normal_matrix");
    const GLint loc_color = lit_.uniform("u_color");
    const GLint loc_emission = lit_.uniform("u_emission");
    const GLint loc_uv = lit_.uniform("u_uv_transform");
    const GLint loc_fog = lit_.uniform("u_fog");

    GLuint bound_vao = 0;
    const Texture* bound_texture = reinterpret_cast<const Texture*>(1);
    auto draw_one = [&](const DrawItem& it) {
        const Mesh& m = mesh_for(it);
        if (m.vao != bound_vao) {
            glBindVertexArray(m.vao);
            bound_vao = m.vao;
        }
        if (it.texture != bound_texture) {
            glBindTexture(GL_TEXTURE_2D, texture_id(it.texture));
            bound_texture = it.texture;
        }
        set_uniform(loc_model, it.model);
        set_uniform(loc_normal, glm::mat3(glm::transpose(glm::inverse(it.model))));
        set_uniform(loc_color, glm::vec4(it.color.r, it.color.g, it.color.b, it.color.a));
        set_uniform(loc_emission, rgb(it.emission));
        set_uniform(loc_uv, glm::vec4(it.texture_scale, it.texture_offset.x, -it.texture_offset.y));
        set_uniform(loc_fog, glm::vec4(f.fog.start, f.fog.end, f.fog.enabled ? 1.f : 0.f,
                                       it.unlit ? 1.f : 0.f));
        glDrawElements(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawn;
        stats_.triangles += m.index_count / 3;
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (auto& v : opaque) draw_one(*v.item);
    if (sky) {
        draw_sky(f);
        lit_.use();
        glEnable(GL_CULL_FACE);
        bound_vao = 0;
        bound_texture = reinterpret_cast<const Texture*>(1);
    }
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& v : blended) draw_one(*v.item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// [SECTION] Screen fog ------------------------------------------------------------------------

void SceneRenderer::ensure_offscreen(glm::ivec2 size) {
    if (fbo_ && fbo_size_ == size) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &fbo_color_);
        glGenTextures(1, &fbo_depth_);
    }
    fbo_size_ = size;
    glBindTexture(GL_TEXTURE_2D, fbo_color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, fbo_depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fbo_color_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, fbo_depth_, 0);
}

void SceneRenderer::draw_screen_fog(const RenderFrame& f, glm::ivec2, float) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    fog_pass_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fbo_color_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fbo_depth_);
    set_uniform(fog_pass_.uniform("u_color"), 0);
    set_uniform(fog_pass_.uniform("u_depth"), 1);
    set_uniform(fog_pass_.uniform("u_fog_color"), rgb(f.screen_fog.color));
    set_uniform(fog_pass_.uniform("u_params"),
                glm::vec4(std::max(f.camera.near_plane, 0.001f), f.camera.far_plane,
                          f.screen_fog.start, f.screen_fog.end));
    glBindVertexArray(fullscreen_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::draw_scope_mask(glm::vec2 centre, float radius, glm::ivec2 size) {
    eyepiece_.draw_rim(centre, radius, size);
}

// [SECTION] Textures and culling --------------------------------------------------------------

GLuint SceneRenderer::texture_id(const Texture* t, bool repeat) {
    if (!t || t->pixels.size() < size_t(t->width) * size_t(t->height) * 4) return white_texture_;
    GpuTexture& g = textures_[{t, repeat}];
    if (g.id && g.revision == t->revision) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.revision = t->revision;
    return g.id;
}

void SceneRenderer::forget_textures() {
    for (auto& [_, g] : textures_) glDeleteTextures(1, &g.id);
    textures_.clear();
}

bool SceneRenderer::sphere_visible(const glm::mat4& m, glm::vec3 c, float r) {
    // Gribb-Hartmann planes from the rows of the view-projection matrix.
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = {m[0][i], m[1][i], m[2][i], m[3][i]};
    const glm::vec4 planes[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                 row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (const glm::vec4& p : planes) {
        float len = glm::length(glm::vec3(p));
        if (len <= 0) continue;
        if ((glm::dot(glm::vec3(p), c) + p.w) / len < -r) return false;
    }
    return true;
}

}  // namespace ls::gfx
