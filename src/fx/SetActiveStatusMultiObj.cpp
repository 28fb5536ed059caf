#include "fx/SetActiveStatusMultiObj.h"

#include "platform/reflection.h"

namespace ls {

template <>
const EnumTable<SetActiveStatusMultiObj::ObjActiveStatus>&
enum_table<SetActiveStatusMultiObj::ObjActiveStatus>() {
    using S = SetActiveStatusMultiObj::ObjActiveStatus;
    static const EnumTable<S> t{{{"Active", S::Active}, {"DeActive", S::DeActive}}};
    return t;
}

void SetActiveStatusMultiObj::reflect(TypeBuilder<SetActiveStatusMultiObj>& t) {
    t.field("activeStatus", &SetActiveStatusMultiObj::activeStatus)
        .field("Delay", &SetActiveStatusMultiObj::Delay)
        .field("Obj", &SetActiveStatusMultiObj::Obj);
}

void SetActiveStatusMultiObj::on_enable() {
    start_sequence(ApplyAfterDelay());
}

Sequence SetActiveStatusMultiObj::ApplyAfterDelay() {
    co_await wait(Delay);
    if (activeStatus != ObjActiveStatus::Active && activeStatus != ObjActiveStatus::DeActive)
        co_return;
    bool show = activeStatus == ObjActiveStatus::Active;
    // Hiding an entry that holds this component ends the sequence only at its next wait, so
    // the later entries are still set.
    for (auto& o : Obj)
        if (SceneObject* target = o.get()) target->set_active(show);
}

}  // namespace ls
