/*
 * Activates one of two scene objects at start, chosen by the saved Demo value. It never
 * deactivates the other, so an object that is already active in the scene stays visible.
 */
#include "frontend/StartOfTheGame.h"

#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void StartOfTheGame::on_start() {
    // Any value other than 0 or 1 shows neither.
    int demo = prefs().get_int(progress_keys::Demo);
    if (demo == 1) {
        set_active(ActualGame, true);
    } else if (demo == 0) {
        set_active(DemoGame, true);
    }
}

void StartOfTheGame::reflect(TypeBuilder<StartOfTheGame>& t) {
    t.field("ActualGame", &StartOfTheGame::ActualGame).field("DemoGame", &StartOfTheGame::DemoGame);
}

}  // namespace ls
