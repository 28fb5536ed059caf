// NavMeshSurface: marks its object's colliders (and, by default, its descendants') as ground that
// navigation agents walk on. The navigation mesh is built from these when a scene loads, and again
// at the next physics step whenever a surface is enabled or disabled later (a level object
// activated at start); every other static collider is an obstacle.
#pragma once

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class NavMeshSurface : public Component {
  public:
    /// The colliders of descendants are walkable too.
    bool include_children = true;
    /// Radius of the agents the mesh is cut for, world units. [Limit: > 0]
    float agent_radius = 0.5f;
    /// Clearance the agents need above the ground, world units. [Limit: > 0]
    float agent_height = 2.0f;
    /// Highest ledge agents step up, world units. [Limit: >= 0]
    float max_climb = 0.4f;
    /// Steepest walkable slope, degrees. [Limit: 0-89]
    float max_slope = 45.0f;
    /// Horizontal resolution of the build, world units; large levels coarsen it. [Limit: > 0]
    float cell_size = 0.25f;

    /// Ask the navigation system for a rebuild.
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<NavMeshSurface>& t);
};

}  // namespace ls
