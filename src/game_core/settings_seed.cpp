/*
 * Stores the default switches once; the FirstTime marker keeps later calls from overwriting what
 * the player has chosen since.
 */
#include "game_core/settings_seed.h"

#include "game_core/progress_keys.h"
#include "platform/world.h"

namespace ls {

void seed_settings_on_first_run() {
    if (prefs().get_int(progress_keys::FirstTime) != 0) return;
    prefs().set_int(progress_keys::Music, 1);
    prefs().set_int(progress_keys::Sound, 1);
    prefs().set_int(progress_keys::Vibration, 1);
    prefs().set_int(progress_keys::FirstTime, 1);
}

}  // namespace ls
