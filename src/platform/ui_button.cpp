#include "platform/ui_button.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void Button::on_enable() {
    world().registry<Button>().add(this);
}

void Button::on_disable() {
    world().registry<Button>().remove(this);
}

void Button::click() {
    invoke_all(on_click);
    auto listeners = listeners_;  // a listener may add listeners
    for (auto& fn : listeners) fn();
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::on_click);
}

}  // namespace ls
