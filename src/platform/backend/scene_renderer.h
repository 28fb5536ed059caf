// Draws a RenderFrame with OpenGL: the sun's shadow map, lit and fogged primitives (opaque front
// to back, then the sky behind them, then the transparent ones back to front), view culling, the
// scope's eyepiece, the optional screen-space fog pass, and the anti-aliasing of the whole view.
// Light is worked out in linear space, tone mapped (filmic) and written as sRGB; fog is applied
// after, in display colours, so it matches the sky's horizon exactly.
// Needs a current GL 3.3 core or GLES 3.0 context for its whole life.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/eyepiece_pass.h"
#include "platform/backend/gl.h"
#include "platform/backend/mesh_lod.h"
#include "platform/backend/post_pass.h"
#include "platform/backend/render_frame.h"
#include "platform/backend/shader.h"
#include "platform/backend/shadow_pass.h"
#include "platform/backend/sky_pass.h"

namespace ls::gfx {

class SceneRenderer {
  public:
    /// Compiles the shaders and uploads the primitive meshes; throws std::runtime_error.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Sets what the picture may cost (shadow map size and filtering, anti-aliasing).
    /// [default: Low]
    void set_tier(GraphicsTier tier);
    GraphicsTier tier() const { return tier_; }
    /// The anti-aliasing of the High tier. [default: FXAA]
    void set_anti_aliasing(AntiAliasing mode) { anti_aliasing_ = mode; }

    /// The share of the window's width and height the 3D view is drawn at on `tier` (the rest
    /// is filtered up: a software renderer pays per pixel).
    static float render_scale(GraphicsTier tier);

    /// Starts a frame of `target_size` pixels: binds the anti-aliasing target at the High tier,
    /// the smaller target of the tier's render scale below 1 (otherwise framebuffer 0). Draw the
    /// camera passes and the scope mask after this.
    void begin_frame(glm::ivec2 target_size);
    /// Writes the anti-aliased or scaled view to framebuffer 0 (within the eyepiece's square when
    /// one was drawn), then a scope mask asked for in the frame at full resolution, and leaves
    /// framebuffer 0 bound for the UI.
    void end_frame();
    /// Between begin_frame and end_frame: whether the view goes to a target of its own (nothing
    /// is drawn into the window until end_frame).
    bool drawing_offscreen() const { return in_frame_ && post_.offscreen(); }

    /// Draws `frame` into the bound framebuffer of `target_size` pixels (its viewport part).
    /// Within a frame of that size, into the frame's own target at the tier's render scale (the
    /// eyepiece given in window pixels).
    void draw(const RenderFrame& frame, glm::ivec2 target_size);
    /// What the last draw() did.
    const RenderStats& stats() const { return stats_; }
    /// The scope's soft inner shadow and black edge over the circle drawn with a frame's eyepiece
    /// (outside it the eyepiece pass left the target black). `centre` and `radius` are in pixels
    /// of the bound framebuffer, origin top-left. Within a frame drawn offscreen it is drawn by
    /// end_frame(), over the finished view.
    void draw_scope_mask(glm::vec2 centre, float radius, glm::ivec2 target_size);

    /// Drops uploaded textures (call when the assets that owned them may be gone).
    void forget_textures();
    /// The GL texture of `t`, uploaded (again) when new or changed; a white texel for null.
    /// `repeat`: tiles and holds sRGB albedo (meshes); otherwise clamped at the edges and read
    /// as stored (UI sprites).
    GLuint texture_id(const Texture* t, bool repeat = true);

    /// The projection used for `camera` at `aspect` (width / height).
    static glm::mat4 projection(const CameraView& camera, float aspect);
    /// Whether a sphere (world centre and radius) is at least partly inside the view.
    static bool sphere_visible(const glm::mat4& view_proj, glm::vec3 centre, float radius);

  private:
    struct Mesh;
    struct Visible {
        const DrawItem* item;
        float depth;       // along the view: nearest point (opaque) or centre (blended)
        float radius;      // of the bounding sphere, scaled [world units]
        const Mesh* mesh;  // a shape's, found while culling; a model's depends on its size drawn
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei index_count = 0;
        float radius = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint64_t revision = 0;
        glm::vec3 linear_mean{1}, stored_mean{1};  // of its albedo (mesh textures)
    };
    /// The texture's mean albedo, linear and as stored: the low tier's shader is exact there.
    static void texel_means(const Texture& t, GpuTexture& g);
    static Mesh upload(const MeshData& data);
    static void release(Mesh& m);
    /// The mesh of an item; capsules get one made for their stretch, so their caps stay round.
    /// A model `pixels` in radius on the target gets its coarse copy for that size; a curved
    /// shape or a plane below kCoarseShapePixels its coarse form.
    const Mesh& mesh_for(const DrawItem& item, float pixels = INFINITY);
    static bool has_coarse_form(Primitive shape);
    /// The items inside the view, opaque ones front to back, blended ones back to front.
    void sort_visible(const RenderFrame& f, const glm::mat4& view_proj);
    /// Whether the map drawn last frame (with shadow_drawn_.light) may stand for this frame's,
    /// fitted to `light`.
    bool reuse_shadow_map(const glm::mat4& light);
    /// Renders the shadow map for the pass; returns world to map coordinates.
    glm::mat4 draw_shadow_map(const RenderFrame& f, float aspect);
    /// How far along the view the scope looks: the nearest thing its centre line meets.
    float focus_distance(const RenderFrame& f) const;
    /// Opaque items, then the sky when asked, then the transparent items.
    /// `pixels_per_unit`: the target's pixels per world unit across the view at distance 1.
    void draw_items(const RenderFrame& f, const glm::mat4& view_proj, const glm::mat4& shadow,
                    bool sky, float aspect, float pixels_per_unit);
    void set_frame_uniforms(const RenderFrame& f, const glm::mat4& view_proj,
                            const glm::mat4& shadow);
    void draw_screen_fog(const RenderFrame& f, glm::ivec2 size, float aspect);
    void ensure_offscreen(glm::ivec2 size);

    /// The lit program for a pass: without shadows, or with one or four shadow taps.
    const ShaderProgram& lit_program(const glm::mat4& shadow) const;

    /// Decides whether the low tier's sampler can skip the sRGB decode (before lit_low_ builds).
    static bool raw_texels_supported();
    /// Points the sRGB decode of every mesh texture at the tier's shader.
    void set_texel_decode();

    bool raw_texels_ = raw_texels_supported();
    ShaderProgram lit_, lit_shadowed_, lit_soft_, lit_low_, fog_pass_;
    EyepiecePass eyepiece_;
    SkyPass sky_;
    ShadowPass shadow_;
    PostPass post_;
    GraphicsTier tier_ = GraphicsTier::Low;
    AntiAliasing anti_aliasing_ = AntiAliasing::Fxaa;
    struct ScopeMask {
        glm::vec2 centre{0};
        float radius = 0;
        glm::ivec2 size{0};
    };
    glm::ivec2 frame_size_{0};    // the window's
    glm::ivec2 view_size_{0};     // the 3D view's target, at the render scale
    bool in_frame_ = false;       // between begin_frame() and end_frame()
    glm::ivec4 frame_region_{0};  // what end_frame() writes: the view, or the eyepiece's square
    std::optional<ScopeMask> scope_mask_;
    uint64_t frame_number_ = 0;  // counts begin_frame()
    struct ShadowDrawn {
        glm::mat4 light{0};
        uint64_t frame = 0;
        bool reused = false;  // the frame after it drew nothing new
    } shadow_drawn_;
    std::array<Mesh, size_t(Primitive::Count)> meshes_{};
    std::map<int, Mesh> capsules_;  // by stretch, in quarter steps
    std::array<Mesh, size_t(Primitive::Count)> coarse_meshes_;
    std::map<int, Mesh> coarse_capsules_;
    std::map<const ModelMesh*, Mesh> models_;  // uploaded on first draw
    /// Coarse copies, on first need, by model and whether its texture coordinates paint it.
    std::array<std::map<std::pair<const ModelMesh*, bool>, Mesh>, std::size(kLodLevels)>
        model_lods_;
    std::vector<Visible> opaque_, blended_;
    GLuint fullscreen_vao_ = 0;
    GLuint white_texture_ = 0;
    std::map<std::pair<const Texture*, bool>, GpuTexture> textures_;
    GLuint fbo_ = 0, fbo_color_ = 0, fbo_depth_ = 0;
    glm::ivec2 fbo_size_{0};
    RenderStats stats_;
};

}  // namespace ls::gfx
