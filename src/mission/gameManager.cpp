// gameManager: creation, start-up, the mission clock, pause and resume, the HUD counters, the
// objective typing. Outcomes are in gameManager_outcomes.cpp, the rewarded video in
// gameManager_rewarded.cpp.
#include "mission/gameManager.h"

#include <cmath>

#include "ads/AnalyticsReporter.h"
#include "ads/MobAdsNetwork.h"
#include "game_core/progress_keys.h"
#include "mission/level_rules.h"
#include "mission/mission_util.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/input.h"
#include "platform/reflection.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/texture.h"
#include "platform/ui_image.h"
#include "platform/world.h"

namespace ls {

Instance<gameManager> gameManager::instance;

namespace {
constexpr int kTargetFrameRate = 60;
// Seconds left on the clock at which the alarm starts.
constexpr float kLowTimeWarning = 10.0f;
// Seconds between the start of the typing sequence and its first letter.
constexpr float kTypingStartPause = 0.2f;
constexpr const char* kTimerAnimState = "Timer Txt Anim";

}  // namespace

// -- Creation and start-up ----------------------------------------------------------------------

void gameManager::on_create() {
    gameStatus = GameStatus::Start;
    // A first run stores level 1 and then marks itself done, so later runs keep the level reached.
    if (prefs().get_int(progress_keys::FirstPlay) == 0) {
        prefs().set_int(progress_keys::Level_Number, 1);
        prefs().set_int(progress_keys::FirstPlay, 1);
    }
    // Clears a scale of 0 that Pause() may have left behind.
    time().set_scale(1);
    device().set_target_frame_rate(kTargetFrameRate);
    // The saved number counts from 1 and the index from 0: a stored 1 becomes LevelNumber 0. A
    // stored 0 would give -1, which the range tests on LevelNumber in this code reject.
    LevelNumber = prefs().get_int(progress_keys::Level_Number) - 1;
    // The first controller to be created keeps the place; a later one does not replace it while it
    // is live.
    if (!instance) instance = this;
}

void gameManager::on_start() {
    time().set_scale(1);
    IsCompleted = false;
    for (auto& d : Dialogs) set_active(d, false);
    if (Player) OnSetPlayerPosition();
    IsGameStart = true;
    time().set_scale(1);
    // The order of these two calls matters. OnInitialStory opens the story panel, hides the HUD
    // and starts the typing; OK_Objective then closes the panel, shows the HUD and sets the
    // GamePlaying status that the clock needs. Swapped, they would leave the panel open and the
    // HUD hidden.
    OnInitialStory();
    OK_Objective();
    play_cue(SoundsLocation::GamePlayMusic);
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->showBanner();
    // The weapon's look follows the model picked in the vehicle/character store.
    int model = prefs().get_int(progress_keys::EquipedItem);
    if (model >= 0 && model < static_cast<int>(GunTexture.size())) {
        if (gunMaterial) gunMaterial->set_main_texture(GunTexture[model]);
    } else {
        log_line("gameManager: EquipedItem " + std::to_string(model) + " has no GunTexture (the " +
                 "scene has " + std::to_string(GunTexture.size()) + "); the gun keeps its texture");
    }
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay,
                                   analyticsGameEvents::GamePlayStartWithLevel,
                                   level_value(LevelNumber));
}

// Returns a pointer into AllLevelsData, valid only while that vector is unchanged, or null for an
// index without a record. The frame method calls this each frame, so the warning is given only
// once.
const LevelsData* gameManager::current_level() {
    if (LevelNumber >= 0 && LevelNumber < static_cast<int>(AllLevelsData.size()))
        return &AllLevelsData[LevelNumber];
    if (!level_record_warned_) {
        level_record_warned_ = true;
        log_line("gameManager: level index " + std::to_string(LevelNumber) +
                 " has no AllLevelsData record (the scene has " +
                 std::to_string(AllLevelsData.size()) + "); the level's data is not used");
    }
    return nullptr;
}

// Null means either an index past the end, which is logged, or an unset slot, which is not.
// Callers must test the result.
SceneObject* gameManager::dialog(size_t i) const {
    if (i < Dialogs.size()) return Dialogs[i].get();
    log_line("gameManager: Dialogs has no panel " + std::to_string(i) + " (the scene has " +
             std::to_string(Dialogs.size()) + ")");
    return nullptr;
}

void gameManager::OnSetPlayerPosition() {
    const LevelsData* level = current_level();
    // Levels::LevelSetting also places its own Player reference, so if both refer to one object
    // the later call decides where it stands.
    if (!level || !level->LevelsPosition || !Player) return;
    Transform& marker = level->LevelsPosition->transform();
    Player->transform().set_local_position(marker.position());
    Player->transform().set_local_rotation(marker.rotation());
}

void gameManager::OnInitialStory() {
    // An objective given through SetObjective takes precedence over the scene's StoryTxt. When
    // neither exists, objective_text keeps the value it had.
    if (objective_)
        objective_text = *objective_;
    else if (LevelNumber >= 0 && LevelNumber < static_cast<int>(StoryTxt.size()))
        objective_text = StoryTxt[LevelNumber];
    else
        log_line("gameManager: level index " + std::to_string(LevelNumber) +
                 " has no StoryTxt entry (the scene has " + std::to_string(StoryTxt.size()) +
                 "); no objective text");
    set_active(Story, true);
    set_active(hud, false);
    start_sequence(TypeText());
}

void gameManager::OK_Objective() {
    // A limit given through SetTimeLimit takes precedence over the level's record. With neither,
    // gameTime keeps its present value.
    if (time_limit_)
        gameTime = *time_limit_;
    else if (const LevelsData* level = current_level())
        gameTime = level->LevelsTime;
    IsGameStart = true;
    set_active(Story, false);
    set_active(hud, true);
    gameStatus = GameStatus::GamePlaying;
}

void gameManager::SetTimeLimit(float seconds) {
    // Stored twice so that the call works on either side of the start-up: time_limit_ is picked up
    // by a later OK_Objective, and gameTime changes a clock that is already set.
    time_limit_ = seconds;
    gameTime = seconds;
}

void gameManager::SetObjective(const std::string& text) {
    // Kept twice for the same reason as the time limit: objective_ survives a later
    // OnInitialStory, which would otherwise overwrite objective_text from StoryTxt.
    objective_ = text;
    objective_text = text;
}

void gameManager::StartObjective() {
    time().set_scale(1);
}

void gameManager::OnContainerSelect() {
    int mode = prefs().get_int(progress_keys::SceneNumber);
    // Each list is checked by itself, so a mode absent from one is logged and the other lists are
    // still handled. Roots of other modes are not switched off here.
    auto activate = [mode](std::vector<Ref<SceneObject>>& roots, const char* name) {
        if (mode >= 0 && mode < static_cast<int>(roots.size())) {
            set_active(roots[mode], true);
            return;
        }
        log_line(std::string("gameManager: mode ") + std::to_string(mode) + " has no " + name +
                 " entry (the scene has " + std::to_string(roots.size()) + "); not activated");
    };
    activate(ModeContainer, "ModeContainer");
    activate(EnvContainer, "EnvContainer");
    activate(ModePositionContainer, "ModePositionContainer");
}

// -- Every frame: clock, back key ---------------------------------------------------------------

void gameManager::on_frame() {
    const LevelsData* level = current_level();
    // The clock needs all of these: a level record that has a time limit, a started game and the
    // GamePlaying status. Pause() clears the last two, which stops it.
    if (level && level->IfLevelConsistTime && IsGameStart && gameStatus == GameStatus::GamePlaying)
        ClockTick();
    // May be called in any state; Pause() itself decides whether the game can be paused.
    if (input().back_released()) Pause();
    // The angle is computed from the total time rather than added up per frame, so the frame rate
    // does not affect the speed.
    if (const auto& sky = render_settings().sky)
        sky->set_float("_Rotation", static_cast<float>(time().time()) * speedMultiplier);
}

void gameManager::ClockTick() {
    const float dt = time().delta();
    set_active(TimeUi, true);
    // Splits the time left for display: 65.4 s gives 1 minute and 5 seconds. Once the time is used
    // up, this block is skipped and the text is no longer rewritten.
    if (gameTime > 0) {
        gameTime -= dt;
        minutes = std::floor(gameTime / 60);
        seconds = std::floor(gameTime - minutes * 60);
        // The last step usually lands below 0, where floor would give -1 minute and 59 seconds;
        // the display must read zero instead.
        if (gameTime < 0) minutes = seconds = 0;
        // This counter is not derived from gameTime. It runs upwards in hundredths of a second, so
        // a frame of 0.02 s adds 2.
        miliseconds += dt * 100;
        show_text(gamePlayTime, level_rules::clock_text(minutes, seconds, miliseconds));
        // Wrapped after it has been shown, so a value just above 90 can appear for one frame
        // before the count starts over.
        if (miliseconds > 90) miliseconds = 0;
    }
    // Runs once, since isGameOver is raised at the end, and not at all after a completed mission.
    // IsTimeOver is set before OnLevelFail so that it is already true during that call, while
    // isGameOver is still whatever it was before.
    if (gameTime <= 0 && !isGameOver && !IsCompleted) {
        minutes = seconds = miliseconds = 0;
        IsTimeOver = true;
        OnLevelFail();
        set_active(timeAlarm, false);
        isGameOver = true;
    }
    // IsTimeLess lets the alarm and its animation start only once; without it the animation would
    // be told to play again on each frame of the last ten seconds.
    if (gameTime <= kLowTimeWarning && !IsTimeLess && !IsCompleted) {
        set_active(timeAlarm, true);
        if (Animator* anim = gamePlayTime ? gamePlayTime->get_component<Animator>() : nullptr)
            anim->play(kTimerAnimState);
        IsTimeLess = true;
    } else if (gameTime > kLowTimeWarning) {
        set_active(timeAlarm, false);
    }
    // A mission completed with less than ten seconds left would otherwise keep its alarm on, since
    // neither branch above switches it off then.
    if (IsCompleted) set_active(timeAlarm, false);
}

// -- Pause and resume ---------------------------------------------------------------------------

void gameManager::Pause() {
    // Only a starting or running game can be paused, so a finished mission keeps its status and
    // its panels. The analytics event below stands outside this test and is sent on every call.
    if (gameStatus == GameStatus::Start || gameStatus == GameStatus::GamePlaying) {
        buttonClick();
        gameStatus = GameStatus::Pause;
        time().set_scale(0);
        // Cleared together with the status; Resume() restores both, and the clock does not run
        // unless both are back.
        IsGameStart = false;
        // Panel 0 is the pause panel; Resume() closes the same one.
        if (SceneObject* panel = dialog(0)) panel->set_active(true);
        set_active(hud, false);
        if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->showBanner();
    }
    AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial,
                                      "Pause");
}

void gameManager::Resume() {
    // Undoes the steps of Pause(), and does nothing to the game unless it is paused. The status
    // always returns to GamePlaying, even when the pause began from Start. The banner is hidden in
    // either case.
    if (gameStatus == GameStatus::Pause) {
        gameStatus = GameStatus::GamePlaying;
        buttonClick();
        time().set_scale(1);
        if (SceneObject* panel = dialog(0)) panel->set_active(false);
        set_active(hud, true);
        IsGameStart = true;
    }
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->HideBanner();
}

// -- HUD counters -------------------------------------------------------------------------------

void gameManager::OnCoinsCount(int Count) {
    // The running total of this mission; OnTotalCoinsCount adds it to the saved Cash.
    CoinsPicked = saturating_add(CoinsPicked, Count);
    show_text(CoinsCountTxt, std::to_string(CoinsPicked));
}

void gameManager::OnCoinPickAtCheckPoint() {
    // A coin taken at a checkpoint is worth 10.
    OnCoinsCount(10);
}

void gameManager::OnCheckPoint(int TotalCheckPoints, int ClearedCeckPoints) {
    show_text(CheckpointText,
              std::to_string(TotalCheckPoints) + " / " + std::to_string(ClearedCeckPoints));
}

void gameManager::OnTotalCoinsCount() {
    show_text(CoinsCountTxt, std::to_string(CoinsPicked));
    int cash = prefs().get_int(progress_keys::Cash);
    // Pays the picked coins plus a flat 100: with 250 saved and 30 picked, Cash becomes 380.
    // CoinsPicked is not cleared here, so a second call would pay the same coins and the 100
    // again. Both sums saturate.
    prefs().set_int(progress_keys::Cash, saturating_add(saturating_add(cash, CoinsPicked), 100));
    TotalCoinsPicked = prefs().get_int(progress_keys::Cash);
    show_text(TotalCoinsCountTxt, std::to_string(TotalCoinsPicked));
}

void gameManager::buttonClick() {
    play_cue(SoundsLocation::ButtonSound);
}

// -- Objective typing ---------------------------------------------------------------------------

Sequence gameManager::TypeText() {
    // The text is read only after this pause, so an objective set within it is still the one
    // typed.
    co_await wait(kTypingStartPause);
    // Typing works from a copy, so a change to objective_text does not alter the text halfway
    // through.
    message = objective_text;
    if (Text* t = textComp.get()) t->typing = message;  // the display types the translated one
    // Cleared first because each step appends to what the widget holds. ObjectiveCard mirrors this
    // widget and takes the objective as typed once its text equals objective_text.
    show_text(textComp, "");
    for (const std::string& letter : level_rules::typing_steps(message)) {
        show_text(textComp, (textComp ? textComp->text : std::string()) + letter);
        if (sound) sound->play();
        // Sets the pace: with letterPause at 0.1, a text of 40 steps takes about 4.2 s including
        // the opening pause.
        co_await wait(letterPause);
    }
}

}  // namespace ls

namespace ls {

// Pairs each status with its name. A status added to the enum needs a row here to have one. The
// table is built on the first call and then shared by reference.
template <>
const EnumTable<GameStatus>& enum_table<GameStatus>() {
    static const EnumTable<GameStatus> table{{{"Start", GameStatus::Start},
                                              {"GamePlaying", GameStatus::GamePlaying},
                                              {"Pause", GameStatus::Pause},
                                              {"GameOver", GameStatus::GameOver},
                                              {"LevelComplete", GameStatus::LevelComplete}}};
    return table;
}

// Describes the record so that AllLevelsData, exposed below, can be filled entry by entry.
void LevelsData::reflect(FieldBuilder<LevelsData>& f) {
    f.field("IfLevelConsistTime", &LevelsData::IfLevelConsistTime)
        .field("LevelsTime", &LevelsData::LevelsTime)
        .field("LevelsPosition", &LevelsData::LevelsPosition);
}

// Lists what the scene can set and call by name; a changed string cuts the link to scenes that use
// the old one. The overrides time_limit_ and objective_ are not listed and come only through
// SetTimeLimit and SetObjective.
void gameManager::reflect(TypeBuilder<gameManager>& t) {
    t.field("gameStatus", &gameManager::gameStatus)
        .field("gamePlayTime", &gameManager::gamePlayTime)
        .field("CoinsCountTxt", &gameManager::CoinsCountTxt)
        .field("TotalCoinsCountTxt", &gameManager::TotalCoinsCountTxt)
        .field("CheckpointText", &gameManager::CheckpointText)
        .field("TimeOverSprite", &gameManager::TimeOverSprite)
        .field("LoadingAd", &gameManager::LoadingAd)
        .field("gunMaterial", &gameManager::gunMaterial)
        .field("GunTexture", &gameManager::GunTexture)
        .field("GameOverTitile", &gameManager::GameOverTitile)
        .field("LoadingTitile", &gameManager::LoadingTitile)
        .field("gameTime", &gameManager::gameTime)
        .field("miliseconds", &gameManager::miliseconds)
        .field("seconds", &gameManager::seconds)
        .field("minutes", &gameManager::minutes)
        .field("CoinsPicked", &gameManager::CoinsPicked)
        .field("TotalCoinsPicked", &gameManager::TotalCoinsPicked)
        .field("LevelNumber", &gameManager::LevelNumber)
        .field("speedMultiplier", &gameManager::speedMultiplier)
        .field("isGameOver", &gameManager::isGameOver)
        .field("IsTimeOver", &gameManager::IsTimeOver)
        .field("IsTimeLess", &gameManager::IsTimeLess)
        .field("isLevelCompButRetry", &gameManager::isLevelCompButRetry)
        .field("Revived", &gameManager::Revived)
        .field("IsGameStart", &gameManager::IsGameStart)
        .field("IsLastLevel", &gameManager::IsLastLevel)
        .field("letterPause", &gameManager::letterPause)
        .field("sound", &gameManager::sound)
        .field("objective_text", &gameManager::objective_text)
        .field("textComp", &gameManager::textComp)
        .field("message", &gameManager::message)
        .field("StoryTxt", &gameManager::StoryTxt)
        .field("hud", &gameManager::hud)
        .field("Player", &gameManager::Player)
        .field("Story", &gameManager::Story)
        .field("timeAlarm", &gameManager::timeAlarm)
        .field("TimeUi", &gameManager::TimeUi)
        .field("Dialogs", &gameManager::Dialogs)
        .field("EnvContainer", &gameManager::EnvContainer)
        .field("ModeContainer", &gameManager::ModeContainer)
        .field("ModePositionContainer", &gameManager::ModePositionContainer)
        .field("Loading", &gameManager::Loading)
        .field("AllLevelsData", &gameManager::AllLevelsData)
        .field("IsCompleted", &gameManager::IsCompleted)
        .field("CheckInternet", &gameManager::CheckInternet)
        .field("PermissionForAd", &gameManager::PermissionForAd)
        .field("youAreRewarded", &gameManager::youAreRewarded)
        // Operations the scene binds: buttons, the back key's pause, scene events.
        .handler("StartObjective", &gameManager::StartObjective)
        .handler("Pause", &gameManager::Pause)
        .handler("Resume", &gameManager::Resume)
        .handler("OnContainerSelect", &gameManager::OnContainerSelect)
        .handler("OnCoinsCount", &gameManager::OnCoinsCount)
        .handler("OnCoinPickAtCheckPoint", &gameManager::OnCoinPickAtCheckPoint)
        .handler("buttonClick", &gameManager::buttonClick)
        .handler("OnLevelComplete", &gameManager::OnLevelComplete)
        .handler("OnLevelFail", &gameManager::OnLevelFail)
        .handler("OnRevivePopup", &gameManager::OnRevivePopup)
        .handler("Next", &gameManager::Next)
        .handler("Retry", &gameManager::Retry)
        .handler("Menu", &gameManager::Menu)
        .handler("Setting", &gameManager::Setting)
        .handler("OpenUrl", &gameManager::OpenUrl)
        .handler("WatchVideo", &gameManager::WatchVideo)
        .handler("WatchVideo_yes", &gameManager::WatchVideo_yes)
        .handler("WatchVideo_No", &gameManager::WatchVideo_No)
        .handler("Ok_CheckInternet", &gameManager::Ok_CheckInternet)
        .handler("ok_RewardedPannel", &gameManager::ok_RewardedPannel);
}

}  // namespace ls
