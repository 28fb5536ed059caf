// The first-run seeding of the player's switches.
#pragma once

namespace ls {

/// First run ("FirstTime" 0): stores "Music", "Sound" and "Vibration" on, then "FirstTime" = 1.
/// Both the sound manager and the main menu call it; whichever runs first seeds.
void seed_settings_on_first_run();

}  // namespace ls
