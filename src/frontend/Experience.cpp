#include "frontend/Experience.h"

#include "frontend/links.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

bool Experience::IsOnce = false;

void Experience::on_start() {
    if (IsOnce || prefs().get_int(progress_keys::Consent) != 0) return;
    set_active(panel, true);
    IsOnce = true;
    // Stored at once, so a kill while the notice is up does not show it again.
    prefs().set_int(progress_keys::Consent, 1);
}

void Experience::I_Agree() {
    set_active(panel, false);
}

void Experience::Not_Agree() {
    set_active(panel, false);
}

void Experience::LearnHow() {
    links::open_privacy_page();
}

void Experience::reflect(TypeBuilder<Experience>& t) {
    t.field("panel", &Experience::panel)
        .handler("I_Agree", &Experience::I_Agree)
        .handler("Not_Agree", &Experience::Not_Agree)
        .handler("LearnHow", &Experience::LearnHow);
}

}  // namespace ls
