#include <algorithm>

#include "kits/path_mover.h"
#include "platform/world.h"

namespace ls {

void PathMover::on_frame() {
    if (stopped_ || finished_ || !path || path->count() == 0) return;
    if (WaypointHooks::may_move && !WaypointHooks::may_move(*this)) return;
    float d = speed * time().delta();
    if (d > 0) advance(d);
}

void PathMover::finish() {
    if (finished_) return;
    finished_ = true;
    if (WaypointHooks::path_end) WaypointHooks::path_end(*this);
}

void PathMover::face(const glm::vec3& direction) {
    if (!face_direction || glm::length(direction) < 1e-5f) return;
    transform().set_rotation(Transform::look_rotation(glm::normalize(direction)));
}

}  // namespace ls
