// Draws a RenderFrame with OpenGL: the sky, lit and fogged primitives (opaque first, then the
// transparent ones back to front), view culling, and the optional screen-space fog pass.
// Needs a current GL 3.3 core or GLES 3.0 context for its whole life.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/eyepiece_pass.h"
#include "platform/backend/gl.h"
#include "platform/backend/render_frame.h"
#include "platform/backend/shader.h"

namespace ls::gfx {

class SceneRenderer {
  public:
    /// Compiles the shaders and uploads the primitive meshes; throws std::runtime_error.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws `frame` into the bound framebuffer of `target_size` pixels (its viewport part).
    void draw(const RenderFrame& frame, glm::ivec2 target_size);
    /// What the last draw() did.
    const RenderStats& stats() const { return stats_; }
    /// The scope's soft inner shadow and black edge over the circle drawn with a frame's eyepiece
    /// (outside it the eyepiece pass left the target black). `centre` and `radius` are in pixels
    /// of the bound framebuffer, origin top-left.
    void draw_scope_mask(glm::vec2 centre, float radius, glm::ivec2 target_size);

    /// Drops uploaded textures (call when the assets that owned them may be gone).
    void forget_textures();
    /// The GL texture of `t`, uploaded (again) when new or changed; a white texel for null.
    /// `repeat`: tiles (meshes); otherwise clamped at the edges (UI sprites).
    GLuint texture_id(const Texture* t, bool repeat = true);

    /// The projection used for `camera` at `aspect` (width / height).
    static glm::mat4 projection(const CameraView& camera, float aspect);
    /// Whether a sphere (world centre and radius) is at least partly inside the view.
    static bool sphere_visible(const glm::mat4& view_proj, glm::vec3 centre, float radius);

  private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei index_count = 0;
        float radius = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint64_t revision = 0;
    };
    static Mesh upload(const MeshData& data);
    static void release(Mesh& m);
    /// The mesh of an item; capsules get one made for their stretch, so their caps stay round.
    const Mesh& mesh_for(const DrawItem& item);
    void draw_sky(const RenderFrame& f);
    void ensure_default_sky(const Sky& sky);
    /// Samples the sky's picture at each dome vertex when the sky changed.
    void refresh_sky_colors(const Sky& sky);
    /// Opaque items, then the sky when asked, then the transparent items.
    void draw_items(const RenderFrame& f, const glm::mat4& view_proj, bool sky);
    void draw_screen_fog(const RenderFrame& f, glm::ivec2 size, float aspect);
    void ensure_offscreen(glm::ivec2 size);

    ShaderProgram lit_, sky_, fog_pass_;
    EyepiecePass eyepiece_;
    std::array<Mesh, size_t(Primitive::Count)> meshes_{};
    std::map<int, Mesh> capsules_;  // by stretch, in quarter steps
    Mesh sky_mesh_;
    std::vector<glm::vec2> sky_uv_;  // the dome's texture coordinates, by vertex
    GLuint sky_colors_ = 0;          // the dome's colours, by vertex
    struct SkyKey {
        const uint8_t* pixels = nullptr;
        uint64_t revision = 0;
        glm::vec3 tint{0};
    } sky_key_;
    std::vector<uint8_t> default_sky_;  // the gradient picture, 256 x 128 RGBA
    uint64_t default_sky_key_ = 0;
    float viewport_aspect_ = 1;
    GLuint fullscreen_vao_ = 0;
    GLuint white_texture_ = 0;
    std::map<std::pair<const Texture*, bool>, GpuTexture> textures_;
    GLuint fbo_ = 0, fbo_color_ = 0, fbo_depth_ = 0;
    glm::ivec2 fbo_size_{0};
    RenderStats stats_;
};

}  // namespace ls::gfx
