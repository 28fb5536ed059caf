// The scene chain: build positions of the six scenes and the names the screens load or test.
#pragma once

#include <string>

namespace ls::scene_flow {

// Build positions of the six scenes.
inline constexpr int kFirstScene = 0;
inline constexpr int kMainMenu = 1;
inline constexpr int kModeSelection = 2;
inline constexpr int kCharacterStore = 3;
inline constexpr int kLevelSelection = 4;
inline constexpr int kGameplay = 5;

// Names the screens compare with the active scene (primary names or aliases in the build list).
inline constexpr const char* kMainMenuName = "02_MainMenu";
inline constexpr const char* kGameplayName = "03-gameplay";
inline constexpr const char* kGameplayHolderName = "06_GamePlay";

/// Requests the scene `steps` positions away from the active one (+1 forward, -1 or -2 back).
void load_relative(int steps);

}  // namespace ls::scene_flow
