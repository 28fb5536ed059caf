// NavAgent: walks its object over the navigation mesh to a destination, steering around
// obstacles and other agents. Moved in the physics step. A disabled agent stands still where it
// is and keeps its destination for when it is enabled again. The object's origin is the agent's
// feet.
#pragma once

#include <glm/glm.hpp>

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class NavAgent : public Component {
  public:
    /// Top speed, world units per second. [Limit: >= 0]
    float speed = 3.5f;
    /// Largest change of velocity, world units per second squared. [Limit: > 0]
    float acceleration = 8.0f;
    /// How fast it turns to face where it goes, degrees per second. [Limit: >= 0]
    float angular_speed = 120.0f;
    /// It stops this far from the destination, world units. [Limit: >= 0]
    float stopping_distance = 0.0f;
    /// Body radius and height for avoidance, world units. [Limit: > 0]
    float radius = 0.5f;
    float height = 2.0f;
    /// Turn the object toward its direction of travel.
    bool update_rotation = true;

    /// Asks for a path to `target` (world); planned at the next physics step. Returns false
    /// (and keeps the request) when the agent is disabled.
    bool set_destination(const glm::vec3& target);
    /// Drops the destination; the agent stops.
    void reset_path();
    /// Moves the agent to `position` at once, without walking there. Returns false when the
    /// point is off the navigation mesh (the agent is still placed there).
    bool warp(const glm::vec3& position);

    /// It has a destination it has not reached yet.
    bool has_path() const { return has_target_ && !arrived_; }
    /// It reached the destination (within stopping_distance) since it was last set.
    bool has_arrived() const { return arrived_; }
    /// Distance left along the path, world units (0 without a path).
    float remaining_distance() const { return remaining_; }
    glm::vec3 destination() const { return target_; }
    /// Current velocity, world units per second.
    glm::vec3 velocity() const { return velocity_; }
    /// Whether the agent is placed on a navigation mesh (false: straight-line fallback).
    bool is_on_navmesh() const { return on_mesh_; }

    /// Join the crowd while enabled and active; leave it (standing still) otherwise.
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    static void reflect(TypeBuilder<NavAgent>& t);

  private:
    friend class NavigationSystem;
    glm::vec3 target_{0};
    glm::vec3 velocity_{0};
    float remaining_ = 0;
    bool has_target_ = false;
    bool target_changed_ = false;
    bool arrived_ = false;
    bool on_mesh_ = false;
};

}  // namespace ls
