/*
 * Splits the physics steps between searching and turning: a step that starts without a target only
 * searches, so turning begins on the next step at the earliest.
 */
#include "actors/AILook.h"

#include "actors/look_target.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void AILook::FindNewTarget() {
    look::find_target(transform(), TargetTag, 2147483648.0f, target);
}

void AILook::on_physics_step() {
    if (!target) {
        FindNewTarget();
        return;
    }
    look::turn_toward(transform(), *target, time().fixed_delta(), kRate);
}

void AILook::reflect(TypeBuilder<AILook>& t) {
    t.field("TargetTag", &AILook::TargetTag).field("target", &AILook::target);
}

}  // namespace ls
