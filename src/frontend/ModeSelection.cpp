#include "frontend/ModeSelection.h"

#include "game_core/cue.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/world.h"

namespace ls {

void ModeSelection::on_frame() {
    if (input().back_held()) OnBackBtn();
}

void ModeSelection::SelectMode(int SelectNum) {
    prefs().set_int(progress_keys::SceneNumber, SelectNum);
    for (auto& mode : ModeBtns)
        if (mode && mode->child(0)) mode->child(0)->set_active(false);
    if (SelectNum >= 0 && SelectNum < static_cast<int>(ModeBtns.size())) {
        const Ref<SceneObject>& picked = ModeBtns[SelectNum];
        if (picked && picked->child(0)) picked->child(0)->set_active(true);
    }
    if (PlayBtn) {
        if (auto* button = PlayBtn->get_component<Button>()) button->set_interactable(true);
        set_animator_enabled(*PlayBtn, true);
    }
    play_cue(SoundsLocation::ButtonSound);
}

void ModeSelection::OnBackBtn() {
    play_cue(SoundsLocation::ButtonSound);
    scene_flow::load_relative(-1);
}

void ModeSelection::OnPlayBtn() {
    play_cue(SoundsLocation::PlayBtnSoun);
    scene_flow::load_relative(+1);
}

void ModeSelection::OnBtnClick() {
    play_cue(SoundsLocation::ButtonSound);
}

void ModeSelection::reflect(TypeBuilder<ModeSelection>& t) {
    t.field("ModeBtns", &ModeSelection::ModeBtns)
        .field("PlayBtn", &ModeSelection::PlayBtn)
        .handler("SelectMode", &ModeSelection::SelectMode)
        .handler("OnBackBtn", &ModeSelection::OnBackBtn)
        .handler("OnPlayBtn", &ModeSelection::OnPlayBtn)
        .handler("OnBtnClick", &ModeSelection::OnBtnClick);
}

}  // namespace ls
