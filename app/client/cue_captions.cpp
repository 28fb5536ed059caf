/*
 * Builds one frame's cue captions: at most one for a tagged object closing on the viewer and at
 * most one for a path mover near its route's end. Closing is judged against the distances kept
 * from the previous call, so an object seen for the first time has to wait one call before it can
 * be captioned.
 */
#include "client/cue_captions.h"

#include <algorithm>

#include "kits/path_mover.h"
#include "platform/world.h"

namespace ls {

namespace {

/// The share of its route still ahead of a mover (measured straight to the route's end), or -1
/// when it has no route to speak of.
float share_left(const PathMover& m) {
    const WaypointPath* path = m.path.get();
    size_t n = path ? path->count() : 0;
    if (n < 2) return -1;
    float total = 0;
    glm::vec3 last = path->point(0);
    for (size_t i = 1; i < n; ++i) {
        glm::vec3 next = path->point(i);
        total += glm::distance(last, next);
        last = next;
    }
    if (total <= 0) return -1;
    glm::vec3 at = m.transform().position();
    float to_end = glm::distance(at, last);
    // Off its route a mover can be farther from the end than the route is long, hence the cap at
    // 1. At 12 units from the end of a 60 unit route the share is 0.2, within kEscapeShare.
    return std::min(1.0f, to_end / total);
}

}  // namespace

std::vector<ShownCaption> CueCaptions::update(World& w, glm::vec3 viewer) {
    std::vector<ShownCaption> out;
    seen_.clear();
    bool drone = false;
    glm::vec3 drone_at{0};
    for (SceneObject* d : w.objects_tagged("Drone")) {
        if (!d->active_in_hierarchy()) continue;
        float dist = glm::distance(d->transform().position(), viewer);
        // Recorded even after a caption is found, since the next call needs this distance to
        // compare with.
        seen_.push_back({d, dist});
        auto last =
            std::find_if(last_.begin(), last_.end(), [&](const Seen& s) { return s.drone == d; });
        bool closing = last != last_.end() && dist < last->distance - 1e-3f;
        if (!drone && closing && dist <= kDroneRange) {
            drone = true;
            drone_at = d->transform().position();
        }
    }
    std::swap(last_, seen_);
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
