/*
 * Stores a switch's value and reports real changes, first to bindings, then to listeners.
 */
#include "platform/ui_toggle.h"

#include "platform/reflection.h"

namespace ls {

void Toggle::set_is_on(bool on) {
    if (on == is_on) return;
    is_on = on;
    invoke_all(on_value_changed, Value(on));
    // Iterates over a copy, so a listener may call add_listener without invalidating the loop.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn(on);
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    t.field("interactable", &Toggle::interactable)
        .field("isOn", &Toggle::is_on)
        .field("onValueChanged", &Toggle::on_value_changed);
}

}  // namespace ls
