/*
 * Tells the navigation system that walkable ground has changed. The call only sets a flag, so
 * several surfaces toggled before one physics step share a single rebuild.
 */
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void NavMeshSurface::on_enable() {
    if (auto* n = navigation_of(world())) n->surfaces_changed();
}
void NavMeshSurface::on_disable() {
    if (auto* n = navigation_of(world())) n->surfaces_changed();
}

// The build settings come from one surface, that of the first ground collider collected.
void NavMeshSurface::reflect(TypeBuilder<NavMeshSurface>& t) {
    t.field("includeChildren", &NavMeshSurface::include_children)
        .field("agentRadius", &NavMeshSurface::agent_radius)
        .field("agentHeight", &NavMeshSurface::agent_height)
        .field("maxClimb", &NavMeshSurface::max_climb)
        .field("maxSlope", &NavMeshSurface::max_slope)
        .field("cellSize", &NavMeshSurface::cell_size);
}

}  // namespace ls
