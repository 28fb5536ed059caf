// The controller of one mission in the gameplay scene: which level of which mode is played, the
// player's start, the objective text, the mission clock with its low-time warning, the status,
// pause and resume, the HUD counters, the outcome sequences and the in-mission rewarded video.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mission/GameStatus.h"
#include "mission/LevelsData.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Text;
class Image;
class Sprite;
class Texture;
class Material;
class AudioSource;

class gameManager : public Component {
  public:
    /// The live mission controller.
    static Instance<gameManager> instance;

    // -- Fields, in declaration order ------------------------------------------------------
    GameStatus gameStatus = GameStatus::Start;
    /// The clock display.
    Ref<Text> gamePlayTime;
    Ref<Text> CoinsCountTxt;
    /// Cash total shown after a completion.
    Ref<Text> TotalCoinsCountTxt;
    Ref<Text> CheckpointText;
    /// Fail-panel title used when the time ran out.
    std::shared_ptr<Sprite> TimeOverSprite;
    /// Loading title used when online.
    std::shared_ptr<Sprite> LoadingAd;
    /// The player's weapon material.
    std::shared_ptr<Material> gunMaterial;
    /// Weapon texture per model index ("EquipedItem").
    std::vector<std::shared_ptr<Texture>> GunTexture;
    Ref<Image> GameOverTitile;
    Ref<Image> LoadingTitile;
    /// Time left on the mission clock. [seconds]
    float gameTime = 0;
    /// Third field of the clock display: climbs by 100 per second, restarts after passing 90.
    float miliseconds = 0;
    float seconds = 0;
    float minutes = 0;
    int CoinsPicked = 0;
    /// "Cash" after the completion payment.
    int TotalCoinsPicked = 0;
    /// 0-based index of the level being played.
    int LevelNumber = 0;
    /// Sky rotation per second of game time. [degrees per second]
    float speedMultiplier = 0;
    bool isGameOver = false;
    bool IsTimeOver = false;
    bool IsTimeLess = false;
    /// A completion has already advanced the saved progress (a retry must undo it).
    bool isLevelCompButRetry = false;
    /// Freezes the revive countdown; set only by the scene.
    bool Revived = false;
    /// The clock may run (false while paused).
    bool IsGameStart = false;
    /// The last level (index 9) has been completed.
    bool IsLastLevel = false;
    /// Seconds per typed letter.
    float letterPause = 0.1f;
    /// Typing sound.
    Ref<AudioSource> sound;
    std::string objective_text;
    /// Where the objective is typed.
    Ref<Text> textComp;
    /// Copy of the text being typed.
    std::string message;
    /// Objective text per level index.
    std::vector<std::string> StoryTxt;
    /// The in-mission controls and counters.
    Ref<SceneObject> hud;
    Ref<SceneObject> Player;
    /// The objective panel.
    Ref<SceneObject> Story;
    /// The low-time warning.
    Ref<SceneObject> timeAlarm;
    /// The clock panel.
    Ref<SceneObject> TimeUi;
    /// 0 pause, 1 level complete, 2 game complete, 3 level failed, 4 revive.
    std::vector<Ref<SceneObject>> Dialogs;
    /// Per-mode roots, indexed by "SceneNumber".
    std::vector<Ref<SceneObject>> EnvContainer;
    std::vector<Ref<SceneObject>> ModeContainer;
    std::vector<Ref<SceneObject>> ModePositionContainer;
    /// The loading overlay.
    Ref<SceneObject> Loading;
    /// One record per level index.
    std::vector<LevelsData> AllLevelsData;
    /// The mission has been won.
    bool IsCompleted = false;
    /// Rewarded-video pop-ups.
    Ref<SceneObject> CheckInternet;
    Ref<SceneObject> PermissionForAd;
    Ref<SceneObject> youAreRewarded;

    // -- Hooks -------------------------------------------------------------------------------
    void on_create() override;
    void on_start() override;
    void on_frame() override;

    // -- Start and play ----------------------------------------------------------------------
    void OnSetPlayerPosition();
    void OnInitialStory();
    void OK_Objective();
    /// The level's own time limit (LevelTerms), in place of its AllLevelsData record's; the clock
    /// still runs only where that record says it does. [seconds]
    void SetTimeLimit(float seconds);
    /// The level's own objective (LevelTerms), typed in place of its StoryTxt entry.
    void SetObjective(const std::string& text);
    /// Sets the time scale to 1.
    void StartObjective();
    void Pause();
    void Resume();
    /// Activates the chosen mode's containers.
    void OnContainerSelect();
    void OnCoinsCount(int Count);
    void OnCoinPickAtCheckPoint();
    /// Shows "total / cleared".
    void OnCheckPoint(int TotalCheckPoints, int ClearedCeckPoints);
    /// The completion payment: "Cash" += coins picked + 100.
    void OnTotalCoinsCount();
    /// The click cue, when the sound manager exists.
    void buttonClick();
    /// The voiced typing of `objective_text` into `textComp`.
    Sequence TypeText();

    // -- Outcomes ----------------------------------------------------------------------------
    void OnLevelComplete();
    void OnLevelFail();
    void OnRevivePopup();
    void Next();
    void Retry();
    void Menu();
    void Setting();
    void OpenUrl(std::string UrlToBeLoaded);
    void LoadingScreen(int SceneName, float TimeToLoad);
    /// Overlay, 2 s, an interstitial if the ad service exists, `TimeToLoad` s, then the load.
    Sequence LoadingWait(int SceneName, float TimeToLoad);
    void SetLoadingText();

    // -- In-mission rewarded video -----------------------------------------------------------
    void WatchVideo();
    void WatchVideo_yes();
    void WatchVideo_No();
    void RewardSuccessfull();
    void AdReward();
    void RewardFailed();
    void Ok_CheckInternet();
    void ok_RewardedPannel();

    static void reflect(TypeBuilder<gameManager>& t);

  private:
    void ClockTick();
    Sequence CompletionSequence();
    Sequence FailSequence();
    Sequence ReviveSequence();
    /// The current level's record, or null (logged once) when `LevelNumber` has none.
    const LevelsData* current_level();
    /// Dialogs[i] when the scene has it, else null (logged).
    SceneObject* dialog(size_t i) const;
    bool level_record_warned_ = false;
    std::optional<float> time_limit_;
    std::optional<std::string> objective_;
};

}  // namespace ls
