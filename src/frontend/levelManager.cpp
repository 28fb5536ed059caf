/*
 * Runs the level selection: picks the button container for the mode, opens the levels saved as
 * unlocked, stores the pick and starts the next scene. The order in on_start matters, since
 * choose_container sets LevelContainer, its children fill levelButton, and unlock then walks those
 * slots. levelSetting saves the picked level to the preferences and switches NextBtn on. on_frame
 * handles the back key, which closes an open briefing before it can leave the screen.
 */
#include "frontend/levelManager.h"

#include "ads/MobAdsNetwork.h"
#include "frontend/Loading.h"
#include "game_core/cue.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<GamePlayScenes>& enum_table<GamePlayScenes>() {
    static const EnumTable<GamePlayScenes> t{
        {{"Single", GamePlayScenes::Single}, {"Multiple", GamePlayScenes::Multiple}}};
    return t;
}

namespace {
// An index outside the list gives an empty reference, which set_active skips, so a mode without an
// entry needs no check by the caller.
Ref<SceneObject> element(const std::vector<Ref<SceneObject>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : Ref<SceneObject>();
}
}  // namespace

void levelManager::choose_container() {
    int mode = -1;
    if (gamePlayScenes == GamePlayScenes::Single)
        mode = 0;
    else if (gamePlayScenes == GamePlayScenes::Multiple)
        mode = prefs().get_int(progress_keys::SceneNumber);
    if (mode < 0) return;  // any other layout keeps the scene-set container
    set_active(element(ModeContainer, mode), true);
    // A mode without an entry empties LevelContainer, and on_start then leaves the button slots as
    // the scene set them.
    LevelContainer = element(LevelBtnsContainer, mode);
}

void levelManager::unlock(int mode) {
    // The first level of a mode is always open. Writing its key before the loop lets the loop read
    // it back like the others.
    prefs().set_int(progress_keys::levels_key(mode, 0), 1);
    for (size_t i = 0; i < levelButton.size(); ++i) {
        std::string key = progress_keys::levels_key(mode, static_cast<int>(i));
        // Only a stored value of exactly 1 opens a level.
        bool open = prefs().get_int(key) == 1;
        log_line((open ? "levels_____" : "levels__False___") + key);
        Button* button = levelButton[i].get();
        if (!button) continue;  // fewer buttons than slots: --check-data reports it
        button->set_interactable(open);
        // Child 0 is the lock image, shown exactly when the button cannot be pressed.
        if (SceneObject* lock = button->object().child(0)) lock->set_active(!open);
    }
}

void levelManager::on_start() {
    choose_container();
    if (LevelContainer) {
        // Stops at the shorter of the two: with 10 children and 8 slots, the last two children are
        // not taken.
        for (size_t i = 0; i < LevelContainer->child_count() && i < levelButton.size(); ++i)
            levelButton[i] = LevelContainer->child(i)->get_component<Button>();
        LevelContainer->set_active(true);
    }
    // Progress is read for the saved mode number in both layouts, including Single, whose
    // container is entry 0.
    unlock(prefs().get_int(progress_keys::SceneNumber));
    set_active(Panel, true);
    if (auto* ads = MobAdsNetwork::instance.get()) ads->showBanner();
}

void levelManager::on_frame() {
    // The flag clears only when the key is released. Without it, the press that closed the
    // briefing would still be held on the next frame and would leave the screen as well.
    if (!input().back_held()) back_taken_ = false;
    if (back_taken_) return;
    if (Briefing && Briefing->active_self()) {
        // An open briefing reacts to a new press only, and a key merely held down does nothing
        // while it is shown.
        if (!input().back_pressed()) return;
        Briefing->set_active(false);
        back_taken_ = true;
        return;
    }
    if (input().back_held()) BackSceneBtn();
}

void levelManager::levelSetting(int levelNum) {
    // The level is stored 1-based, while the slots count from 0: picking level 3 saves 3 and marks
    // slot 2.
    prefs().set_int(progress_keys::Level_Number, levelNum);
    // Child 1 is the selection marker. Clearing it on each button first leaves only the new pick
    // marked.
    for (auto& button : levelButton)
        if (button && button->object().child(1)) button->object().child(1)->set_active(false);
    int index = levelNum - 1;
    if (index >= 0 && index < static_cast<int>(levelButton.size()) && levelButton[index])
        if (SceneObject* marker = levelButton[index]->object().child(1)) marker->set_active(true);
    if (NextBtn) {
        NextBtn->set_interactable(true);
        set_animator_enabled(NextBtn->object(), true);
    }
    play_cue(SoundsLocation::ButtonSound);
}

void levelManager::NextSceneBtn() {
    // Without a Loading instance no scene change starts, though the cue is still requested.
    if (Loading* loading = Loading::instance.get())
        loading->LoadingScreen(world().scene_index() + 1, kLevelSelectionLoadTime);
    play_cue(SoundsLocation::PlayBtnSoun);
}

void levelManager::BackSceneBtn() {
    // Two back: the character store is skipped.
    scene_flow::load_relative(-2);
    play_cue(SoundsLocation::ButtonSound);
}

void levelManager::OnBtnClick() {
    play_cue(SoundsLocation::ButtonSound);
}

void levelManager::ok_cashpopup() {
    set_active(CashPopUp, false);
    prefs().set_int(progress_keys::gameplaytolevelselection, 0);
}

void levelManager::reflect(TypeBuilder<levelManager>& t) {
    using L = levelManager;
    t.field("gamePlayScenes", &L::gamePlayScenes)
        .field("ModeContainer", &L::ModeContainer)
        .field("LevelBtnsContainer", &L::LevelBtnsContainer)
        .field("LevelContainer", &L::LevelContainer)
        .field("levelButton", &L::levelButton)
        .field("NextBtn", &L::NextBtn)
        .field("Panel", &L::Panel)
        .field("CashPopUp", &L::CashPopUp)
        .field("Briefing", &L::Briefing)
        .handler("levelSetting", &L::levelSetting)
        .handler("NextSceneBtn", &L::NextSceneBtn)
        .handler("BackSceneBtn", &L::BackSceneBtn)
        .handler("OnBtnClick", &L::OnBtnClick)
        .handler("ok_cashpopup", &L::ok_cashpopup);
}

}  // namespace ls
