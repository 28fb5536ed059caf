/*
 * Asks for ad consent until an answer is stored, and starts the ads only once one exists. Accept
 * and Decline both go through answer, which saves the choice, closes the panel and starts the ads;
 * the privacy panel opens and closes independently.
 */
#include "frontend/ConcentAndPolicy.h"

#include "ads/MobAdsNetwork.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

namespace {
void initialize_ads() {
    if (auto* ads = MobAdsNetwork::instance.get()) ads->InitializeAds();
}
}  // namespace

void ConcentAndPolicy::on_start() {
    // Tests for the key and not its value, because a stored 0 is a refusal and still counts as
    // answered.
    if (prefs().has_key(progress_keys::ConsentSet)) {
        initialize_ads();
        set_active(consentPanel, false);
    } else {
        set_active(consentPanel, true);
    }
}

void ConcentAndPolicy::answer(int consent) {
    // Stored before the ads start, so the choice is already in place when InitializeAds runs.
    prefs().set_int(progress_keys::ConsentSet, consent);
    set_active(consentPanel, false);
    initialize_ads();
}

void ConcentAndPolicy::Accept() {
    answer(1);
}

void ConcentAndPolicy::Decline() {
    answer(0);
}

void ConcentAndPolicy::ShowPrivacy() {
    set_active(privacyPanel, true);
}

void ConcentAndPolicy::PrivacyOkay() {
    set_active(privacyPanel, false);
}

void ConcentAndPolicy::reflect(TypeBuilder<ConcentAndPolicy>& t) {
    t.field("consentPanel", &ConcentAndPolicy::consentPanel)
        .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .handler("Accept", &ConcentAndPolicy::Accept)
        .handler("Decline", &ConcentAndPolicy::Decline)
        .handler("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .handler("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

}  // namespace ls
