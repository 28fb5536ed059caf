/*
 * Spends the given distance along straight legs, passing several waypoints in one call if it
 * reaches that far. Only target_ is kept between calls; each leg starts at the object's current
 * position.
 */
#include <algorithm>

#include "kits/waypoint_mover.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void WaypointMover::advance(float distance) {
    const int n = int(path->count());
    target_ = std::clamp(target_, 0, n - 1);
    glm::vec3 pos = transform().position();
    // A few segments per frame at most, so zero-length segments cannot spin forever.
    for (int guard = 0; distance > 0 && guard < n + 2; ++guard) {
        glm::vec3 to = path->point(size_t(target_)) - pos;
        float len = glm::length(to);
        // With distance 5 and a leg of 3, the object reaches the waypoint and carries 2 into the
        // next leg. In this branch len is above zero, so the division holds.
        if (len > distance) {
            pos += to / len * distance;
            face(to);
            break;
        }
        pos += to;
        distance -= len;
        face(to);
        if (target_ + 1 < n) {
            ++target_;
        } else if (loop) {
            target_ = 0;
        } else {
            // The early return skips the write below, so the position is stored before finish().
            transform().set_position(pos);
            finish();
            return;
        }
    }
    transform().set_position(pos);
}

void WaypointMover::reflect(TypeBuilder<WaypointMover>& t) {
    reflect_common(t);
    t.field("startIndex", &WaypointMover::start_index);
}

}  // namespace ls
