/*
 * Opens the first levels whatever the saved progress, shows a story for the picked one and leads
 * on to the next scene. on_start fills the button and story lists from their containers' children,
 * and the later calls index those lists. LevelBtnClicked records that a pick was made, and
 * update_next copies it to the Next button and its animator. NextSceneBtn reports the level and
 * starts LoadingWait, which ends by loading the next scene.
 */
#include "frontend/SelectionController.h"

#include <algorithm>

#include "ads/AnalyticsReporter.h"
#include "ads/MobAdsNetwork.h"
#include "frontend/Loading.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/world.h"

namespace ls {

void SelectionController::on_start() {
    size_t stories = LevelStoryContainer ? LevelStoryContainer->child_count() : 0;
    size_t buttons = LevelContainer ? LevelContainer->child_count() : 0;
    // Sizes come from the child counts, with 0 for an empty container reference, so the loops
    // below never touch a missing container.
    LevelStory.assign(stories, {});
    LevelButtons.assign(buttons, {});
    for (size_t i = 0; i < buttons; ++i) {
        LevelButtons[i] = LevelContainer->child(i)->get_component<Button>();
        // Each button found starts locked; the loop further down reopens the first
        // kStoryLevelsOpen.
        if (LevelButtons[i]) LevelButtons[i]->set_interactable(false);
    }
    set_active(LevelContainer, true);
    for (size_t i = 0; i < stories; ++i) {
        LevelStory[i] = LevelStoryContainer->child(i);
        LevelStory[i]->set_active(false);
    }
    // The smaller count wins: with 8 buttons all 8 open, with 15 the last three stay locked.
    for (size_t i = 0; i < std::min(kStoryLevelsOpen, buttons); ++i) {
        if (!LevelButtons[i]) continue;
        LevelButtons[i]->set_interactable(true);
        // Child 0 of a level button is its lock image; a button without children is left as it is.
        if (SceneObject* lock = LevelButtons[i]->object().child(0)) lock->set_active(false);
    }
    LevelBtnClicked = false;
    update_next();
}

void SelectionController::on_frame() {
    if (input().back_held()) BackSceneBtn();
}

void SelectionController::update_next() {
    if (!Next) return;
    Next->set_interactable(LevelBtnClicked);
    set_animator_enabled(Next->object(), LevelBtnClicked);
}

// Marks the visit as having a pick, which is what switches Next on; an index without a story still
// counts.
void SelectionController::levelSetting(int levelNum) {
    showStory(levelNum);
    LevelBtnClicked = true;
    update_next();
}

void SelectionController::showStory(int i) {
    // Hiding the whole list first leaves at most one story visible. An index outside the list
    // shows none.
    set_all_active(LevelStory, false);
    if (i >= 0 && i < static_cast<int>(LevelStory.size())) set_active(LevelStory[i], true);
}

void SelectionController::NextSceneBtn() {
    // The last mission's level index; its controller went with the gameplay scene, and the
    // saved level it played is "Level_Number" - 1 (0 before any mission).
    int level = std::max(0, prefs().get_int(progress_keys::Level_Number) - 1);
    // A saved level of 5 is reported as 4; a saved 0 would give -1, which max raises to 0.
    AnalyticsReporter::EventReport(analyticsScenes::LevelsSelection,
                                   analyticsGameEvents::LevelsSelected,
                                   "Selected Level = " + std::to_string(level));
    start_sequence(LoadingWait(kStoryLoadTime));
}

void SelectionController::BackSceneBtn() {
    scene_flow::load_relative(-1);
}

Sequence SelectionController::LoadingWait(float TimeToLoad) {
    set_active(Loading, true);
    SetLoadingText();
    // The interstitial is requested only after this delay, with the loading screen already up. The
    // second wait starts after the request, so the whole sequence lasts about kLoadingAdDelay plus
    // TimeToLoad.
    co_await wait(kLoadingAdDelay);
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
    co_await wait(TimeToLoad);
    scene_flow::load_relative(+1);
}

void SelectionController::SetLoadingText() {
    bool online = device().online();
    // The two texts get opposite states, so one replaces the other whichever was active before.
    set_active(LoadingAd_Txt, online);
    set_active(Loading_Txt, !online);
}

void SelectionController::reflect(TypeBuilder<SelectionController>& t) {
    using S = SelectionController;
    t.field("LevelContainer", &S::LevelContainer)
        .field("LevelButtons", &S::LevelButtons)
        .field("LevelStoryContainer", &S::LevelStoryContainer)
        .field("LevelStory", &S::LevelStory)
        .field("Next", &S::Next)
        .field("LevelBtnClicked", &S::LevelBtnClicked)
        .field("Loading", &S::Loading)
        .field("Loading_Txt", &S::Loading_Txt)
        .field("LoadingAd_Txt", &S::LoadingAd_Txt)
        .handler("levelSetting", &S::levelSetting)
        .handler("showStory", &S::showStory)
        .handler("NextSceneBtn", &S::NextSceneBtn)
        .handler("BackSceneBtn", &S::BackSceneBtn);
}

}  // namespace ls
