// EnemyAI: an enemy that patrols its route of waypoints on its own NavAgent, walking, or
// running once alarmed (by a shot nearby or a comrade's death). With patrol_once it stops at the
// last waypoint and calls ShooterHooks::patrol_end; otherwise it starts the route again. While its
// agent is disabled it waits.
#pragma once

#include <glm/glm.hpp>

#include "kits/waypoint_path.h"
#include "platform/component.h"
#include "platform/reflection.h"

namespace ls {

class NavAgent;

class EnemyAI : public Component {
  public:
    /// The route.
    Ref<WaypointPath> path;
    /// Walk the route once and stop at its end (instead of starting over).
    bool patrol_once = false;
    /// A waypoint counts as reached nearer than this (over the ground), world units. [> 0]
    float arrival_distance = 1.0f;
    /// Agent speeds, world units per second; run_speed applies while alarmed, at once when set.
    float walk_speed = 1.5f;
    float run_speed = 4.0f;
    /// Shots whose line passes within this distance alarm it, world units.
    float alarm_radius = 30.0f;

    /// Starts running along the route.
    void alarm() { alarmed_ = true; }
    bool is_alarmed() const { return alarmed_; }
    /// The waypoint it heads for.
    int waypoint_index() const { return index_; }
    /// It ended a one-way patrol.
    bool patrol_finished() const { return finished_; }

    /// Alarms every enemy whose alarm_radius reaches the segment from `a` to `b`.
    static void hear_shot(World& world, const glm::vec3& a, const glm::vec3& b);
    /// Alarms every other enemy within `radius` of `where`.
    static void hear_death(World& world, const EnemyAI* dead, const glm::vec3& where, float radius);

    void on_frame() override;
    static void reflect(TypeBuilder<EnemyAI>& t);

  private:
    NavAgent* agent();
    Ref<NavAgent> agent_;  // the first agent on the object, as last looked up
    bool alarmed_ = false;
    bool finished_ = false;
    bool heading_ = false;
    int index_ = 0;
};

}  // namespace ls
