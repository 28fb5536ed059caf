/*
 * Searches or turns once per frame, on the frame's own delta rather than the fixed step; a frame
 * that begins with no target spends itself on the search, even when it finds one.
 */
#include "actors/AILookUpdated.h"

#include "actors/look_target.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void AILookUpdated::FindNewTarget() {
    look::find_target(transform(), TargetTag, Distance, target);
}

void AILookUpdated::on_frame() {
    if (!target) {
        FindNewTarget();
        return;
    }
    look::turn_toward(transform(), *target, time().delta(), kRate);
}

void AILookUpdated::reflect(TypeBuilder<AILookUpdated>& t) {
    t.field("TargetTag", &AILookUpdated::TargetTag)
        .field("target", &AILookUpdated::target)
        .field("Distance", &AILookUpdated::Distance);
}

}  // namespace ls
