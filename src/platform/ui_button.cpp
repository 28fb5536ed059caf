#include "platform/ui_button.h"

#include "platform/reflection.h"

namespace ls {

void Button::click() {
    invoke_all(on_click);
    auto listeners = listeners_;  // a listener may add listeners
    for (auto& fn : listeners) fn();
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::on_click);
}

}  // namespace ls
