#include "client/bullet_camera.h"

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

bool alive(const SceneObject& enemy) {
    if (!enemy.active_in_hierarchy()) return false;
    auto* damage = enemy.get_component_in_children<CharacterDamage>();
    return !damage || !damage->is_dead();
}

float smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

}  // namespace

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
    bool new_shot = seen_shots_ >= 0 && shots > seen_shots_;
    seen_shots_ = shots;
    if (!enabled) {
        left_ = 0;
        return;
    }
    if (new_shot && is_winning_shot(world)) start(w->last_shot_origin(), w->last_shot_end());
    if (left_ <= 0) return;
    left_ = std::max(0.0f, left_ - dt);
    pose();
}

void BulletCamera::start(const glm::vec3& from, const glm::vec3& to) {
    from_ = from;
    to_ = to;
    left_ = kRideSeconds + kLookSeconds;
    ++shown_;
    pose();
}

void BulletCamera::pose() {
    glm::vec3 span = to_ - from_;
    float length = glm::length(span);
    glm::vec3 dir = length > 1e-3f ? span / length : glm::vec3(0, 0, 1);
    glm::vec3 side = glm::normalize(glm::cross(dir, glm::vec3(0, 1, 0)) + glm::vec3(1e-4f));
    float t = kRideSeconds + kLookSeconds - left_;
    if (t < kRideSeconds) {
        // Just behind and above the bullet, stopping short of the target.
        float along = smooth(t / kRideSeconds) * std::max(0.0f, length - 3.0f);
        glm::vec3 bullet = from_ + dir * along;
        position_ = bullet - dir * 1.2f + glm::vec3(0, 0.25f, 0) + side * 0.2f;
        look_ = bullet + dir * 4.0f;
        fov_ = 35;
    } else {
        // The result, from a step to the side of the line.
        position_ = to_ - dir * 5.0f + side * 2.5f + glm::vec3(0, 1.2f, 0);
        look_ = to_;
        fov_ = 40;
    }
}

}  // namespace ls
