// The player's switches and slider levels as saved keys, and their first-run seeding.
#pragma once

#include "mission/progress_keys.h"

namespace ls::settings_keys {

inline constexpr std::string_view kFirstTime = progress_keys::FirstTime;
inline constexpr std::string_view kMusic = progress_keys::Music;
inline constexpr std::string_view kSound = progress_keys::Sound;
inline constexpr std::string_view kVibration = progress_keys::Vibration;
inline constexpr std::string_view kSoundLevel = progress_keys::G_Sound;
inline constexpr std::string_view kMusicLevel = progress_keys::G_Music;

/// First run ("FirstTime" 0): stores the three switches on, then "FirstTime" = 1. Both the sound
/// manager and the main menu call it; whichever runs first seeds.
void seed_on_first_run();

}  // namespace ls::settings_keys
