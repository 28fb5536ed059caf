// The level selection: shows the picked mode's level buttons, opens those unlocked in that mode
// and starts the picked level from its briefing through the loading sequence.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/enum_table.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;
class Button;

/// Whether the level selection serves one mode's layout or one layout per mode.
enum class GamePlayScenes { Single = 0, Multiple = 1 };
template <>
const EnumTable<GamePlayScenes>& enum_table<GamePlayScenes>();

class levelManager : public Component {
  public:
    GamePlayScenes gamePlayScenes = GamePlayScenes::Multiple;
    /// Per-mode decoration, by mode number.
    std::vector<Ref<SceneObject>> ModeContainer;
    /// Per-mode parent of that mode's level buttons, by mode number.
    std::vector<Ref<SceneObject>> LevelBtnsContainer;
    /// The parent in use, chosen at start.
    Ref<SceneObject> LevelContainer;
    /// One slot per level button (length set in the scene), filled at start in child order.
    std::vector<Ref<Button>> levelButton;
    /// A button with an animator; switched on by a pick.
    Ref<Button> NextBtn;
    Ref<SceneObject> Panel;
    Ref<SceneObject> CashPopUp;
    /// The picked level's briefing (with the Play button); the back key closes it first.
    Ref<SceneObject> Briefing;

    void on_start() override;
    void on_frame() override;

    /// Picks the level `levelNum` (1-based).
    void levelSetting(int levelNum);
    void NextSceneBtn();
    void BackSceneBtn();
    void OnBtnClick();
    void ok_cashpopup();

    static void reflect(TypeBuilder<levelManager>& t);

  private:
    void choose_container();
    void unlock(int mode);

    /// The back press that closed the briefing, until it is let go.
    bool back_taken_ = false;
};

/// Time the Next button's loading sequence waits after the interstitial request. [seconds]
inline constexpr float kLevelSelectionLoadTime = 2.0f;

}  // namespace ls
