/*
 * Runs a small main menu on one flag. on_frame opens the exit confirmation only while isMainMenu
 * is true; opening a panel from the menu clears the flag, and the handlers that return to the menu
 * set it again along with the elements. A handler added here has to keep panel, elements and flag
 * in step.
 */
#include "frontend/MenuController.h"

#include "ads/MobAdsNetwork.h"
#include "frontend/links.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

void MenuController::on_start() {
    isMainMenu = true;
    set_all_active(MainMenu, true);
    int privacy = prefs().get_int(progress_keys::Privacy);
    // On 0 the panel opens over elements that stay active, and isMainMenu stays true. A value
    // other than 0 or 1 leaves the panel as authored.
    if (privacy == 0)
        set_active(Policy_Panel, true);
    else if (privacy == 1)
        set_active(Policy_Panel, false);
    device().set_sleep_timeout(Device::kNeverSleep);
    if (auto* ads = MobAdsNetwork::instance.get()) {
        // Set-up comes before the banner request and is skipped when it has been done already.
        if (!ads->initialized) ads->InitializeAds();
        ads->showBanner();
    }
}

void MenuController::on_frame() {
    if (input().back_held() && isMainMenu) {
        set_active(Exit_Panel, true);
        // Keeps a held key from opening the panel again on later frames. The menu elements stay
        // active behind it.
        isMainMenu = false;
    }
}

void MenuController::ExitYes() {
    device().quit();
}

void MenuController::ExitNo() {
    set_active(Exit_Panel, false);
    set_all_active(MainMenu, true);
    isMainMenu = true;
}

void MenuController::PolicyBtn() {
    set_active(Policy_Panel, true);
    set_all_active(MainMenu, false);
    // With the flag cleared, the back key does nothing while the policy panel is open.
    isMainMenu = false;
}

void MenuController::PolicyAcceptBtn() {
    prefs().set_int(progress_keys::Privacy, 1);
    set_active(Policy_Panel, false);
    isMainMenu = true;
    set_all_active(MainMenu, true);
}

void MenuController::OpenPrivacyBtn() {
    links::open_privacy_page();
    // Opening the page counts as acceptance, so the panel stays closed on later starts.
    prefs().set_int(progress_keys::Privacy, 1);
    set_active(Policy_Panel, false);
    set_all_active(MainMenu, true);
    isMainMenu = true;
}

void MenuController::PlayBtn() {
    scene_flow::load_relative(+1);
}

void MenuController::RateUSBtn() {
    links::open_store_page();
}

void MenuController::reflect(TypeBuilder<MenuController>& t) {
    using M = MenuController;
    t.field("MainMenu", &M::MainMenu)
        .field("Policy_Panel", &M::Policy_Panel)
        .field("Exit_Panel", &M::Exit_Panel)
        .field("isMainMenu", &M::isMainMenu)
        .handler("ExitYes", &M::ExitYes)
        .handler("ExitNo", &M::ExitNo)
        .handler("PolicyBtn", &M::PolicyBtn)
        .handler("PolicyAcceptBtn", &M::PolicyAcceptBtn)
        .handler("OpenPrivacyBtn", &M::OpenPrivacyBtn)
        .handler("PlayBtn", &M::PlayBtn)
        .handler("RateUSBtn", &M::RateUSBtn);
}

}  // namespace ls
