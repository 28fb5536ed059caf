// WaypointPath: an ordered route of points for movers and patrols: the listed objects, else the
// listed positions (local to the path's object), else the object's children in child order.
#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class WaypointPath : public Component {
  public:
    /// Waypoint objects in route order (their live world positions are used).
    std::vector<Ref<SceneObject>> points;
    /// Used when `points` is empty: positions in the path object's local space.
    std::vector<glm::vec3> positions;

    /// Number of waypoints.
    size_t count() const;
    /// World position of waypoint `i`. [Limit: i < count()]
    glm::vec3 point(size_t i) const;
    /// Every waypoint's world position, in order.
    std::vector<glm::vec3> world_points() const;

    static void reflect(TypeBuilder<WaypointPath>& t);
};

}  // namespace ls
