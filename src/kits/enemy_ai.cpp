/*
 * Steers an enemy's agent from waypoint to waypoint and spreads alarms. on_frame moves index_ on
 * when the enemy is near its target and sends the agent a destination only when one is needed.
 * alarm() just sets a flag, which on_frame turns into running speed. The two hear_ functions scan
 * the world's enemies and raise that flag on those in reach.
 */
#include <algorithm>

#include "kits/enemy_ai.h"
#include "kits/kit_hooks.h"
#include "kits/shooter_hooks.h"
#include "platform/navigation/navigation.h"
#include "platform/world.h"

namespace ls {

namespace {

float distance_to_segment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point on the segment: from (0,0,0) to (10,0,0), the point
    // (14,3,0) gives t = 1.4, cut to 1, and a distance of 5. A segment of no length uses a and
    // avoids dividing by 0.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

}  // namespace

NavAgent* EnemyAI::agent() {
    // Components are only ever appended, so the first agent stays first while it lives.
    if (NavAgent* a = agent_.get(); a && !a->is_destroyed()) return a;
    agent_ = get_component<NavAgent>();
    return agent_.get();
}

void EnemyAI::on_frame() {
    NavAgent* a = agent();
    if (finished_ || !a || !a->is_active_and_enabled() || !path || path->count() == 0) return;
    a->speed = alarmed_ ? run_speed : walk_speed;
    const int n = int(path->count());
    // The route may have become shorter since the last frame.
    index_ = std::clamp(index_, 0, n - 1);
    glm::vec3 target = path->point(size_t(index_));
    glm::vec3 here = transform().position();
    if (glm::length(glm::vec2(target.x - here.x, target.z - here.z)) < arrival_distance) {
        if (index_ + 1 < n) {
            ++index_;
        } else if (patrol_once) {
            finished_ = true;
            a->reset_path();
            if (auto& hook = KitHooks::of(world()).shooter.patrol_end) hook(*this);
            return;
        } else {
            index_ = 0;
        }
        heading_ = false;
        target = path->point(size_t(index_));
    }
    // A destination is sent again only after a waypoint change, when the agent's own differs, or
    // when it lost its path before arriving.
    if (!heading_ || a->destination() != target || (!a->has_path() && !a->has_arrived())) {
        a->set_destination(target);
        heading_ = true;
    }
}

void EnemyAI::hear_shot(World& world, const glm::vec3& a, const glm::vec3& b) {
    for (EnemyAI* e : world.find_components<EnemyAI>())
        if (e->is_active_and_enabled() &&
            distance_to_segment(e->transform().position(), a, b) <= e->alarm_radius)
            e->alarm();
}

void EnemyAI::hear_death(World& world, const EnemyAI* dead, const glm::vec3& where, float radius) {
    for (EnemyAI* e : world.find_components<EnemyAI>())
        if (e != dead && e->is_active_and_enabled() &&
            glm::distance(e->transform().position(), where) <= radius)
            e->alarm();
}

void EnemyAI::reflect(TypeBuilder<EnemyAI>& t) {
    t.field("path", &EnemyAI::path)
        .field("patrolOnce", &EnemyAI::patrol_once)
        .field("arrivalDistance", &EnemyAI::arrival_distance)
        .field("walkSpeed", &EnemyAI::walk_speed)
        .field("runSpeed", &EnemyAI::run_speed)
        .field("alarmRadius", &EnemyAI::alarm_radius)
        .handler("Alarm", &EnemyAI::alarm);
}

}  // namespace ls
