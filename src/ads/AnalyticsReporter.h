// Reports player actions and ad moments as analytics events named after the screen.
#pragma once

#include <string>

#include "platform/enum_table.h"

namespace ls {

enum class analyticsScenes { MainMenu = 0, LevelsSelection = 1, GamePlay = 2, MiniGame = 3 };
enum class analyticsGameEvents {
    PlayButtonClicked = 0,
    LevelsSelected = 1,
    LevelFailed = 2,
    LevelCompleted = 3,
    PauseClicked = 4,
    ResumedFromPause = 5,
    ReturnToMenuFromPause = 6,
    LevelRestarted = 7,
    NextLevelClicked = 8,
    MovedToMainMenuFromLevelFail = 9,
    MovedToMainMenuFromLevelComplete = 10,
    QuitedGame = 11,
    GamePlayStartWithLevel = 12,
};
enum class analyticsAdsEvents {
    Banner = 0,
    Interstitial = 1,
    RewardedAdShown = 2,
    RewardGiven = 3
};

template <>
const EnumTable<analyticsScenes>& enum_table<analyticsScenes>();
template <>
const EnumTable<analyticsGameEvents>& enum_table<analyticsGameEvents>();
template <>
const EnumTable<analyticsAdsEvents>& enum_table<analyticsAdsEvents>();

/// Stateless: every report sends one event (name = the screen) with one key/value and flushes.
class AnalyticsReporter {
  public:
    static void EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                            const std::string& parametersRequired);
    static void EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                               const std::string& parametersRequired);
    /// The same with the value "None".
    static void EventReport(analyticsScenes scene, analyticsGameEvents eventType);
};

}  // namespace ls
