// gameManager: the mission's end (completion, failure, revive) and its ways out (Next, Retry,
// Menu through the loading overlay).
#include "ads/AnalyticsReporter.h"
#include "ads/MobAdsNetwork.h"
#include "audio/SoundsManager.h"
#include "frontend/RateUs.h"
#include "game_core/progress_keys.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "mission/mission_util.h"
#include "platform/ui_image.h"
#include "platform/world.h"

namespace ls {

namespace {
constexpr float kPanelDelay = 0.25f;
constexpr float kFailPanelDelay = 1.0f;
constexpr float kReviveDelay = 1.0f;
constexpr float kSlowMotion = 0.25f;
constexpr float kLoadingAdDelay = 2.0f;
// LoadingWait adds this to kLoadingAdDelay, so Next loads its scene after 2 + 3 = 5 s, Retry and
// Menu after 2 + 5 = 7 s.
constexpr float kNextLoadTime = 3.0f;
constexpr float kRetryLoadTime = 5.0f;
constexpr float kMenuLoadTime = 5.0f;
constexpr int kCompletionBonus = 100;
constexpr int kFirstScene = 0;

void vibrate() {
    if (SoundsManager* sm = SoundsManager::instance.get()) sm->PlayVibration();
}

/// Stores 1 into the unlock flag of `index` in the current mode, when `index` is a level.
void open_level(int index) {
    // The mode is read from the saved prefs on each call, so the flag goes to whichever mode is
    // selected at that moment.
    int mode = prefs().get_int(progress_keys::SceneNumber);
    if (!level_rules::is_level_index(index)) {
        log_line("gameManager: level index " + std::to_string(index) +
                 " is not a level of a mode; no unlock flag stored");
        return;
    }
    prefs().set_int(progress_keys::levels_key(mode, index), 1);
}

// Reads, adjusts and writes back the saved value without a range check; CompletionSequence adds 1
// and Retry takes it off again.
void add_to_level_number(int delta) {
    int stored = prefs().get_int(progress_keys::Level_Number);
    prefs().set_int(progress_keys::Level_Number, stored + delta);
}
}  // namespace

// -- Completion ---------------------------------------------------------------------------------

void gameManager::OnLevelComplete() {
    // Leaving GamePlaying shuts out a second win and a later OnLevelFail, as both demand that
    // status. IsCompleted keeps them out even when AdReward sets the status back to GamePlaying.
    if (gameStatus != GameStatus::GamePlaying || IsCompleted) return;
    gameStatus = GameStatus::LevelComplete;
    start_sequence(CompletionSequence());
    if (RateUs* rate = RateUs::instance.get()) rate->CheckForRateUs();
    IsCompleted = true;
}

Sequence gameManager::CompletionSequence() {
    set_active(hud, false);
    time().set_scale(1);
    play_cue(SoundsLocation::LevelComplete);
    OnTotalCoinsCount();
    co_await wait(kPanelDelay);

    // Winning level 3 makes LevelNumber 4, stores the unlock flag of level 4 and raises the saved
    // Level_Number by 1. Level 9 has no successor, so LevelNumber and the prefs stay as they are
    // and only IsLastLevel records the win.
    if (LevelNumber >= level_rules::kLastLevel) {
        if (SceneObject* panel = dialog(2)) panel->set_active(true);
        IsLastLevel = true;
    } else {
        if (SceneObject* panel = dialog(1)) panel->set_active(true);
        LevelNumber += 1;
        open_level(LevelNumber);
        add_to_level_number(+1);
    }
    // Set after the last level too, but Retry tests IsLastLevel first and so never steps back from
    // level 9.
    isLevelCompButRetry = true;
    co_await wait(kPanelDelay);

    // The slow motion stays on when this sequence ends; Next, Retry and Menu each put the scale
    // back to 1.
    time().set_scale(kSlowMotion);
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                   level_value(LevelNumber));
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
        ads->ShowInterstitial();
        AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay,
                                          analyticsAdsEvents::Interstitial, "Level Complete");
    }
}

// -- Failure ------------------------------------------------------------------------------------

void gameManager::OnLevelFail() {
    if (gameStatus != GameStatus::GamePlaying || IsCompleted || isGameOver) return;
    vibrate();
    // Set before the sequence starts because isGameOver only turns true a second later; until then
    // this status is what turns away a repeated failure or a win.
    gameStatus = GameStatus::GameOver;
    start_sequence(FailSequence());
}

Sequence gameManager::FailSequence() {
    time().set_scale(1);
    // Swapped before dialog 3 opens, so the panel never appears with the wrong title. Other
    // failures keep the title set in the scene.
    if (IsTimeOver && GameOverTitile) {
        GameOverTitile->sprite = TimeOverSprite;
        GameOverTitile->set_native_size();
    }
    play_cue(SoundsLocation::Resume);
    play_cue(SoundsLocation::LevelFail);
    co_await wait(kFailPanelDelay);

    isGameOver = true;
    set_active(hud, false);
    if (SceneObject* panel = dialog(3)) panel->set_active(true);
    co_await wait(kPanelDelay);

    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed,
                                   level_value(LevelNumber));
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
        ads->ShowInterstitial();
        AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay,
                                          analyticsAdsEvents::Interstitial, "Level_Failed");
    }
}

// -- Revive -------------------------------------------------------------------------------------

void gameManager::OnRevivePopup() {
    // Neither gameStatus nor isGameOver changes here, so the pop-up by itself does not end the
    // mission.
    start_sequence(ReviveSequence());
}

Sequence gameManager::ReviveSequence() {
    vibrate();
    time().set_scale(1);
    co_await wait(kReviveDelay);
    set_active(hud, false);
    if (SceneObject* panel = dialog(4)) panel->set_active(true);
    co_await wait(kPanelDelay);
}

// -- Ways out -----------------------------------------------------------------------------------

void gameManager::Next() {
    buttonClick();
    // Saved in prefs rather than in a member, since this controller's scene is about to be
    // replaced.
    prefs().set_int(progress_keys::gameplaytolevelselection, 1);
    // The target is the scene one index below the current one, so the order of the scenes matters
    // here.
    start_sequence(LoadingWait(world().scene_index() - 1, kNextLoadTime));
    time().set_scale(1);
}

void gameManager::Retry() {
    // Three cases. After the last level the saved Level_Number is set outright to 10, as
    // LevelNumber was never advanced. After another win the advance is undone: having won level 3,
    // LevelNumber goes from 4 back to 3 and Level_Number drops by 1, while the flag of level 4
    // stays stored. After a failure nothing was advanced, so the same scene simply reloads.
    if (IsLastLevel) {
        prefs().set_int(progress_keys::Level_Number, level_rules::kLevelsPerMode);
    } else if (isLevelCompButRetry) {
        LevelNumber -= 1;
        open_level(LevelNumber);
        add_to_level_number(-1);
        time().set_scale(1);
    }
    buttonClick();
    time().set_scale(1);
    start_sequence(LoadingWait(world().scene_index(), kRetryLoadTime));
    time().set_scale(1);
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelRestarted,
                                   level_value(LevelNumber));
}

void gameManager::Menu() {
    buttonClick();
    time().set_scale(1);
    start_sequence(LoadingWait(kFirstScene, kMenuLoadTime));
}

void gameManager::Setting() {
    if (SoundsManager* sm = SoundsManager::instance.get()) sm->SettingsPanel();
}

void gameManager::OpenUrl(std::string UrlToBeLoaded) {
    device().open_url(UrlToBeLoaded);
}

void gameManager::LoadingScreen(int SceneName, float TimeToLoad) {
    start_sequence(LoadingWait(SceneName, TimeToLoad));
}

// Every way out ends here. Without the ad service both waits still run, so the time to the load is
// the same with or without an ad.
Sequence gameManager::LoadingWait(int SceneName, float TimeToLoad) {
    set_active(Loading, true);
    SetLoadingText();
    co_await wait(kLoadingAdDelay);
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
    co_await wait(TimeToLoad);
    world().load_scene(SceneName);
}

void gameManager::SetLoadingText() {
    // Offline, the overlay keeps the title it already has.
    if (!device().online() || !LoadingTitile) return;
    LoadingTitile->sprite = LoadingAd;
    // Must follow the sprite change, so that the size is taken from the new picture.
    LoadingTitile->set_native_size();
}

}  // namespace ls
