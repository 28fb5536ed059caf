// Navigation: the engine system that builds the navigation mesh of a scene and moves its agents.
// No navigation library header is reachable from here.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "platform/engine_system.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"

namespace ls {

class World;
class TypeRegistry;

/// Builds the mesh when a scene loads (from NavMeshSurface colliders, other static colliders as
/// obstacles) and moves every enabled NavAgent in the physics step. Without any walkable
/// surface, agents walk straight lines over the ground plane (logged once per scene).
class NavigationSystem : public EngineSystem {
  public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    /// Builds the mesh again from the current scene (also done at every scene load).
    void rebuild();
    /// Whether a navigation mesh exists now.
    bool has_mesh() const;
    /// Whether the last step had more agents in its crowd than get the full avoidance, so that
    /// far ones were budgeted; other systems spend less on far actors only then.
    bool crowd_budgeted() const;
    /// The nearest point on the mesh within `search` world units of `p`, if any.
    bool nearest_point(const glm::vec3& p, glm::vec3* out, float search = 2.0f) const;
    /// A path of corner points from `from` to `to` over the mesh; empty when there is none.
    std::vector<glm::vec3> find_path(const glm::vec3& from, const glm::vec3& to) const;

    /// Moves every enabled agent by one step of `dt` seconds.
    void physics_step(float dt) override;
    /// Builds the scene's mesh.
    void scene_loaded() override;
    /// Frees the mesh of the scene that goes.
    void scene_unloading() override;

    // -- Component side (NavAgent calls these) ---------------------------------------------
    /// Puts an enabled agent into the crowd (or the fallback), or takes it out; idempotent.
    void add(NavAgent& a);
    void remove(NavAgent& a);
    /// Places the agent at `p` at once.
    void warp(NavAgent& a, const glm::vec3& p);
    /// Drops the agent's move target in the crowd.
    void stop(NavAgent& a);
    /// A surface was enabled or disabled: rebuild before the next step.
    void surfaces_changed();

    /// The system's private state (Recast and Detour live only in the .cpp files).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

/// The navigation system of `world`, or null.
NavigationSystem* navigation_of(World& world);

/// Registers NavMeshSurface and NavAgent.
void register_navigation_types(TypeRegistry& registry);

}  // namespace ls
