// The story-panel variant of the level selection: every level open, a story per level, no pick
// stored, and its own loading sequence.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/sequence.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Button;

class SelectionController : public Component {
  public:
    Ref<SceneObject> LevelContainer;
    /// One per child of LevelContainer, made at start.
    std::vector<Ref<Button>> LevelButtons;
    Ref<SceneObject> LevelStoryContainer;
    /// One per child of LevelStoryContainer, by 0-based level index, made at start.
    std::vector<Ref<SceneObject>> LevelStory;
    /// A button with an animator: on exactly when a level has been picked in this visit.
    Ref<Button> Next;
    bool LevelBtnClicked = false;
    Ref<SceneObject> Loading;
    Ref<SceneObject> Loading_Txt;
    Ref<SceneObject> LoadingAd_Txt;

    void on_start() override;
    void on_frame() override;

    /// Picks the level with 0-based index `levelNum` (nothing is stored).
    void levelSetting(int levelNum);
    void showStory(int i);
    void NextSceneBtn();
    void BackSceneBtn();

    /// The loading sequence towards the next scene of the build order.
    Sequence LoadingWait(float TimeToLoad);
    /// Online: the ad title text; offline: the plain one.
    void SetLoadingText();

    static void reflect(TypeBuilder<SelectionController>& t);

  private:
    void update_next();
};

/// Levels opened by SelectionController whatever the saved progress.
inline constexpr size_t kStoryLevelsOpen = 12;
/// Its loading time after the interstitial request. [seconds]
inline constexpr float kStoryLoadTime = 5.0f;

}  // namespace ls
