/*
 * Gathers the children of PopupHud at start and hides them, then serves buttons that set the time
 * scale or load the level selection scene; reflect registers the fields and handlers by name.
 */
#include "mission/gamePlay_Handler.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

namespace {
constexpr const char* kLevelSelectionScene = "02-selection";
}

void gamePlay_Handler::on_start() {
    // Cleared before the null check, so a missing PopupHud leaves an empty list.
    PopUpArray.clear();
    if (!PopupHud) return;
    PopUpArray.resize(PopupHud->child_count());
    for (size_t i = 0; i < PopUpArray.size(); ++i) {
        PopUpArray[i] = PopupHud->child(i);
        PopUpArray[i]->set_active(false);
    }
}

void gamePlay_Handler::PauseBtnUp() {
    time().set_scale(0);
}

void gamePlay_Handler::ResumeBtnUp() {
    time().set_scale(1);
}

void gamePlay_Handler::NextBtnUp() {
    world().load_scene(std::string(kLevelSelectionScene));
}

void gamePlay_Handler::reflect(TypeBuilder<gamePlay_Handler>& t) {
    t.field("PopupHud", &gamePlay_Handler::PopupHud)
        .field("PopUpArray", &gamePlay_Handler::PopUpArray)
        .handler("PauseBtnUp", &gamePlay_Handler::PauseBtnUp)
        .handler("ResumeBtnUp", &gamePlay_Handler::ResumeBtnUp)
        .handler("NextBtnUp", &gamePlay_Handler::NextBtnUp);
}

}  // namespace ls
