#include "controls/input_hint.h"

#include "platform/reflection.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace ls {

void InputHint::reflect(TypeBuilder<InputHint>& t) {
    t.field("keyboardMouse", &InputHint::keyboardMouse).field("controller", &InputHint::controller);
}

const std::string& InputHint::text_for(InputKind kind) const {
    return kind == InputKind::Controller ? controller : keyboardMouse;
}

void InputHint::on_frame() {
    InputKind kind = world().input().last_kind();
    if (shown_ == kind) return;
    Text* text = object().get_component<Text>();
    if (!text) return;
    shown_ = kind;
    text->text = text_for(kind);
}

}  // namespace ls
