/*
 * Stores the three switches as on unless the first-run mark is set, writing that mark last.
 */
#include "audio/settings_keys.h"

#include "platform/world.h"

namespace ls::settings_keys {

void seed_on_first_run() {
    if (prefs().get_int(kFirstTime) != 0) return;
    prefs().set_int(kMusic, 1);
    prefs().set_int(kSound, 1);
    prefs().set_int(kVibration, 1);
    prefs().set_int(kFirstTime, 1);
}

}  // namespace ls::settings_keys
