// Index of this file:
// [SECTION] Cameras
// [SECTION] Models
// [SECTION] Shadows
// [SECTION] Particles and bullets
// [SECTION] Frame
#include "client/scene_view.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "fx/ShotTracer.h"
#include "platform/physics/physics.h"
#include "platform/prefetch.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/texture.h"
#include "platform/world.h"

namespace ls {

namespace {

// [SECTION] Cameras ---------------------------------------------------------------------------

gfx::CameraView default_view() {
    gfx::CameraView v;
    v.position = {0, 1, -10};
    v.view = gfx::view_from_pose(v.position, glm::quat(1, 0, 0, 0));
    v.background = {0.08f, 0.09f, 0.11f, 1};
    return v;
}

glm::quat shake_turn(const glm::vec3& d) {
    return glm::quat(glm::radians(glm::vec3(-d.y, d.x, d.z)));
}

CameraPass pass_of(const Camera& c, const ViewEffects& e, bool viewing, const RenderSettings& rs) {
    CameraPass p;
    const Transform& t = c.transform();
    glm::quat rotation = t.rotation();
    if (viewing) rotation = rotation * shake_turn(e.shake);
    p.camera.position = t.position();
    p.camera.view = gfx::view_from_pose(p.camera.position, rotation);
    p.camera.fov_y = viewing && e.field_of_view > 0 ? e.field_of_view : c.field_of_view;
    p.camera.near_plane = c.near_clip;
    p.camera.far_plane = c.far_clip;
    p.camera.background = c.clear_color;
    p.camera.clear = c.clear == CameraClear::DepthOnly ? gfx::CameraView::Clear::Depth
                                                       : gfx::CameraView::Clear::Color;
    p.sky = c.clear == CameraClear::Sky;
    if (const Material* m = c.post_material.get(); m && m->shader == "Fog") {
        p.screen_fog.enabled = true;
        p.screen_fog.color = m->get_color("_FogColor", m->color);
        p.screen_fog.start = m->get_float("_FogStart", rs.fog ? rs.fog_start : 10);
        p.screen_fog.end = m->get_float("_FogEnd", rs.fog ? rs.fog_end : 150);
    }
    return p;
}

std::vector<CameraPass> camera_passes(World& w, const ViewEffects& e, const RenderSettings& rs) {
    std::vector<CameraPass> out;
    if (e.scope_camera)
        if (Camera* c = e.scope_camera->get_component<Camera>()) {
            out.push_back(pass_of(*c, e, true, rs));
            out.back().camera.clear = gfx::CameraView::Clear::Color;
            return out;
        }
    std::vector<Camera*> cams;
    for (Camera* c : w.registry<Camera>().items())
        if (c->is_active_and_enabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A camera that clears the whole image hides every camera drawn before it.
    size_t first = 0;
    for (size_t i = 0; i < cams.size(); ++i)
        if (cams[i]->clear != CameraClear::DepthOnly) first = i;
    for (size_t i = first; i < cams.size(); ++i)
        out.push_back(pass_of(*cams[i], e, i + 1 == cams.size(), rs));
    if (!out.empty()) out.front().camera.clear = gfx::CameraView::Clear::Color;
    return out;
}

// [SECTION] Models ----------------------------------------------------------------------------

gfx::Primitive primitive_of(PrimitiveMesh m) {
    switch (m) {
        case PrimitiveMesh::Box:
            return gfx::Primitive::Box;
        case PrimitiveMesh::Sphere:
            return gfx::Primitive::Sphere;
        case PrimitiveMesh::Capsule:
            return gfx::Primitive::Capsule;
        case PrimitiveMesh::Cylinder:
            return gfx::Primitive::Cylinder;
        case PrimitiveMesh::Plane:
            return gfx::Primitive::Plane;
        case PrimitiveMesh::Quad:
            return gfx::Primitive::Quad;
    }
    return gfx::Primitive::Box;
}

/// The look of a surface from its material; false for materials that are not drawn on meshes.
bool apply_material(const Material* m, gfx::DrawItem& d) {
    if (!m) return true;  // no material: plain white, lit
    const std::string& s = m->shader;
    if (s == "Skybox" || s == "Fog") return false;
    d.color = m->color;
    const bool blended = s == "Transparent" || s == "Particle";
    if (!blended) d.color.a = 1;  // only blending shaders honour the alpha
    d.unlit = s == "Unlit" || s == "Particle";
    d.texture = m->main_texture.get();
    d.texture_offset = m->main_texture_offset;
    d.texture_scale = m->main_texture_scale;
    d.surface = gfx::Surface(int(m->surface));  // the same names in the same order
    if (m->emission) d.emission = m->get_color("_EmissionColor", Color::black());
    return d.color.a > 0.002f;
}

glm::mat4 mesh_matrix(const glm::mat4& at, glm::vec3 offset, glm::vec3 size) {
    return glm::scale(glm::translate(at, offset), size);
}

/// The look of the material the last renderer drew with: a run of renderers that share one (an
/// actor's parts) reads it once. Kept for one frame, while nothing changes the materials.
struct LastLook {
    const Material* material = nullptr;
    bool known = false;
    bool drawn = false;
    gfx::DrawItem look;
};

/// What every part a renderer draws shares: its shape and look; false when it draws nothing.
bool renderer_look(const Renderer& r, gfx::DrawItem& d, LastLook& last) {
    const Material* m = r.shared_material(0);
    if (!last.known || last.material != m) {
        last.look = {};
        last.drawn = apply_material(m, last.look);
        last.material = m;
        last.known = true;
    }
    d = last.look;
    d.shape = primitive_of(r.mesh);
    d.mesh = r.model.mesh;
    return last.drawn;
}

void add_models(World& w, std::vector<gfx::DrawItem>& out) {
    gfx::DrawItem d;
    LastLook last;
    const std::vector<MeshRenderer*>& meshes = w.registry<MeshRenderer>().items();
    for (size_t i = 0; i < meshes.size(); ++i) {
        prefetch_components(meshes, i);
        MeshRenderer* r = meshes[i];
        if (!r->enabled() || !renderer_look(*r, d, last)) continue;
        d.model = mesh_matrix(r->transform().local_to_world(), r->offset, r->size);
        out.push_back(d);
    }
    for (SkinnedMeshRenderer* r : w.registry<SkinnedMeshRenderer>().items()) {
        // The look once for all its bones: only where each is drawn differs.
        if (!r->enabled() || !renderer_look(*r, d, last)) continue;
        if (r->bones.empty()) {
            d.model = mesh_matrix(r->transform().local_to_world(), r->offset, r->size);
            out.push_back(d);
            continue;
        }
        for (size_t i = 0; i < r->bones.size(); ++i)
            if (SceneObject* bone = r->bones[i].get(); bone && bone->active_in_hierarchy()) {
                d.model =
                    mesh_matrix(bone->transform().local_to_world(), r->offset, r->bone_size(i));
                out.push_back(d);
            }
    }
}

void add_lighting(World& w, const RenderSettings& rs, gfx::RenderFrame& f) {
    f.lighting.ambient = rs.has_hemisphere ? rs.ambient_sky : rs.ambient;
    f.lighting.ambient_ground = rs.has_hemisphere ? rs.ambient_ground : rs.ambient;
    if (rs.has_sun) {
        // The environment's sun outranks the scene's own directional light.
        f.lighting.direction = rs.sun.direction;
        f.lighting.light_color = rs.sun.color;
        f.lighting.intensity = rs.sun.intensity;
    } else {
        for (Light* l : w.registry<Light>().items())
            if (l->enabled() && l->kind == LightKind::Directional) {
                f.lighting.direction = l->transform().forward();
                f.lighting.light_color = l->color;
                f.lighting.intensity = l->intensity;
                break;
            }
    }
    f.fog = {rs.fog, rs.fog_start, rs.fog_end, rs.fog_color};
    if (const Material* sky = rs.sky.get()) {
        f.sky.texture = sky->main_texture.get();
        f.sky.tint = sky->color;
        f.sky.rotation = sky->get_float("_Rotation", 0);
        f.sky.exposure = sky->get_float("_Exposure", 1);
    }
    if (rs.has_sky_colors) {
        f.sky.texture = nullptr;
        f.sky.zenith = rs.sky_zenith;
        f.sky.horizon = rs.sky_horizon;
        const Color& below = rs.fog ? rs.fog_color : rs.ambient_ground;
        f.sky.ground = {below.r * 0.85f, below.g * 0.85f, below.b * 0.85f, 1};
    }
}

// [SECTION] Shadows ---------------------------------------------------------------------------

/// White with an alpha that falls off smoothly from the centre: the shape of every blob shadow.
const Texture& soft_disc() {
    static const Texture disc = [] {
        Texture t;
        t.width = t.height = 64;
        t.pixels.resize(size_t(t.width) * size_t(t.height) * 4);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                float dx = (float(x) + 0.5f) / float(t.width) * 2 - 1;
                float dy = (float(y) + 0.5f) / float(t.height) * 2 - 1;
                float r = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
                float a = 1 - r * r * (3 - 2 * r);  // smoothstep down to the rim
                uint8_t* px = &t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = uint8_t(std::lround(a * 255));
            }
        t.revision = 1;
        return t;
    }();
    return disc;
}

/// Fraction of a lit shape's colour left after the linear fog at `distance`.
float fog_visibility(const gfx::Fog& fog, float distance) {
    if (!fog.enabled) return 1;
    return std::clamp((fog.end - distance) / std::max(fog.end - fog.start, 0.001f), 0.0f, 1.0f);
}

/// Beyond this from the eye a moving actor's ground is looked for again only every few frames;
/// in between it is taken from the plane last found, which is exact on flat ground. [world units]
constexpr float kFarShadow = 40;
constexpr int kFarShadowFrames = 4;
/// A far actor that moved further than this from its last ray casts a new one. [world units]
constexpr float kFarShadowDrift = 1;

void cast_ground(PhysicsSystem& physics, BlobShadow& s, glm::vec3 at) {
    RayHit hit;  // the first ground below, past the actor's own limbs and body
    BlobShadow::Ground& g = s.ground;
    g.hit = physics.raycast(at + glm::vec3(0, 0.2f, 0), {0, -1, 0}, &hit, s.fade_height + 0.2f,
                            kDefaultRaycastLayers, false, &s.object());
    g.from = at;
    g.point = hit.point;
    g.normal = glm::normalize(hit.normal);
    g.frames = 0;
    g.known = true;
}

/// Whether a far actor's ground may still be taken from the plane of its last ray (counts the
/// frame when so).
bool stays_on_plane(BlobShadow::Ground& g, glm::vec3 at, float eye_distance) {
    glm::vec2 drift{at.x - g.from.x, at.z - g.from.z};
    return g.hit && g.normal.y > 0.5f && eye_distance > kFarShadow &&
           glm::dot(drift, drift) < kFarShadowDrift * kFarShadowDrift &&
           ++g.frames < kFarShadowFrames;
}

/// The ground under `at` into `point` and `normal`: the last ray's while the actor stands still,
/// its plane under a far actor for a few frames, else a new ray's.
bool ground_under(PhysicsSystem& physics, BlobShadow& s, glm::vec3 at, float eye_distance,
                  int stagger, glm::vec3& point, glm::vec3& normal) {
    BlobShadow::Ground& g = s.ground;
    const bool first = !g.known;
    if (first || (g.from != at && !stays_on_plane(g, at, eye_distance))) {
        cast_ground(physics, s, at);
        if (first) g.frames = stagger;  // far ones spread their rays over the frames
    }
    normal = g.normal;
    point = g.point;
    if (g.from == at) return g.hit;
    point = {at.x, 0, at.z};
    point.y = g.point.y -
              (g.normal.x * (at.x - g.point.x) + g.normal.z * (at.z - g.point.z)) / g.normal.y;
    return point.y < at.y + 0.2f && at.y - point.y < s.fade_height;
}

void add_shadows(World& w, const gfx::RenderFrame& frame, std::vector<gfx::DrawItem>& out) {
    PhysicsSystem* physics = physics_of(w);
    if (!physics) return;
    int stagger = 0;
    const std::vector<BlobShadow*>& shadows = w.registry<BlobShadow>().items();
    for (size_t i = 0; i < shadows.size(); ++i) {
        prefetch_components(shadows, i);
        BlobShadow* s = shadows[i];
        SceneObject& anchor = s->anchor();
        if (!s->enabled() || !anchor.active_in_hierarchy()) continue;
        glm::vec3 at = anchor.transform().position();
        glm::vec3 ground, n;
        if (!ground_under(*physics, *s, at, glm::distance(at, frame.camera.position),
                          stagger++ % kFarShadowFrames, ground, n))
            continue;
        float opacity = s->opacity_at(at.y - ground.y) *
                        fog_visibility(frame.fog, glm::distance(ground, frame.camera.position));
        if (opacity <= 0.01f) continue;
        glm::vec3 forward = s->transform().forward();
        float yaw = std::atan2(forward.x, forward.z);
        gfx::DrawItem d;
        d.shape = gfx::Primitive::Plane;
        // A few centimetres up, so the patch does not flicker through the ground it lies on.
        d.model = glm::translate(glm::mat4(1), ground + n * 0.03f) *
                  glm::mat4_cast(glm::rotation(glm::vec3(0, 1, 0), n)) *
                  glm::rotate(glm::mat4(1), yaw, glm::vec3(0, 1, 0)) *
                  glm::scale(glm::mat4(1), {s->size.x, 1, s->size.y});
        d.color = {0, 0, 0, opacity};
        d.texture = &soft_disc();
        d.unlit = true;
        out.push_back(d);
    }
}

// [SECTION] Particles and bullets -------------------------------------------------------------

void add_particles(World& w, const glm::quat& facing, std::vector<gfx::DrawItem>& out) {
    glm::mat4 turn = glm::mat4_cast(facing);
    for (ParticleEffect* e : w.registry<ParticleEffect>().items()) {
        if (!e->enabled()) continue;
        for (const Particle& p : e->particles()) {
            if (p.color.a <= 0.01f || p.size <= 0) continue;
            gfx::DrawItem d;
            d.shape = gfx::Primitive::Quad;
            d.model =
                glm::scale(glm::translate(glm::mat4(1), p.position) * turn, glm::vec3(p.size));
            d.color = p.color;
            d.emission = {p.color.r * 0.5f, p.color.g * 0.5f, p.color.b * 0.5f, 1};
            d.unlit = true;
            out.push_back(d);
        }
    }
}

/// Each shot's streak as thin ribbons turned to the eye, about two pixels wide at any distance
/// and zoom (a fixed width would fill the scope near the muzzle and vanish far off). Through the
/// scope they leave from under the eye, where the raised rifle's muzzle is.
void add_tracers(World& world, const gfx::CameraView& eye, bool through_scope,
                 std::vector<gfx::DrawItem>& out) {
    const double now = world.time().time();
    const float pixel = 2 * std::tan(glm::radians(eye.fov_y) * 0.5f) / 720.0f;
    for (ShotTracer* t : world.registry<ShotTracer>().items()) {
        if (!t->enabled()) continue;
        for (const TracerPiece& p : t->pieces(now, through_scope)) {
            glm::vec3 span = p.to - p.from, mid = (p.from + p.to) * 0.5f;
            float l = glm::length(span);
            glm::vec3 to_eye = eye.position - mid;
            float d = glm::length(to_eye);
            if (l < 1e-3f || d < 0.05f) continue;
            glm::vec3 side = glm::cross(span / l, to_eye / d);
            if (glm::length(side) < 1e-3f) continue;  // end on: nothing to see
            side = glm::normalize(side);
            float width = std::max(0.004f, 2.0f * pixel * d);
            gfx::DrawItem item;
            item.shape = gfx::Primitive::Quad;
            item.model = glm::mat4(glm::vec4(span, 0), glm::vec4(side * width, 0),
                                   glm::vec4(glm::cross(span / l, side), 0), glm::vec4(mid, 1));
            item.color = {1.0f, 0.92f, 0.7f, 0.45f * p.alpha};
            item.emission = {0.5f, 0.42f, 0.25f, 1};
            item.unlit = true;
            out.push_back(item);
        }
    }
}

}  // namespace

// [SECTION] Frame -----------------------------------------------------------------------------

void build_scene_frame(World& world, const ViewEffects& effects, SceneFrame& s) {
    std::vector<gfx::DrawItem> items = std::move(s.frame.items);
    items.clear();  // its room is kept for this frame's items
    s.frame = {};
    s.frame.items = std::move(items);
    RenderSettings& rs = RenderSystem::of(world).settings();
    s.passes = camera_passes(world, effects, rs);
    if (s.passes.empty()) s.passes.push_back({default_view(), {}, false});
    const CameraPass& eye = s.passes.back();
    s.frame.camera = eye.camera;
    add_lighting(world, rs, s.frame);
    add_models(world, s.frame.items);
    if (effects.blob_shadows) add_shadows(world, s.frame, s.frame.items);
    s.frame.time = float(world.time().real_time());
    // Particles face the viewer: the inverse of the view's turn (the Z flip is the quad's own).
    glm::mat4 to_world = glm::inverse(eye.camera.view);
    glm::quat facing =
        glm::quat_cast(glm::mat3(to_world) * glm::mat3(glm::scale(glm::mat4(1), {1, 1, -1})));
    add_particles(world, facing, s.frame.items);
    if (effects.tracers)
        add_tracers(world, eye.camera, effects.scope_camera != nullptr, s.frame.items);
}

SceneFrame build_scene_frame(World& world, const ViewEffects& effects) {
    SceneFrame s;
    build_scene_frame(world, effects, s);
    return s;
}

}  // namespace ls
