/*
 * Counts completion checks and offers a store rating. Once GoToStoreLink has stored RateUsDone,
 * CheckForRateUs returns before counting; NotNow stores nothing, so the pop-up comes back at the
 * next check.
 */
#include "frontend/RateUs.h"

#include "frontend/links.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

Instance<RateUs> RateUs::instance;
// Static, so the count outlives the component and carries on when the scene is loaded again.
int RateUs::RateUsCount = 0;

void RateUs::CheckForRateUs() {
    instance = this;
    if (prefs().get_int(progress_keys::RateUsDone) != 0) return;
    ++RateUsCount;
    if (RateUsCount > 2) set_active(RateUsPopup, true);
}

void RateUs::GoToStoreLink() {
    links::open_store_page();
    prefs().set_int(progress_keys::RateUsDone, 1);
    set_active(RateUsPopup, false);
}

void RateUs::NotNow() {
    set_active(RateUsPopup, false);
}

void RateUs::reflect(TypeBuilder<RateUs>& t) {
    t.field("RateUsPopup", &RateUs::RateUsPopup)
        .handler("CheckForRateUs", &RateUs::CheckForRateUs)
        .handler("GoToStoreLink", &RateUs::GoToStoreLink)
        .handler("NotNow", &RateUs::NotNow);
}

}  // namespace ls
