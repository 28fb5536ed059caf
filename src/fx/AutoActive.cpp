/*
 * Each enabling starts a sequence that waits for Delay and then shows or hides the target object.
 */
#include "fx/AutoActive.h"

#include "platform/reflection.h"

namespace ls {

template <>
const EnumTable<AutoActive::Status>& enum_table<AutoActive::Status>() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const EnumTable<AutoActive::Status> t{
        {{"Active", AutoActive::Status::Active}, {"DeActive", AutoActive::Status::DeActive}}};
    return t;
}

void AutoActive::reflect(TypeBuilder<AutoActive>& t) {
    t.field("activeStatus", &AutoActive::activeStatus)
        .field("TargetObj", &AutoActive::TargetObj)
        .field("Delay", &AutoActive::Delay);
}

// Deactivating the own object drops the sequence, so hiding it cancels the pending change.
void AutoActive::on_enable() {
    start_sequence(ApplyAfterDelay());
}

Sequence AutoActive::ApplyAfterDelay() {
    co_await wait(Delay);
    // The target is fetched after the wait, so a reference that is empty by then ends the sequence
    // without a change.
    SceneObject* target = TargetObj.get();
    if (!target) co_return;
    if (activeStatus == Status::Active)
        target->set_active(true);
    else if (activeStatus == Status::DeActive)
        target->set_active(false);
}

}  // namespace ls
