// The player's switches and slider levels as saved keys, and their first-run seeding.
#pragma once

namespace ls::settings_keys {

inline constexpr const char* kFirstTime = "FirstTime";
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kVibration = "Vibration";
inline constexpr const char* kSoundLevel = "G_Sound";
inline constexpr const char* kMusicLevel = "G_Music";

/// First run ("FirstTime" 0): stores the three switches on, then "FirstTime" = 1. Both the sound
/// manager and the main menu call it; whichever runs first seeds.
void seed_on_first_run();

}  // namespace ls::settings_keys
