#include "client/cue_captions.h"

#include "kits/path_mover.h"
#include "platform/world.h"

namespace ls {

namespace {

/// The share of its route still ahead of a mover (measured straight to the route's end), or -1
/// when it has no route to speak of.
float share_left(const PathMover& m) {
    const WaypointPath* path = m.path.get();
    if (!path || path->count() < 2) return -1;
    std::vector<glm::vec3> p = path->world_points();
    float total = 0;
    for (size_t i = 1; i < p.size(); ++i) total += glm::distance(p[i - 1], p[i]);
    if (total <= 0) return -1;
    glm::vec3 at = m.transform().position();
    float to_end = glm::distance(at, p.back());
    return std::min(1.0f, to_end / total);
}

}  // namespace

std::vector<ShownCaption> CueCaptions::update(World& w, glm::vec3 viewer) {
    std::vector<ShownCaption> out;
    std::map<const SceneObject*, float> seen;
    bool drone = false;
    glm::vec3 drone_at{0};
    for (SceneObject* d : w.objects_tagged("Drone")) {
        if (!d->active_in_hierarchy()) continue;
        float dist = glm::distance(d->transform().position(), viewer);
        seen[d] = dist;
        auto last = drone_distance_.find(d);
        bool closing = last != drone_distance_.end() && dist < last->second - 1e-3f;
        if (!drone && closing && dist <= kDroneRange) {
            drone = true;
            drone_at = d->transform().position();
        }
    }
    drone_distance_ = std::move(seen);
    if (drone) out.push_back({kDrone, drone_at});
    for (PathMover* m : w.registry<PathMover>().items()) {
        if (m->loop || m->is_stopped() || m->reached_end()) continue;
        float left = share_left(*m);
        if (left >= 0 && left <= kEscapeShare) {
            out.push_back({kEscape, m->transform().position()});
            break;
        }
    }
    return out;
}

}  // namespace ls
