/*
 * Answers route queries in world space from the first non-empty source. count() and point() test
 * the sources in the same order, which keeps every index below count() valid for point().
 */
#include <algorithm>

#include "kits/waypoint_path.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

size_t WaypointPath::count() const {
    if (!points.empty()) return points.size();
    if (!positions.empty()) return positions.size();
    return object().child_count();
}

glm::vec3 WaypointPath::point(size_t i) const {
    // An unset reference yields the world origin but keeps its slot, so later indices do not
    // shift.
    if (!points.empty()) return points[i] ? points[i]->transform().position() : glm::vec3(0);
    if (!positions.empty()) return transform().transform_point(positions[i]);
    return object().child(i)->transform().position();
}

std::vector<glm::vec3> WaypointPath::world_points() const {
    std::vector<glm::vec3> out;
    for (size_t i = 0; i < count(); ++i) out.push_back(point(i));
    return out;
}

void WaypointPath::reflect(TypeBuilder<WaypointPath>& t) {
    t.field("points", &WaypointPath::points).field("positions", &WaypointPath::positions);
}

}  // namespace ls
