/*
 * Entering the volume enables the referenced collider without checking who entered; with no
 * reference set, the entry does nothing.
 */
#include "actors/EdgeClimbTriggerActivate.h"

#include "platform/physics/collider.h"
#include "platform/reflection.h"

namespace ls {

void EdgeClimbTriggerActivate::on_trigger_enter(Collider&) {
    if (triggerToActivate) triggerToActivate->set_enabled(true);
}

void EdgeClimbTriggerActivate::reflect(TypeBuilder<EdgeClimbTriggerActivate>& t) {
    t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

}  // namespace ls
