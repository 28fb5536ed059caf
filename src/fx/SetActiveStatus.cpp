/*
 * Each enabling starts a new sequence that waits `Delay` and then sets the object's own active
 * state. An object shown again therefore gets the full delay again.
 */
#include "fx/SetActiveStatus.h"

#include "platform/reflection.h"

namespace ls {

template <>
const EnumTable<SetActiveStatus::ActiveStatus>& enum_table<SetActiveStatus::ActiveStatus>() {
    using S = SetActiveStatus::ActiveStatus;
    static const EnumTable<S> t{{{"Active", S::Active}, {"DeActive", S::DeActive}}};
    return t;
}

void SetActiveStatus::reflect(TypeBuilder<SetActiveStatus>& t) {
    t.field("activeStatus", &SetActiveStatus::activeStatus).field("Delay", &SetActiveStatus::Delay);
}

void SetActiveStatus::on_enable() {
    start_sequence(ApplyAfterDelay());
}

Sequence SetActiveStatus::ApplyAfterDelay() {
    co_await wait(Delay);
    // The choice is read after the wait, so a change made during the delay still counts. A value
    // outside the enum leaves the object as it is.
    if (activeStatus == ActiveStatus::Active)
        object().set_active(true);
    else if (activeStatus == ActiveStatus::DeActive)
        object().set_active(false);
}

}  // namespace ls
