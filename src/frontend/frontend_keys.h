// Saved keys the front end reads and writes, spelled once.
#pragma once

#include <string>

#include "mission/progress_keys.h"

// The front end's names for the saved keys; every key is spelled once, in progress_keys.
namespace ls::front_keys {

inline constexpr std::string_view kDemo = progress_keys::Demo;
inline constexpr std::string_view kPrivacy = progress_keys::Privacy;
inline constexpr std::string_view kConsent = progress_keys::Consent;
inline constexpr std::string_view kConsentSet = progress_keys::ConsentSet;
inline constexpr std::string_view kSceneNumber = progress_keys::SceneNumber;
inline constexpr std::string_view kLevelNumber = progress_keys::Level_Number;
inline constexpr std::string_view kGameplayToLevelSelection =
    progress_keys::gameplaytolevelselection;
inline constexpr std::string_view kRateUsDone = progress_keys::RateUsDone;

inline std::string level_unlock(int mode, int index) {
    return progress_keys::levels_key(mode, index);
}

}  // namespace ls::front_keys
