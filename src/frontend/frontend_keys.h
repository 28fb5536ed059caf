// Saved keys the front end reads and writes, spelled once.
#pragma once

#include <string>

namespace ls::front_keys {

inline constexpr const char* kDemo = "Demo";
inline constexpr const char* kPrivacy = "Privacy";
inline constexpr const char* kConsent = "Consent";
inline constexpr const char* kConsentSet = "ConsentSet";
inline constexpr const char* kSceneNumber = "SceneNumber";
inline constexpr const char* kLevelNumber = "Level_Number";
inline constexpr const char* kGameplayToLevelSelection = "gameplaytolevelselection";
inline constexpr const char* kRateUsDone = "RateUsDone";

/// The unlock flag of the level with 0-based `index` in `mode`: "levels_" mode "_" index.
inline std::string level_unlock(int mode, int index) {
    return "levels_" + std::to_string(mode) + "_" + std::to_string(index);
}

}  // namespace ls::front_keys
