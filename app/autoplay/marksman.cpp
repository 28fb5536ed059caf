#include "autoplay/marksman.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kits/shooter_hooks.h"
#include "kits/weapon_behavior.h"
#include "platform/physics/physics.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace ls::autoplay {

namespace {

constexpr const char* kCivilianTag = "AiCharater";
constexpr const char* kDroneTag = "Drone";
constexpr const char* kCarBlastTag = "CarBlast";
constexpr const char* kTyreTag = "tyre";
constexpr float kGain = 0.5f;            // share of the aim error taken out in one frame
constexpr int kPatienceFrames = 30;      // frames on a still target before a shot off the centre
constexpr float kSpread = 0.04f;         // room kept around the line of a shot at a part [m]
constexpr float kReachFade = 0.98f;      // per frame, of the remembered largest step of a target
constexpr float kCivilianMargin = 0.5f;  // room kept between the line of fire and a civilian [m]

bool vehicle_part(const SceneObject& o) {
    return o.compare_tag(kCarBlastTag) || o.compare_tag(kTyreTag);
}

/// A solid collider of the object (shots pass through triggers).
Collider* solid_collider(const SceneObject& o) {
    for (Collider* c : o.get_components<Collider>())
        if (c->enabled() && !c->is_trigger) return c;
    return nullptr;
}

bool shootable(const SceneObject& o, bool vehicles_only) {
    if (!o.active_in_hierarchy() || o.compare_tag(kCivilianTag)) return false;
    if (vehicles_only) return vehicle_part(o);
    return o.layer() == kShootableLayer || o.compare_tag(kDroneTag) || vehicle_part(o);
}

float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

/// Whether the weapon's ray from `origin` along `dir` first strikes a shootable part of `enemy`.
bool ray_strikes(World& world, const WeaponBehavior& weapon, const glm::vec3& origin,
                 const glm::vec3& dir, const SceneObject& enemy, bool vehicles_only) {
    PhysicsSystem* phys = physics_of(world);
    RayHit hit;
    if (!phys || !phys->raycast(origin, dir, &hit, weapon.range, uint32_t(weapon.layer_mask)))
        return false;
    SceneObject* struck = hit.object();
    return struck && struck->is_child_of(enemy) && shootable(*struck, vehicles_only);
}

/// Whether a civilian stands, or could step within a frame, close to the segment from `a` to `b`.
bool civilian_near(World& world, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    for (SceneObject* c : world.find_all_with_tag(kCivilianTag)) {
        Collider* col = solid_collider(*c);
        if (!col) continue;
        glm::vec3 p = c->transform().transform_point(col->center);
        float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        glm::vec3 half = col->half_extents() * glm::abs(c->transform().lossy_scale());
        float reach = std::max(half.x, half.z) + kCivilianMargin;
        glm::vec3 off = p - (a + ab * t);
        // Height counts up to the body's half height; across, the body's radius and the margin.
        if (glm::length(glm::vec2(off.x, off.z)) < reach && std::abs(off.y) < half.y + 0.2f)
            return true;
    }
    return false;
}

}  // namespace

SceneObject& aim_object(const WeaponBehavior& weapon) {
    return weapon.aim ? *weapon.aim : weapon.object();
}

glm::vec2 yaw_pitch(const glm::vec3& d) {
    glm::vec3 n = glm::normalize(d);
    return {glm::degrees(std::atan2(n.x, n.z)),
            glm::degrees(std::asin(std::clamp(n.y, -1.0f, 1.0f)))};
}

void Marksman::reset() {
    current_ = nullptr;
    last_point_.clear();
    velocity_.clear();
    reach_.clear();
    unmoved_frames_ = 0;
    frames_on_target_ = 0;
}

std::vector<Target> Marksman::targets(const std::vector<SceneObject*>& enemies) const {
    bool vehicles_only = false;
    for (SceneObject* e : enemies)
        if (e && e->active_in_hierarchy())
            e->visit([&](SceneObject& o) {
                if (o.active_in_hierarchy() && vehicle_part(o) && solid_collider(o))
                    vehicles_only = true;
            });
    std::vector<Target> out;
    for (SceneObject* e : enemies) {
        if (!e || !e->active_in_hierarchy()) continue;
        e->visit([&](SceneObject& o) {
            Collider* c = shootable(o, vehicles_only) ? solid_collider(o) : nullptr;
            if (c) out.push_back({e, &o, o.transform().transform_point(c->center)});
        });
    }
    return out;
}

bool Marksman::clear_line(const WeaponBehavior& weapon, const glm::vec3& origin,
                          const Target& t) const {
    glm::vec3 d = t.point - origin;
    float distance = glm::length(d);
    if (distance < 1e-3f || distance > weapon.range) return false;
    return ray_strikes(world_, weapon, origin, d, *t.enemy, vehicle_part(*t.part)) &&
           !civilian_near(world_, origin, t.point);
}

glm::vec3 Marksman::motion(const Target& t) const {
    auto v = velocity_.find(t.part);
    // Over one frame: the shot leaves on the next frame, before or after that frame's movement.
    return v == velocity_.end() ? glm::vec3(0) : v->second * (world_.time().scale() / 60.0f);
}

glm::vec3 Marksman::predicted(const Target& t) const {
    return t.point + 0.5f * motion(t);
}

bool Marksman::on_target(const WeaponBehavior& weapon, const Target& t) const {
    const Transform& aim = aim_object(weapon).transform();
    glm::vec3 origin = aim.position(), dir = glm::normalize(aim.forward());
    bool vehicle = vehicle_part(*t.part);
    if (!ray_strikes(world_, weapon, origin, dir, *t.enemy, vehicle)) return false;
    // A bundle of parallel lines around the aim, as wide as a frame of the target's movement
    // and a little more, must strike it too: the shot leaves a frame later.
    glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), dir));
    if (!std::isfinite(right.x)) right = {1, 0, 0};
    glm::vec3 up = glm::cross(dir, right);
    auto reach = reach_.find(t.part);
    float spread = (reach == reach_.end() ? 0.0f : reach->second) + kSpread;
    for (glm::vec3 offset : {right, -right, up, -up})
        if (!ray_strikes(world_, weapon, origin + offset * spread, dir, *t.enemy, vehicle))
            return false;
    return true;
}

void Marksman::turn_toward(const WeaponBehavior& weapon, const glm::vec3& point) {
    const Transform& aim = aim_object(weapon).transform();
    glm::vec3 forward = aim.forward();
    glm::vec2 want = yaw_pitch(point - aim.position()), now = yaw_pitch(forward);
    glm::vec2 error{wrap180(want.x - now.x), want.y - now.y};
    bool asked = std::abs(error.x) > 0.5f || std::abs(error.y) > 0.5f;
    if (asked && world_.time().scale() > 0 && glm::length(forward - last_forward_) < 1e-6f)
        ++unmoved_frames_;
    else if (glm::length(forward - last_forward_) >= 1e-6f)
        unmoved_frames_ = 0;
    last_forward_ = forward;
    glm::vec2 turn = glm::clamp(error * kGain, glm::vec2(-max_turn), glm::vec2(max_turn));
    world_.input().add_aim(turn);
}

bool Marksman::track(const WeaponBehavior& weapon, const std::vector<SceneObject*>& enemies) {
    std::vector<Target> all = targets(enemies);
    float dt = world_.time().delta();
    for (const Target& t : all) {
        auto last = last_point_.find(t.part);
        if (last != last_point_.end() && dt > 0) {
            glm::vec3 step = t.point - last->second;
            velocity_[t.part] = step / dt;
            // The largest recent step, fading slowly: a bouncing target needs more room.
            float& reach = reach_[t.part];
            reach = std::max(glm::length(step), reach * kReachFade);
        }
        last_point_[t.part] = t.point;
    }
    if (all.empty()) {
        current_ = nullptr;
        return false;
    }
    const Transform& aim = aim_object(weapon).transform();
    glm::vec3 origin = aim.position();
    glm::vec2 facing = yaw_pitch(aim.forward());
    auto angle_to = [&](const Target& t) {
        glm::vec2 w = yaw_pitch(t.point - origin);
        return glm::length(glm::vec2(wrap180(w.x - facing.x), w.y - facing.y));
    };
    // Stay on the enemy already followed while its line is clear; else the clear one nearest the
    // crosshair; with none clear, turn toward the nearest and wait for the line to open.
    const Target* best = nullptr;
    const Target* nearest = nullptr;
    float best_angle = std::numeric_limits<float>::max(), nearest_angle = best_angle;
    for (const Target& t : all) {
        float a = angle_to(t);
        if (a < nearest_angle) nearest = &t, nearest_angle = a;
        if (!clear_line(weapon, origin, t)) continue;
        if (t.enemy == current_) a -= 1000.0f;
        if (a < best_angle) best = &t, best_angle = a;
    }
    const Target& chosen = best ? *best : *nearest;
    if (chosen.enemy != current_) frames_on_target_ = 0;
    current_ = chosen.enemy;
    bool fire = best && on_target(weapon, chosen);
    if (best && !fire &&
        ray_strikes(world_, weapon, origin, aim.forward(), *chosen.enemy,
                    vehicle_part(*chosen.part)))
        fire = ++frames_on_target_ >= kPatienceFrames;
    if (!fire) turn_toward(weapon, predicted(chosen));
    return fire;
}

}  // namespace ls::autoplay
