// Index of this file:
// [SECTION] Shaders
// [SECTION] Set-up and meshes
// [SECTION] Frame
// [SECTION] Shadows
// [SECTION] Items
// [SECTION] Screen fog
// [SECTION] Textures and culling
#include "platform/backend/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/backend/mesh_lod.h"
#include "platform/backend/model_mesh_data.h"
#include "platform/backend/surface_textures.h"
#include "platform/texture.h"

namespace ls::gfx {

// [SECTION] Shaders ---------------------------------------------------------------------------

namespace {

// Diffuse, ambient, ambient occlusion and fog are worked out per vertex (a software renderer
// spends its time per pixel); the shadow, the albedo and the tone map per pixel. The shadowed
// variants are built with SHADOWS (one filtered tap) or SOFT_SHADOWS (four).
const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform vec4 u_uv_transform;  // scale xy, offset zw
uniform vec4 u_surface;       // world tile, storey height, facade, water time
uniform vec3 u_to_light;
uniform vec3 u_sun;  // linear, times intensity
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec3 u_camera;
uniform vec4 u_fog;  // start, end, enabled, unlit
out vec3 v_ambient;  // times the vertex colour (its baked occlusion)
out vec3 v_sun;      // times the vertex colour
out vec2 v_uv;
out vec2 v_fog_wall;  // fog visibility, 1 on walls (0 on floors and roofs)
out float v_paint;    // how much the material's texture paints this vertex (its colour's alpha)
#ifdef VERTEX_TONE
uniform vec4 u_color;
uniform vec3 u_emission;
uniform vec3 u_fog_color;
uniform vec4 u_shading;
uniform vec3 u_texel_linear;  // the texture's mean albedo, linear
uniform vec3 u_texel_stored;  // and as stored
out vec3 v_mul;  // the display colour is the stored texel times this, plus v_add
out vec3 v_add;
vec3 tone(vec3 x) {
    x = max(x * u_shading.x - 0.004, 0.0);
    return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
}
#endif
#if defined(SHADOWS) || defined(SOFT_SHADOWS)
uniform mat4 u_shadow_matrix;
uniform float u_shadow_offset;  // along the normal, against acne [world units]
out vec3 v_shadow;
#endif
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    vec3 n = normalize(u_normal_matrix * a_normal);
    if (u_fog.w > 0.5) {
        v_ambient = a_color.rgb;
        v_sun = vec3(0.0);
    } else {
        float diffuse = max(dot(n, u_to_light), 0.0);
        v_ambient = a_color.rgb * mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
        v_sun = a_color.rgb * u_sun * diffuse;
    }
#if defined(SHADOWS) || defined(SOFT_SHADOWS)
    v_shadow = (u_shadow_matrix * vec4(world.xyz + n * u_shadow_offset, 1.0)).xyz;
#endif
    float fog = 1.0;
    if (u_fog.z > 0.5) {
        float d = length(world.xyz - u_camera);
        fog = clamp((u_fog.y - d) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    }
    float wall = 1.0;
    if (u_surface.x > 0.0) {
        // World-space mapping: floors by x and z, walls by their run and height.
        vec3 an = abs(n);
        vec2 p;
        if (an.y > max(an.x, an.z)) {
            p = world.xz / u_surface.x;
            wall = 0.0;
        } else {
            p = vec2(an.x > an.z ? world.z : world.x, world.y);
            p /= vec2(u_surface.x, u_surface.y > 0.0 ? u_surface.y : u_surface.x);
        }
        v_uv = p + vec2(0.013, 0.021) * u_surface.w;
    } else {
        v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    }
    v_fog_wall = vec2(fog, wall);
    v_paint = a_color.a;
#ifdef VERTEX_TONE
    // The tone curve bends about as the display's gamma does, so it nearly commutes with the
    // albedo: curve the light on the texture's mean here (exact there) and multiply the stored
    // texel by it. The paint's share (mix(1, texel, paint)) and the fog are linear in the texel
    // and fold in as well.
    vec3 m, e;
    if (u_shading.w > 0.5) {
        m = u_color.rgb * a_color.rgb;
        e = u_emission;
        fog = 1.0;
    } else {
        vec3 mean = mix(vec3(1.0), u_texel_linear, v_paint);
        vec3 stored = max(mix(vec3(1.0), u_texel_stored, v_paint), vec3(1.0 / 255.0));
        m = tone(u_color.rgb * (v_ambient + v_sun) * mean) / stored;
        e = tone(u_emission);
    }
    v_mul = m * (v_paint * fog);
    v_add = ((1.0 - v_paint) * m + e) * fog + u_fog_color * (1.0 - fog);
#endif
    gl_Position = u_view_proj * world;
}
)";

const char* kLitFragment = R"(
#ifdef GL_ES
precision highp sampler2DShadow;
#endif
in vec3 v_ambient;
in vec3 v_sun;
in vec2 v_uv;
in vec2 v_fog_wall;
in float v_paint;
uniform sampler2D u_texture;  // sRGB albedo, decoded to linear by the sampler
uniform vec4 u_color;         // linear rgb (display rgb when unlit), alpha
uniform vec3 u_emission;
uniform vec3 u_fog_color;  // display colour
uniform vec4 u_shading;    // exposure, unused, shadow texel, unlit
uniform float u_facade;    // the picture has a ground-floor row under an upper-floor row
layout(location = 0) out vec4 frag;
#if defined(SHADOWS) || defined(SOFT_SHADOWS)
in vec3 v_shadow;
uniform sampler2DShadow u_shadow_map;
float sunlight() {
    if (v_shadow.x <= 0.0 || v_shadow.y <= 0.0 || v_shadow.x >= 1.0 || v_shadow.y >= 1.0 ||
        v_shadow.z >= 1.0)
        return 1.0;
#ifdef SOFT_SHADOWS
    float t = u_shading.z * 0.75;
    return 0.25 * (texture(u_shadow_map, v_shadow + vec3(-t, -t, 0.0)) +
                   texture(u_shadow_map, v_shadow + vec3(t, -t, 0.0)) +
                   texture(u_shadow_map, v_shadow + vec3(-t, t, 0.0)) +
                   texture(u_shadow_map, v_shadow + vec3(t, t, 0.0)));
#else
    return texture(u_shadow_map, v_shadow);
#endif
}
#else
float sunlight() { return 1.0; }
#endif
// One fetch, its place chosen first: a software renderer runs every branch of a shader, so three
// fetches under three branches would cost three.
vec4 albedo() {
    vec2 uv = v_uv;
    if (u_facade > 0.5) {
        float row = v_uv.y < 1.0 ? 1.0 : 0.5;  // the ground floor is the picture's lower half
        uv = v_fog_wall.y < 0.5 ? vec2(0.04, 0.04)  // roofs: bare wall
                                : vec2(fract(v_uv.x), row - fract(v_uv.y) * 0.5);
    }
    return texture(u_texture, uv);
}
#ifdef VERTEX_TONE
in vec3 v_mul;
in vec3 v_add;
void main() {
    vec4 tex = albedo();  // as stored: the sampler skips the sRGB decode
#ifdef DECODED
    tex.rgb = sqrt(tex.rgb);
#endif
    frag = vec4(tex.rgb * v_mul + v_add, tex.a * u_color.a);
}
#else
void main() {
    vec4 tex = albedo();
    tex.rgb = mix(vec3(1.0), tex.rgb, v_paint);  // a rifle's metal under a store skin
    if (u_shading.w > 0.5) {
        // Unlit: display colours as given (the texture back to its stored values).
        frag = vec4(sqrt(tex.rgb) * u_color.rgb * v_ambient + u_emission, tex.a * u_color.a);
        return;
    }
    vec3 light = v_ambient + v_sun * sunlight();
    vec3 x = max((tex.rgb * u_color.rgb * light + u_emission) * u_shading.x - 0.004, 0.0);
    // A filmic curve with the display's gamma folded in: a soft toe and shoulder, no pow().
    vec3 rgb = (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
    frag = vec4(mix(u_fog_color, rgb, v_fog_wall.x), tex.a * u_color.a);
}
#endif
)";

// The define must come before the first #ifdef that tests it, so it is put at the front. A define
// may hold a line break of its own, which is how VERTEX_TONE and DECODED go in together. The
// c_str() of the result lives only until the end of the expression that asked for it.
std::string with_define(const char* define, const char* body) {
    return std::string("#define ") + define + "\n" + body;
}

// Vertex numbers 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), so no vertex buffer is needed. The
// parts outside -1 to 1 are clipped, and v_ndc runs from -1 to 1 across the viewport.
const char* kFullscreenVertex = R"(
out vec2 v_ndc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the stored depth back into a distance along the view axis: z = -1 gives 2nf / 2f = near,
// and z = 1 gives 2nf / 2n = far. Unlike the fog in the lit shader this is not the straight-line
// distance from the camera. Pixels that nothing covered keep depth 1, so they are fogged as if
// they lay on the far plane.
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

// Passes the channels on unclamped and with no gamma step, and drops alpha. Colours that need
// decoding go through linear() instead.
glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

// [SECTION] Set-up and meshes -----------------------------------------------------------------

SceneRenderer::SceneRenderer()
    : lit_("lit", kLitVertex, kLitFragment),
      lit_shadowed_("lit shadowed", with_define("SHADOWS", kLitVertex).c_str(),
                    with_define("SHADOWS", kLitFragment).c_str()),
      lit_soft_("lit soft shadows", with_define("SOFT_SHADOWS", kLitVertex).c_str(),
                with_define("SOFT_SHADOWS", kLitFragment).c_str()),
      lit_low_(
          "lit per vertex", with_define("VERTEX_TONE", kLitVertex).c_str(),
          with_define(raw_texels_ ? "VERTEX_TONE" : "VERTEX_TONE\n#define DECODED", kLitFragment)
              .c_str()),
      fog_pass_("screen fog", kFullscreenVertex, kFogPassFragment) {
    // Both arrays get an entry for each Primitive value, so mesh_for() can index them by shape
    // without a check, even for shapes that has_coarse_form() leaves out.
    for (int i = 0; i < int(Primitive::Count); ++i) {
        meshes_[size_t(i)] = upload(make_primitive(Primitive(i)));
        coarse_meshes_[size_t(i)] = upload(make_coarse_primitive(Primitive(i)));
    }
    glBindVertexArray(0);
    // This vertex array stays without attributes, since the fullscreen triangle is made from
    // gl_VertexID. A core profile still refuses to draw with no vertex array bound.
    glGenVertexArrays(1, &fullscreen_vao_);

    // Bound wherever an item has no usable texture: a white texel leaves the item's colour
    // unchanged, so the shaders need no untextured variant.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_texture_);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps. With just one level the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Comes last because it works on textures_ and shadow_. Until the caller picks another tier,
    // frames are drawn with the low one.
    set_tier(GraphicsTier::Low);
}

// With this extension an sRGB texture can be read decoded or as stored by changing one parameter,
// so a change of tier needs no second upload. It asks the driver, so a GL context must be current.
bool SceneRenderer::raw_texels_supported() {
    return epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode");
}

// Brings textures uploaded earlier in line with the current tier; texture_id() sets the same
// parameter on those uploaded later while the tier is low. Without the extension there is nothing
// to switch, because the low tier's shader was then built with DECODED and undoes the decode
// itself. The last texture visited stays bound.
void SceneRenderer::set_texel_decode() {
    if (!raw_texels_) return;
    for (auto& [key, g] : textures_) {
        if (!key.second) continue;  // UI sprites hold no sRGB
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT,
                        tier_ == GraphicsTier::Low ? GL_SKIP_DECODE_EXT : GL_DECODE_EXT);
    }
}

// tier_ has to be assigned first, as set_texel_decode() reads it. The low tier asks for a shadow
// map of size 0. The new render scale takes effect at the next begin_frame(), which is where
// view_size_ is worked out.
void SceneRenderer::set_tier(GraphicsTier tier) {
    tier_ = tier;
    set_texel_decode();
    shadow_drawn_ = {};  // a new size clears the map
    shadow_.set_size(tier == GraphicsTier::High ? 2048 : tier == GraphicsTier::Medium ? 1024 : 0);
}

// Copies the mesh into GL buffers that then belong to the returned Mesh until release(). It leaves
// no vertex array bound, even when mesh_for() calls it in the middle of a draw loop. That loop
// still works, because a new mesh has a new vertex array name, which differs from the loop's
// bound_vao and so gets bound.
SceneRenderer::Mesh SceneRenderer::upload(const MeshData& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it must be made while m.vao is
    // bound. The draw loops rely on this, as they bind only the vertex array before
    // glDrawElements().
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into
    // it, hence the cast.
    auto attribute = [](GLuint at, GLint n, size_t offset) {
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offset));
    };
    // Locations 0 to 3 and their sizes must match the layout lines at the top of kLitVertex.
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 3, offsetof(Vertex, normal));
    attribute(2, 2, offsetof(Vertex, uv));
    attribute(3, 4, offsetof(Vertex, color));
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

// Picks the mesh for an item drawn with a radius of this many pixels, which are pixels of the view
// for draw_items() and texels of the map for draw_shadow_map(). Model meshes and stretched
// capsules are made when first asked for and kept until the destructor, so the first sight of one
// costs an upload.
const SceneRenderer::Mesh& SceneRenderer::mesh_for(const DrawItem& it, float pixels) {
    if (it.mesh) {
        const int level = lod_level(pixels);
        // A negative level stands for the full mesh. The others index both kLodLevels and
        // model_lods_.
        if (level < 0) {
            // The cache goes by the mesh's address and does not look at its contents, so a mesh
            // changed in place would still be drawn as first uploaded.
            auto found = models_.find(it.mesh);
            if (found != models_.end()) return found->second;
            return models_[it.mesh] = upload(mesh_data_of(*it.mesh));
        }
        // Untextured, or mapped by the world (surfaces), its texture coordinates show nothing.
        const bool textured = it.texture && it.surface == Surface::None;
        // One mesh can be used both with and without its texture coordinates, and simplified() is
        // told which, so the flag is part of the key.
        auto& cache = model_lods_[size_t(level)];
        auto found = cache.find({it.mesh, textured});
        if (found != cache.end()) return found->second;
        MeshData data = mesh_data_of(*it.mesh);
        // The length handed over is a share of the model's own radius, so a large and a small
        // model are treated in proportion.
        data = simplified(data, data.bounding_radius * kLodLevels[level].share, textured);
        return cache[{it.mesh, textured}] = upload(data);
    }
    const bool coarse = pixels < kCoarseShapePixels;
    if (it.shape != Primitive::Capsule)
        return (coarse ? coarse_meshes_ : meshes_)[size_t(it.shape)];
    // A capsule gets a mesh made for its proportions. Its width is the mean of the x and z scales
    // and its height the y scale, so scales of 0.5, 1.2 and 0.5 give an aspect of 2.4. A flat or
    // zero width falls back to 1.
    float wide = 0.5f * (glm::length(glm::vec3(it.model[0])) + glm::length(glm::vec3(it.model[2])));
    float tall = glm::length(glm::vec3(it.model[1]));
    float aspect = wide > 0 ? std::clamp(tall / wide, 1.0f, 16.0f) : 1.0f;
    // Rounds to quarter steps so that nearly equal capsules share a mesh: 2.4 * 4 = 9.6 becomes
    // key 10, a stretch of 2.5. The clamp above keeps the keys between 4 and 64.
    int key = int(std::lround(aspect * 4));
    auto& made = coarse ? coarse_capsules_ : capsules_;
    auto found = made.find(key);
    if (found != made.end()) return found->second;
    if (made.size() > 64) return (coarse ? coarse_meshes_ : meshes_)[size_t(Primitive::Capsule)];
    // Taken from the key and not from the aspect, so the mesh does not depend on which of the
    // capsules sharing the key came first.
    const float stretch = float(key) / 4;
    return made[key] = upload(coarse ? make_coarse_primitive(Primitive::Capsule, stretch)
                                     : make_primitive(Primitive::Capsule, 24, stretch));
}

// The GL context must still be current here. Each cache that upload() filled is released in turn.
SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) release(m);
    for (auto& m : coarse_meshes_) release(m);
    for (auto& [_, m] : capsules_) release(m);
    for (auto& [_, m] : coarse_capsules_) release(m);
    for (auto& [_, m] : models_) release(m);
    for (auto& lods : model_lods_)
        for (auto& [_, m] : lods) release(m);
    glDeleteVertexArrays(1, &fullscreen_vao_);
    glDeleteTextures(1, &white_texture_);
    forget_textures();
    // The screen fog's target is made only when first used, so there may be none to delete.
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &fbo_color_);
        glDeleteTextures(1, &fbo_depth_);
    }
}

// Shapes that answer false are drawn with one mesh at all sizes, so sort_visible() can settle on
// it at once instead of leaving the choice to draw_items().
bool SceneRenderer::has_coarse_form(Primitive shape) {
    return shape != Primitive::Box && shape != Primitive::Quad;
}

// [SECTION] Frame -----------------------------------------------------------------------------

glm::mat4 SceneRenderer::projection(const CameraView& c, float aspect) {
    // At 0 or 180 degrees the tangent in the projection would be zero or unbounded. draw() repeats
    // this clamp for its pixel scale, and the two have to agree.
    float fov = std::clamp(c.fov_y, 1.0f, 179.0f);
    // A perspective needs a near plane above zero and a far plane beyond it, or the matrix divides
    // by zero. A near plane of 1 with a far plane of 0.5 ends up as 1 and 1.01. draw_items() and
    // draw_screen_fog() repeat the 0.001 limit.
    float near_plane = std::max(c.near_plane, 0.001f);
    float far_plane = std::max(c.far_plane, near_plane * 1.01f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 0.01f), near_plane, far_plane);
}

// The factor applies to width and height alike, so pixel cost falls with its square: 0.5 shades a
// quarter of the pixels and 0.75 about 56 percent. At the low tier a 1280 by 720 window is drawn
// at 640 by 360.
float SceneRenderer::render_scale(GraphicsTier tier) {
    switch (tier) {
        case GraphicsTier::Low:
            return 0.5f;
        case GraphicsTier::Medium:
            return 0.75f;
        case GraphicsTier::High:
            break;
    }
    return 1;
}

// Opens a frame: draw() calls up to end_frame() that name this size as their target are drawn at
// the tier's scale instead. The tier is read here for the view size, so changing it halfway would
// leave size and shaders at odds.
void SceneRenderer::begin_frame(glm::ivec2 size) {
    frame_size_ = size;
    const float k = render_scale(tier_);
    // An empty window, such as a minimised one, still gets a view of one pixel, which keeps later
    // divisions and textures valid.
    view_size_ = glm::max(glm::ivec2(glm::round(glm::vec2(size) * k)), glm::ivec2(1));
    // The whole view is shown unless a draw() with an eyepiece narrows this.
    frame_region_ = {0, 0, view_size_.x, view_size_.y};
    in_frame_ = true;
    // reuse_shadow_map() compares this number with that of its last call to tell whether the two
    // came in consecutive frames.
    ++frame_number_;
    scope_mask_.reset();
    // Smoothing costs a software renderer more than the shadows: only the high tier has it.
    post_.begin(tier_ == GraphicsTier::High ? anti_aliasing_ : AntiAliasing::None, view_size_,
                size);
}

void SceneRenderer::end_frame() {
    if (scope_mask_) {
        // Beyond the eyepiece's edge the rim paints black over whatever is there.
        const ScopeMask& m = *scope_mask_;
        // The mask's centre is measured from the top, the circle's from the bottom: a y of 200 in
        // a height of 1080 becomes 880.
        const PostPass::Circle circle{{m.centre.x, float(m.size.y) - m.centre.y}, m.radius};
        post_.end(frame_region_, &circle);
    } else {
        post_.end(frame_region_);
    }
    // The rim is drawn after post_.end(), in the window's own pixels, so it stays sharp even when
    // the view was drawn at a smaller scale.
    in_frame_ = false;
    if (scope_mask_)
        eyepiece_.draw_rim(scope_mask_->centre, scope_mask_->radius, scope_mask_->size);
    scope_mask_.reset();
}

// Draws one view in a fixed order: sort, shadow map, clear, items, then screen fog. It can run
// several times in a frame, but the stats and the sorted lists hold only the latest call.
void SceneRenderer::draw(const RenderFrame& f, glm::ivec2 target) {
    // In a frame, the window's size stands for the frame's target, at its render scale.
    float to_view = 1;
    if (in_frame_ && target == frame_size_) {
        // Scales the eyepiece's centre and radius from window to view pixels. A 1920 wide window
        // at the low tier is drawn 960 wide, so this is 0.5.
        to_view = float(view_size_.x) / float(frame_size_.x);
        target = view_size_;
    }
    stats_ = {};
    stats_.submitted = int(f.items.size());
    // The viewport is given as fractions of the target: (0.5, 0, 0.5, 1) of 960 by 540 starts at x
    // 480 and measures 480 by 540. The lower limit of 1 keeps the aspect from dividing by zero.
    const glm::vec4& vp = f.camera.viewport;
    glm::ivec2 origin{int(vp.x * float(target.x)), int(vp.y * float(target.y))};
    glm::ivec2 size{std::max(1, int(vp.z * float(target.x))),
                    std::max(1, int(vp.w * float(target.y)))};
    float aspect = float(size.x) / float(size.y);
    glm::mat4 view_proj = projection(f.camera, aspect) * f.camera.view;
    // Has to run before the shadow map, since focus_distance() searches opaque_ when the view is a
    // scope's.
    sort_visible(f, view_proj);

    // The target may be an offscreen one, so its binding is read back instead of taken to be 0.
    // The shadow pass and the screen fog both come back to it.
    GLint previous_fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_fbo);
    glm::mat4 shadow = draw_shadow_map(f, aspect);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous_fbo));
    if (f.screen_fog.enabled) {
        // With screen fog the view is drawn at the origin of a texture of its own size, so neither
        // the offset nor the scissor is needed. The fog pass later puts it in its place.
        ensure_offscreen(size);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glViewport(origin.x, origin.y, size.x, size.y);
        glEnable(GL_SCISSOR_TEST);
        glScissor(origin.x, origin.y, size.x, size.y);
    }
    // A view that clears only depth is laid over what is already in the target. With screen fog it
    // has its own texture, whose old colours belong to an earlier draw, so the colour needs
    // clearing or covering there.
    const bool depth_only = f.camera.clear == CameraView::Clear::Depth && !f.screen_fog.enabled;
    const bool sky = f.sky.enabled && !depth_only;
    if (f.eyepiece.enabled && !f.screen_fog.enabled) {
        const Color& bg = f.camera.background;
        const glm::vec4 background{bg.r, bg.g, bg.b, 1};
        // Drawn offscreen, only the circle's square is shown: the rest needs no clear.
        eyepiece_.begin(f.eyepiece.centre * to_view, f.eyepiece.radius * to_view, origin, size,
                        target, sky ? nullptr : &background, in_frame_ && post_.offscreen());
        // Takes the scissor box in force after eyepiece_.begin() as the region that end_frame()
        // hands to post_.
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        frame_region_ = {box[0], box[1], box[2], box[3]};
    } else {
        const Color& bg = f.camera.background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        // glClear() obeys the depth mask, so with writes switched off the depth would keep its old
        // values.
        glDepthMask(GL_TRUE);
        // The sky covers every pixel that nothing else does: clearing the colour would be wasted.
        glClear(depth_only || sky ? GL_DEPTH_BUFFER_BIT
                                  : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    const float fov = glm::radians(std::clamp(f.camera.fov_y, 1.0f, 179.0f));
    // The last argument is how many pixels one unit covers at a depth of one. A view 540 high with
    // a 90 degree field of view gives 540 / (2 * 1) = 270, so a radius of 1 at depth 10 spans
    // about 27 pixels.
    draw_items(f, view_proj, shadow, sky, aspect, float(size.y) / (2 * std::tan(fov * 0.5f)));

    if (f.screen_fog.enabled) {
        // The target must be bound again before the fog pass, because that pass samples fbo_'s
        // textures and GL leaves reading from the framebuffer being drawn to undefined.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous_fbo));
        glViewport(origin.x, origin.y, size.x, size.y);
        draw_screen_fog(f, size, aspect);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Fills opaque_ and blended_ for this view. The entries point into f.items, so they hold only as
// long as that frame does, and the next call replaces them.
void SceneRenderer::sort_visible(const RenderFrame& f, const glm::mat4& view_proj) {
    opaque_.clear();
    blended_.clear();
    for (const DrawItem& it : f.items) {
        const Mesh& m = mesh_for(it);
        // The bounding sphere is centred on the model's origin. Its radius grows with the longest
        // of the three axes, so it still encloses a mesh stretched one way: a radius of 0.5 under
        // scales 1, 3 and 1 becomes 1.5.
        glm::vec3 centre{it.model[3]};
        float scale =
            std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                      glm::length(glm::vec3(it.model[2]))});
        float r = m.radius * scale;
        if (!sphere_visible(view_proj, centre, r)) continue;
        // Under a perspective projection clip.w is the distance along the view axis, which is what
        // both lists sort by.
        glm::vec4 clip = view_proj * glm::vec4(centre, 1);
        // Only the item's own colour decides this; a texture's alpha plays no part.
        // draw_shadow_map() uses the same limit, so see-through items cast no shadow.
        bool see_through = it.color.a < 0.999f;
        // Opaque ones by their nearest point, so nearer ones hide what is behind early.
        // Models and shapes with a coarse form pick their mesh by the size they are drawn.
        const bool by_size = it.mesh || has_coarse_form(it.shape);
        (see_through ? blended_ : opaque_)
            .push_back({&it, see_through ? clip.w : clip.w - r, r, by_size ? nullptr : &m});
    }
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Visible& a, const Visible& b) { return a.depth < b.depth; });
    // Far to near, because blending puts each item over what is already there. Sorting goes by
    // centres, so items that run through each other have no exact order.
    std::sort(blended_.begin(), blended_.end(),
              [](const Visible& a, const Visible& b) { return a.depth > b.depth; });
}

// [SECTION] Shadows ---------------------------------------------------------------------------

namespace {

/// How far the wide view's shadows reach, and how deep a slice the scope's cover around what it
/// looks at. [world units]
constexpr float kShadowDistance = 110;
constexpr float kScopeSlice = 30;
/// Casters this far beyond the slice towards the sun still throw their shadow into it.
constexpr float kCasterReach = 80;
/// Narrower than this, a view is a scope's. [degrees]
constexpr float kScopeFieldOfView = 15;

}  // namespace

// Finds how far away the thing in the middle of the view is, so a scope's shadows can be fitted
// around it. It starts from the far plane and keeps the nearest hit among the ground and the
// opaque items left by sort_visible().
float SceneRenderer::focus_distance(const RenderFrame& f) const {
    glm::mat4 to_world = glm::inverse(f.camera.view);
    glm::vec3 eye{to_world[3]};
    // The camera looks down its own negative z axis, so the third column of the inverse view
    // matrix points backwards.
    glm::vec3 dir = -glm::normalize(glm::vec3(to_world[2]));
    float best = f.camera.far_plane;
    // From an eye height of 1.7 with a slope of -0.01 the ground is met at 170. Level or upward
    // views never meet it, and the limit avoids dividing by almost zero.
    if (dir.y < -0.001f) best = std::min(best, eye.y / -dir.y);  // the ground at y = 0
    for (const Visible& v : opaque_) {
        if (v.radius > kScopeSlice) continue;  // the ground and the largest blocks
        glm::vec3 c{v.item->model[3]};
        glm::vec3 to = c - eye;
        // Splits the offset into a part along the view and a part across it. With an offset of
        // (0.3, 0, 50) looking along z, the item lies 50 ahead and 0.3 off the axis, so a radius
        // of 0.5 counts as hit. The distance kept is that of its centre, not its near side.
        float along = glm::dot(to, dir);
        if (along <= 0 || along >= best) continue;
        if (glm::length(to - dir * along) < v.radius) best = along;
    }
    return best;
}

// Decides whether the last map still serves, and records the answer for the next call, so it
// should be asked once for each map wanted.
bool SceneRenderer::reuse_shadow_map(const glm::mat4& light) {
    // A still view's sun map changes only where people move: the medium tier draws it every
    // other frame (a moved view, and so a moved map, draws it at once).
    ShadowDrawn& d = shadow_drawn_;
    bool close = true;  // within about half a texel of the map [map coordinates]
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) close = close && std::abs(d.light[i][j] - light[i][j]) < 1e-3f;
    // The map must come from the frame just before and must have been drawn then, not reused,
    // which gives the alternation. A second view in the same frame fails the frame test and draws
    // its own map.
    const bool reuse = tier_ == GraphicsTier::Medium && in_frame_ && !d.reused &&
                       d.frame + 1 == frame_number_ && close;
    d.reused = reuse;
    // On reuse the old matrix is kept, since it belongs to what the map really holds. Comparing
    // against it also means that a slow drift adds up until it forces a new map.
    if (!reuse) d.light = light;
    d.frame = in_frame_ ? frame_number_ : 0;
    return reuse;
}

// Returns the matrix from world space to map coordinates. An all-zero matrix means no shadows, and
// lit_program() and set_frame_uniforms() test for exactly that. It changes the framebuffer, so
// draw() binds its own again afterwards.
glm::mat4 SceneRenderer::draw_shadow_map(const RenderFrame& f, float aspect) {
    if (!shadow_.enabled() || f.lighting.intensity <= 0) return glm::mat4(0);
    const CameraView& c = f.camera;
    float from = c.near_plane, to = std::min(c.far_plane, kShadowDistance);
    // A scope sees things well beyond kShadowDistance. With its focus at 200 the map covers 170 to
    // 230, so its texels are spent around the target.
    if (c.fov_y < kScopeFieldOfView) {
        float d = focus_distance(f);
        from = std::max(c.near_plane, d - kScopeSlice);
        to = std::min(c.far_plane, d + kScopeSlice);
    }
    glm::mat4 light = shadow_.fit(c.view, c.fov_y, aspect, from, std::max(to, from + 1),
                                  f.lighting.direction, kCasterReach);
    // The matrix handed back is that of the kept map, not the one just fitted, so lookups match
    // what the map contains.
    if (reuse_shadow_map(light)) return ShadowPass::texture_matrix(shadow_drawn_.light);
    // The map spans twice the radius: a radius of 64 on 1024 texels makes a texel 0.125 units
    // wide.
    const float min_caster = 2 * shadow_.radius() / float(shadow_.size());  // a texel
    GLint loc_model = shadow_.begin(light);
    // Closed shapes cast from their faces turned away from the sun: half the fill of a software
    // renderer's dearest pass, and no acne on the lit side. Planes and quads cast from both.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CCW);  // the sun's view does not flip Z as the camera's does
    bool culling = true;
    GLuint bound_vao = 0;
    // Goes through all the frame's items and not opaque_, because something outside the camera's
    // view can still throw its shadow into it.
    for (const DrawItem& it : f.items) {
        if (it.unlit || it.color.a < 0.999f) continue;
        const Mesh& m = mesh_for(it);
        glm::vec3 centre{it.model[3]};
        float scale =
            std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                      glm::length(glm::vec3(it.model[2]))});
        float r = m.radius * scale;
        // The ground receives but casts on nothing: drawing it would only cost fill. Parts
        // smaller than a texel of the map would cast no visible shadow, only a draw call (a
        // software renderer's dearest item).
        if (r > shadow_.radius() || r < min_caster || !sphere_visible(light, centre, r)) continue;
        const Mesh& cast = mesh_for(it, r / min_caster);  // its radius in texels of the map
        const bool closed =
            it.mesh || (it.shape != Primitive::Plane && it.shape != Primitive::Quad);
        // Culling and vertex arrays are changed only when the next caster needs it, so runs of
        // like items cost no state calls.
        if (closed != culling) {
            closed ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            culling = closed;
        }
        if (cast.vao != bound_vao) {
            glBindVertexArray(cast.vao);
            bound_vao = cast.vao;
        }
        set_uniform(loc_model, it.model);
        glDrawElements(GL_TRIANGLES, cast.index_count, GL_UNSIGNED_INT, nullptr);
        ++stats_.shadow_casters;
    }
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    shadow_.end();
    return ShadowPass::texture_matrix(light);
}

// [SECTION] Items -----------------------------------------------------------------------------

namespace {

/// A software renderer draws nothing until it is flushed, and one large batch of draws costs it
/// more than a few smaller ones handed over as they come. [draws]
constexpr int kDrawsPerFlush = 48;

// A plain power of 2.2 stands in for the exact sRGB curve: 0.5 becomes about 0.22. Values outside
// 0 to 1 are clamped first.
glm::vec3 linear(const Color& c) {
    auto l = [](float v) { return std::pow(std::clamp(v, 0.0f, 1.0f), 2.2f); };
    return {l(c.r), l(c.g), l(c.b)};
}

}  // namespace

// set_frame_uniforms() and draw_items() both ask here with the same matrix, so uniforms go to the
// program that draws. The low tier comes first because its program does its own toning and takes
// no shadows.
const ShaderProgram& SceneRenderer::lit_program(const glm::mat4& shadow) const {
    if (tier_ == GraphicsTier::Low) return lit_low_;
    if (!shadow_.enabled() || shadow == glm::mat4(0)) return lit_;
    return tier_ == GraphicsTier::High ? lit_soft_ : lit_shadowed_;
}

// Sends what stays the same for every item of a view and makes the program current. It has to run
// again whenever another program has been used in between.
void SceneRenderer::set_frame_uniforms(const RenderFrame& f, const glm::mat4& view_proj,
                                       const glm::mat4& shadow) {
    const ShaderProgram& lit = lit_program(shadow);
    lit.use();
    set_uniform(lit.uniform("u_view_proj"), view_proj);
    glm::vec3 to_light = -f.lighting.direction;
    // A zero direction cannot be normalised. Left at zero it gives no diffuse light, and only the
    // ambient remains.
    if (glm::length(to_light) > 0) to_light = glm::normalize(to_light);
    set_uniform(lit.uniform("u_to_light"), to_light);
    set_uniform(lit.uniform("u_sun"), rgb(f.lighting.light_color) * f.lighting.intensity);
    set_uniform(lit.uniform("u_ambient_sky"), rgb(f.lighting.ambient));
    set_uniform(lit.uniform("u_ambient_ground"), rgb(f.lighting.ambient_ground));
    set_uniform(lit.uniform("u_camera"), f.camera.position);
    set_uniform(lit.uniform("u_fog_color"), rgb(f.fog.color));
    set_uniform(lit.uniform("u_shadow_matrix"), shadow);
    const bool shadows = shadow_.enabled() && shadow != glm::mat4(0);
    // Receivers are moved one and a half texels along their normal: with texels of 0.125 units
    // that is 0.1875. Too little brings back acne, and too much parts a shadow from its caster.
    float texel_world = 2 * shadow_.radius() / float(shadow_.size());
    set_uniform(lit.uniform("u_shadow_offset"), shadows ? texel_world * 1.5f : 0.0f);
    set_uniform(lit.uniform("u_texture"), 0);
    set_uniform(lit.uniform("u_shadow_map"), 1);
    // The shadow map stays on unit 1 for the whole view. Unit 0 is made active again because
    // draw_one() binds textures without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::draw_items(const RenderFrame& f, const glm::mat4& view_proj,
                               const glm::mat4& shadow, bool sky, float aspect,
                               float pixels_per_unit) {
    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so something lying exactly on the far plane still shows against a depth
    // cleared to 1.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view flips Z (the world's forward is +Z), which flips winding
    set_frame_uniforms(f, view_proj, shadow);
    const ShaderProgram& lit = lit_program(shadow);
    const GLint loc_model = lit.uniform("u_model");
    const GLint loc_normal = lit.uniform("u_normal_matrix");
    const GLint loc_color = lit.uniform("u_color");
    const GLint loc_emission = lit.uniform("u_emission");
    const GLint loc_uv = lit.uniform("u_uv_transform");
    const GLint loc_surface = lit.uniform("u_surface");
    const GLint loc_facade = lit.uniform("u_facade");
    const GLint loc_fog = lit.uniform("u_fog");
    const GLint loc_shading = lit.uniform("u_shading");
    const GLint loc_texel_linear = lit.uniform("u_texel_linear");
    const GLint loc_texel_stored = lit.uniform("u_texel_stored");
    const float exposure = std::max(f.lighting.exposure, 0.01f);

    GLuint bound_vao = 0;
    // An address that no texture has, so the first item binds in any case. Null would not do,
    // since it is a valid value here and means the white texture.
    const Texture* bound_texture = reinterpret_cast<const Texture*>(1);
    const float near_plane = std::max(f.camera.near_plane, 0.001f);
    auto draw_one = [&](const Visible& v, float centre_depth) {
        const DrawItem& it = *v.item;
        // Items without a fixed mesh choose one by their size at the nearest point. A radius of
        // 0.5 at depth 10 with 270 pixels per unit gives 0.5 * 270 / 9.5, about 14 pixels. The
        // near plane keeps the divisor above zero when the camera is inside the sphere.
        const Mesh& m = v.mesh ? *v.mesh
                               : mesh_for(it, v.radius * pixels_per_unit /
                                                  std::max(centre_depth - v.radius, near_plane));
        if (m.vao != bound_vao) {
            glBindVertexArray(m.vao);
            bound_vao = m.vao;
        }
        // A surface takes precedence over the item's own texture.
        const Texture* tex =
            it.surface != Surface::None ? &surface_texture(it.surface) : it.texture;
        if (tex != bound_texture) {
            glBindTexture(GL_TEXTURE_2D, texture_id(tex));
            bound_texture = tex;
            // Just the per-vertex tone program has these uniforms. The lookup must follow
            // texture_id(), which fills in the means at upload. Textures that fell back to white
            // have no entry, and 1 is white's mean.
            if (loc_texel_linear >= 0) {
                auto g = textures_.find({tex, true});
                const bool known = tex && g != textures_.end();
                set_uniform(loc_texel_linear, known ? g->second.linear_mean : glm::vec3(1));
                set_uniform(loc_texel_stored, known ? g->second.stored_mean : glm::vec3(1));
            }
        }
        SurfaceMapping map = surface_mapping(it.surface);
        float water = it.surface == Surface::Water ? f.time : 0.0f;
        set_uniform(loc_model, it.model);
        // The inverse transpose keeps normals at right angles to a surface that is scaled
        // unevenly; the model matrix alone would tilt them.
        set_uniform(loc_normal, glm::mat3(glm::transpose(glm::inverse(it.model))));
        // Lit colours are decoded for the light sums, whereas unlit ones are display colours
        // already and go through as they are.
        glm::vec3 col = it.unlit ? rgb(it.color) : linear(it.color);
        set_uniform(loc_color, glm::vec4(col, it.color.a));
        set_uniform(loc_emission, rgb(it.emission));
        set_uniform(loc_uv, glm::vec4(it.texture_scale, it.texture_offset.x, -it.texture_offset.y));
        // A tile of 0 tells the vertex shader to use the mesh's own texture coordinates instead of
        // the world's.
        set_uniform(loc_surface, glm::vec4(it.surface != Surface::None ? map.tile : 0.0f,
                                           map.storey, map.facade ? 1.f : 0.f, water));
        set_uniform(loc_facade, map.facade ? 1.f : 0.f);
        set_uniform(loc_fog, glm::vec4(f.fog.start, f.fog.end, f.fog.enabled ? 1.f : 0.f,
                                       it.unlit ? 1.f : 0.f));
        set_uniform(loc_shading,
                    glm::vec4(exposure, 0.0f, 1.0f / float(shadow_.size()), it.unlit ? 1.f : 0.f));
        glDrawElements(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr);
        // A software renderer starts on the draws it has while the rest are handed over.
        if (++stats_.drawn % kDrawsPerFlush == 0) glFlush();
        stats_.triangles += m.index_count / 3;
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The stored depth had the radius taken off for sorting, so adding it back gives the centre
    // that draw_one() expects.
    for (auto& v : opaque_) draw_one(v, v.depth + v.radius);  // by its nearest point
    if (sky) {
        // After the opaque shapes, at the far plane: only the pixels nothing covers are shaded.
        sky_.draw(f, projection(f.camera, aspect));
        // The sky draws with its own state, so the program and its uniforms are set again and the
        // remembered vertex array and texture are forgotten. Without this the next item could skip
        // a bind that it needs.
        set_frame_uniforms(f, view_proj, shadow);
        glEnable(GL_CULL_FACE);
        bound_vao = 0;
        bound_texture = reinterpret_cast<const Texture*>(1);
    }
    if (!blended_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through items are hidden by opaque ones but write no depth, so one cannot cut out
        // another behind it. The mask goes back on afterwards because later clears depend on it.
        glDepthMask(GL_FALSE);
        for (auto& v : blended_) draw_one(v, v.depth);  // by its centre
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// [SECTION] Screen fog ------------------------------------------------------------------------

void SceneRenderer::ensure_offscreen(glm::ivec2 size) {
    // Storage is made anew only when the size changes, so views of alternating sizes would
    // allocate on every draw. On this early return nothing gets bound, which is why draw() binds
    // fbo_ itself.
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
    // Depth goes into a texture and not a renderbuffer because the fog pass samples it. Its
    // nearest filter avoids blending depths across an edge, which would give a distance where
    // nothing is.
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

// Expects the final target and viewport to be set already, and covers that viewport with the
// fogged picture from fbo_.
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
    // The near plane has to be limited just as in projection(), or the depths would turn back into
    // wrong distances.
    set_uniform(fog_pass_.uniform("u_params"),
                glm::vec4(std::max(f.camera.near_plane, 0.001f), f.camera.far_plane,
                          f.screen_fog.start, f.screen_fog.end));
    glBindVertexArray(fullscreen_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Other code here expects unit 0 to be the active one.
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::draw_scope_mask(glm::vec2 centre, float radius, glm::ivec2 size) {
    // While the view is offscreen the rim waits for end_frame(), and if this is called more than
    // once in a frame the last mask wins. Otherwise it is drawn at once.
    if (in_frame_ && post_.offscreen())
        scope_mask_ = ScopeMask{centre, radius, size};
    else
        eyepiece_.draw_rim(centre, radius, size);
}

// [SECTION] Textures and culling --------------------------------------------------------------

GLuint SceneRenderer::texture_id(const Texture* t, bool repeat) {
    // Null, or fewer bytes than width times height times 4, gives the white texture, so
    // glTexImage2D() cannot read past the end of the pixels. The product is taken in size_t so
    // that large sizes do not overflow an int.
    if (!t || t->pixels.size() < size_t(t->width) * size_t(t->height) * 4) return white_texture_;
    // The same picture can exist twice, since repeat decides both the format and the wrapping:
    // sRGB and repeating, or plain and clamped.
    GpuTexture& g = textures_[{t, repeat}];
    // A changed revision uploads again under the same GL name. Editing pixels without changing the
    // revision has no effect on screen.
    if (g.id && g.revision == t->revision) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, repeat ? GL_SRGB8_ALPHA8 : GL_RGBA8, t->width, t->height, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
    // The minifying filter below reads mipmaps, so they must be rebuilt after each upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The low tier's shader curves the light per vertex and multiplies the stored texel by it.
    if (repeat && raw_texels_ && tier_ == GraphicsTier::Low)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    // Plain textures keep no means, as draw_items() looks up the repeating entry.
    if (repeat) texel_means(*t, g);
    g.revision = t->revision;
    return g.id;
}

// Averages the picture twice, once decoded and once as stored. The two differ: half black and half
// 128 gives about 0.11 decoded and 0.25 stored. The low tier's vertex shader curves the light on
// the first and divides by the second.
void SceneRenderer::texel_means(const Texture& t, GpuTexture& g) {
    // Built once, on the first call, so each texel costs a lookup and not a pow(). It uses the
    // exact sRGB curve, the same as the sampler's decode: 128 becomes about 0.216.
    static const std::array<float, 256> to_linear = [] {
        std::array<float, 256> l{};
        for (int i = 0; i < 256; ++i) {
            const float c = float(i) / 255;
            l[size_t(i)] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return l;
    }();
    // Summed in double, because a float would lose small terms over a picture of millions of
    // texels. Alpha is ignored, so transparent texels weigh as much as the rest.
    glm::dvec3 lin(0), stored(0);
    const size_t n = size_t(t.width) * size_t(t.height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &t.pixels[i * 4];
        lin += glm::dvec3(to_linear[p[0]], to_linear[p[1]], to_linear[p[2]]);
        stored += glm::dvec3(p[0], p[1], p[2]) / 255.0;
    }
    g.linear_mean = n ? glm::vec3(lin / double(n)) : glm::vec3(1);
    g.stored_mean = n ? glm::vec3(stored / double(n)) : glm::vec3(1);
}

// The entries go by the texture's address and revision, so they must be dropped when textures go
// away and their addresses may be used again. Any texture still in use is uploaded again at its
// next draw.
void SceneRenderer::forget_textures() {
    for (auto& [_, g] : textures_) glDeleteTextures(1, &g.id);
    textures_.clear();
}

// Says false only when the sphere lies wholly behind one plane, so it never drops something
// visible, though it may keep a sphere just outside a corner. It serves the camera's matrix and
// the sun's alike.
bool SceneRenderer::sphere_visible(const glm::mat4& m, glm::vec3 c, float r) {
    // Gribb-Hartmann planes from the rows of the view-projection matrix.
    glm::vec4 row[4];
    // glm stores columns, so m[0][i] to m[3][i] together make up row i.
    for (int i = 0; i < 4; ++i) row[i] = {m[0][i], m[1][i], m[2][i], m[3][i]};
    const glm::vec4 planes[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                 row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (const glm::vec4& p : planes) {
        // The planes are not of unit length, so dividing by it turns the result into a distance in
        // world units: -2 with a radius of 1.5 is outside, -1 still touches. A plane with no
        // direction cannot cull anything and is skipped.
        float len = glm::length(glm::vec3(p));
        if (len <= 0) continue;
        if ((glm::dot(glm::vec3(p), c) + p.w) / len < -r) return false;
    }
    return true;
}

}  // namespace ls::gfx
