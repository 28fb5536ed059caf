/*
 * Replays the shot that ends a mission in slow motion, with a camera riding behind the bullet and
 * then looking at the result. update watches the weapon's shot count and starts play on a winning
 * shot; after that, advance moves real time on and pose turns it into a moment of the shot and a
 * camera placement. Meanwhile record stores rendered frames stamped with time since the shot, and
 * replayed blends the two around the moment shown. Shot time and real time are separate clocks,
 * tied together only in pose.
 */
#include "client/bullet_camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

#include "actors/actor_tags.h"
#include "kits/character_damage.h"
#include "kits/shooter_hooks.h"
#include "kits/weapon_behavior.h"
#include "mission/Levels.h"
#include "platform/world.h"

namespace ls {

namespace {

WeaponBehavior* player_weapon() {
    Levels* levels = Levels::Instance.get();
    return levels ? levels->WeaponBehaviorComponent.get() : nullptr;
}

// An active enemy without a CharacterDamage counts as alive, so it holds back the win.
bool alive(const SceneObject& enemy) {
    if (!enemy.active_in_hierarchy()) return false;
    auto* damage = enemy.get_component_in_children<CharacterDamage>();
    return !damage || !damage->is_dead();
}

}  // namespace

// A hit on the car's blast part or tyre wins at once. Otherwise no child of the enemy container
// may be left alive, so the last victim must already be marked dead when this runs; an empty
// container also counts as won.
bool is_winning_shot(World&) {
    WeaponBehavior* w = player_weapon();
    SceneObject* hit = w ? w->last_hit_object() : nullptr;
    if (!hit || hit->layer() != kShootableLayer) return false;
    if (hit->compare_tag(tags::CarBlast) || hit->compare_tag(tags::tyre)) return true;
    Levels* levels = Levels::Instance.get();
    SceneObject* enemies = levels ? levels->EnemyContainer.get() : nullptr;
    if (!enemies) return false;
    for (size_t i = 0; i < enemies->child_count(); ++i)
        if (alive(*enemies->child(i))) return false;
    return true;
}

void BulletCamera::update(World& world, float dt, bool enabled) {
    WeaponBehavior* w = player_weapon();
    int shots = w ? w->shots_fired() : 0;
    // A negative count means none has been taken yet, so the first update cannot start a ride. The
    // count is stored even while disabled, or enabling the camera later would replay an old shot.
    bool new_shot = seen_shots_ >= 0 && shots > seen_shots_;
    seen_shots_ = shots;
    if (!enabled) {
        skip();
        return;
    }
    // w cannot be null here: a new shot needs a count above zero, and without a weapon the count
    // is zero.
    if (new_shot && is_winning_shot(world))
        play(w->last_shot_origin(), w->last_shot_end(), w->bullet_speed, world.time().time());
    advance(dt);
}

void BulletCamera::advance(float dt) {
    if (!active_) return;
    real_ += dt;
    if (real_ >= duration()) return skip();
    pose();
}

void BulletCamera::skip() {
    active_ = false;
    recording_.clear();
}

void BulletCamera::play(const glm::vec3& from, const glm::vec3& to, float speed, double now) {
    from_ = from;
    to_ = to;
    // No bullet object: the shot is instant, and the ride shows its line at a bullet's pace.
    speed_ = speed > 0 ? speed : 300.0f;
    // A 150 m shot at 300 m/s flies for 0.5 s; dividing by the slow motion factor stretches that,
    // and the clamp keeps very short or long shots watchable.
    flight_ = glm::length(to - from) / speed_;
    ride_ = std::clamp(flight_ / kSlowMotion, kMinRideSeconds, kMaxRideSeconds);
    shot_at_ = now;
    real_ = 0;
    active_ = true;
    recording_.clear();
    ++shown_;
    // Posed at once so the camera is valid before any time has passed.
    pose();
}

void BulletCamera::record(const gfx::RenderFrame& frame, double now) {
    if (!active_) return;
    // now must come from the clock that was given to play, since t is compared with the moment
    // shown. Frames whose time has not moved on are dropped, which keeps the recorded times
    // strictly rising.
    float t = float(now - shot_at_);
    float needed = flight_ + kLookSeconds * kLookMotion;
    // Frames past the last moment shown are not needed; one past it closes the gap.
    if (!recording_.empty() && (recording_.back().t > needed || t <= recording_.back().t)) return;
    // What was shown already is not shown again: keep one frame before the moment shown.
    while (recording_.size() > 2 && recording_[1].t <= shown_time_)
        recording_.erase(recording_.begin());
    recording_.push_back({t, frame});
}

glm::vec3 BulletCamera::bullet() const {
    glm::vec3 span = to_ - from_;
    float length = glm::length(span);
    glm::vec3 dir = length > 1e-3f ? span / length : glm::vec3(0, 0, 1);
    return from_ + dir * std::min(shown_time_ * speed_, length);
}

namespace {

/// `a` moved a fraction `u` toward `b`, item by item when both hold the same items.
void blend(gfx::RenderFrame& a, const gfx::RenderFrame& b, float u) {
    // Items are paired by index, so differing counts leave the earlier frame as it is, and a pair
    // with another shape or mesh is not blended.
    if (u <= 0 || a.items.size() != b.items.size()) return;
    for (size_t i = 0; i < a.items.size(); ++i) {
        gfx::DrawItem& x = a.items[i];
        const gfx::DrawItem& y = b.items[i];
        if (x.shape != y.shape || x.mesh != y.mesh) continue;
        x.model = x.model + (y.model - x.model) * u;
        x.color = {x.color.r + (y.color.r - x.color.r) * u, x.color.g + (y.color.g - x.color.g) * u,
                   x.color.b + (y.color.b - x.color.b) * u,
                   x.color.a + (y.color.a - x.color.a) * u};
    }
}

/// The faint wake a few metres behind the bullet at `head`, a ribbon turned to `eye`.
gfx::DrawItem trail(const glm::vec3& head, const glm::vec3& dir, const glm::vec3& eye) {
    const float length = 3.0f, width = 0.012f;
    // The ribbon's centre lies 1.55 behind the head, so it runs from 0.05 to 3.05 behind the
    // bullet.
    glm::vec3 mid = head - dir * (length * 0.5f + 0.05f);
    glm::vec3 side = glm::cross(dir, glm::normalize(eye - mid));
    // The cross product vanishes when the eye is on the bullet's line; a fixed side then avoids
    // dividing by zero.
    side = glm::length(side) > 1e-3f ? glm::normalize(side) : glm::vec3(1, 0, 0);
    gfx::DrawItem d;
    d.shape = gfx::Primitive::Quad;
    d.model = glm::mat4(glm::vec4(dir * length, 0), glm::vec4(side * width, 0),
                        glm::vec4(glm::cross(dir, side), 0), glm::vec4(mid, 1));
    d.color = {1.0f, 0.92f, 0.7f, 0.35f};
    d.emission = {0.5f, 0.42f, 0.25f, 1};
    d.unlit = true;
    return d;
}

}  // namespace

bool BulletCamera::replayed(gfx::RenderFrame& out) const {
    if (recording_.empty()) return false;
    size_t i = 0;
    while (i + 1 < recording_.size() && recording_[i + 1].t <= shown_time_) ++i;
    out = recording_[i].frame;
    if (i + 1 < recording_.size()) {
        const Recorded& a = recording_[i];
        const Recorded& b = recording_[i + 1];
        // With frames at 0.10 and 0.12 and 0.115 shown, the blend is 0.75. The clamp holds the
        // first frame when the moment shown lies before it.
        blend(out, b.frame, std::clamp((shown_time_ - a.t) / std::max(b.t - a.t, 1e-4f), 0.f, 1.f));
    }
    if (shown_time_ < flight_) {
        // The bullet itself, a dull brass slug ahead of the camera.
        glm::vec3 span = to_ - from_;
        glm::vec3 dir = glm::length(span) > 1e-3f ? glm::normalize(span) : glm::vec3(0, 0, 1);
        gfx::DrawItem slug;
        slug.shape = gfx::Primitive::Capsule;
        glm::mat4 turn = glm::mat4_cast(glm::rotation(glm::vec3(0, 1, 0), dir));
        // The scale applies first, stretching the capsule along y, and the turn then lays that
        // axis along the flight.
        slug.model = glm::scale(glm::translate(glm::mat4(1), bullet()) * turn,
                                glm::vec3(0.03f, 0.09f, 0.03f));
        slug.color = {0.72f, 0.56f, 0.3f, 1};
        slug.emission = {0.15f, 0.11f, 0.05f, 1};
        out.items.push_back(slug);
        out.items.push_back(trail(bullet(), dir, position_));
    }
    return true;
}

void BulletCamera::pose() {
    glm::vec3 span = to_ - from_;
    float length = glm::length(span);
    glm::vec3 dir = length > 1e-3f ? span / length : glm::vec3(0, 0, 1);
    // The small offset keeps the sum from being zero for a shot straight up or down, which could
    // not be normalized.
    glm::vec3 side = glm::normalize(glm::cross(dir, glm::vec3(0, 1, 0)) + glm::vec3(1e-4f));
    if (real_ < ride_) {
        // Slowed down, just behind and above the bullet, stopping short of the target.
        shown_time_ = real_ / ride_ * flight_;
        // Only the camera's anchor stops 2.5 short of the target; the bullet flies on to the end.
        // On shorter shots the anchor stays at the muzzle.
        glm::vec3 b = from_ + dir * std::min(shown_time_ * speed_, std::max(0.0f, length - 2.5f));
        position_ = b - dir * 1.2f + glm::vec3(0, 0.25f, 0) + side * 0.2f;
        look_ = b + dir * 4.0f;
        fov_ = 35;
    } else {
        // The result, from a step to the side of the line.
        shown_time_ = flight_ + (real_ - ride_) * kLookMotion;
        position_ = to_ - dir * 5.0f + side * 2.5f + glm::vec3(0, 1.2f, 0);
        look_ = to_;
        fov_ = 40;
    }
}

}  // namespace ls
