/*
 * Switches the main menu between its button elements, the privacy panel and the exit confirmation.
 * The stored Privacy value decides what a start shows; after that the button handlers move between
 * the panels. The flags isback and Isprivacy keep the exit confirmation from opening again while
 * it is up, or over a privacy panel reached from the menu. ShowMenu and HideMenu take the ad
 * banner along with the elements.
 */
#include "frontend/MainMenuController.h"

#include "ads/AnalyticsReporter.h"
#include "ads/MobAdsNetwork.h"
#include "audio/DontDestroy.h"
#include "audio/SoundsManager.h"
#include "frontend/links.h"
#include "game_core/cue.h"
#include "game_core/objects.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_core/settings_seed.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace ls {

Instance<MainMenuController> MainMenuController::instance;

void MainMenuController::click() {
    play_cue(SoundsLocation::ButtonSound);
}

void MainMenuController::ShowMenu() {
    // The banner request sits inside the loop, so an empty MainMenu list asks for no banner at
    // all.
    for (auto& element : MainMenu) {
        set_active(element, true);
        if (auto* ads = MobAdsNetwork::instance.get()) ads->showBanner();
    }
}

void MainMenuController::HideMenu() {
    for (auto& element : MainMenu) {
        set_active(element, false);
        if (auto* ads = MobAdsNetwork::instance.get()) ads->HideBanner();
    }
}

void MainMenuController::on_create() {
    // Scaled time runs at normal speed from here on, whatever scale was set before.
    time().set_scale(1);
    // The first live controller keeps the instance. A later one destroys its own object but still
    // runs on to the ads check below.
    if (!instance) {
        instance = this;
    } else {
        world().destroy(object());
    }
    // The initialized test keeps a return to the menu from setting up the ads a second time.
    if (auto* ads = MobAdsNetwork::instance.get(); ads && !ads->initialized) ads->InitializeAds();
}

void MainMenuController::on_start() {
    set_all_active(MainMenu, true);
    seed_settings_on_first_run();
    int privacy = prefs().get_int(progress_keys::Privacy);
    // With 0 the panel takes the place of the menu, with 1 the menu shows. Another value leaves
    // the panel as authored and the elements active from the call above.
    if (privacy == 0) {
        set_active(PrivacyPanel, true);
        HideMenu();
    } else if (privacy == 1) {
        set_active(PrivacyPanel, false);
        ShowMenu();
    }
    device().set_sleep_timeout(Device::kNeverSleep);
    play_cue(SoundsLocation::MainMenu);
}

void MainMenuController::on_frame() {
    // Held counts: the exit confirmation opens on any frame the back key is down.
    if (input().back_held() && !isback && !Isprivacy) {
        set_active(ExitPanel, true);
        // Stops a held key from opening the panel again on each later frame; ExitNo clears it.
        isback = true;
    }
}

void MainMenuController::PlayBtn() {
    // This extra sound is optional; the cue below plays with or without it.
    if (auto* holder = DontDestroy::instance.get(); holder && holder->PlayBtnSound)
        holder->PlayBtnSound->play();
    play_cue(SoundsLocation::PlayBtnSoun);
    AnalyticsReporter::EventReport(analyticsScenes::MainMenu,
                                   analyticsGameEvents::PlayButtonClicked);
    scene_flow::load_relative(+1);
}

void MainMenuController::OnExit() {
    // Same guard as the back key, but this way in also hides the menu. When the guard fails, only
    // the click is heard.
    if (!isback && !Isprivacy) {
        set_active(ExitPanel, true);
        HideMenu();
        isback = true;
    }
    click();
}

void MainMenuController::ExitYes() {
    click();
    AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::QuitedGame);
    device().quit();
}

void MainMenuController::ExitNo() {
    set_active(ExitPanel, false);
    isback = false;
    click();
    ShowMenu();
}

void MainMenuController::mainToPrivacyNext() {
    click();
    set_active(PrivacyPanel, true);
    // Blocks both ways to the exit confirmation until PolicyAccept, OpenPrivacyUrl or
    // PrivacyToMainBack clears it.
    Isprivacy = true;
    HideMenu();
}

void MainMenuController::PolicyAccept() {
    prefs().set_int(progress_keys::Privacy, 1);
    set_active(PrivacyPanel, false);
    Isprivacy = false;
    click();
    ShowMenu();
}

void MainMenuController::OpenPrivacyUrl() {
    click();
    links::open_privacy_page();
    // Opening the page is stored as acceptance, just as in PolicyAccept, so later starts go
    // straight to the menu.
    prefs().set_int(progress_keys::Privacy, 1);
    set_active(PrivacyPanel, false);
    ShowMenu();
    Isprivacy = false;
}

void MainMenuController::PrivacyToMainBack() {
    click();
    set_all_active(MainMenu, true);
    set_active(PrivacyPanel, false);
    Isprivacy = false;
    ShowMenu();
}

void MainMenuController::PolicyDecline() {
    // Declining stores nothing: a Privacy value of 0 stays 0, and the panel shows again at the
    // next start.
    PrivacyToMainBack();
    click();
    ShowMenu();
}

void MainMenuController::MainToSettings() {
    HideMenu();
    click();
    // Opening the settings is asked of SoundsManager, while Settongs_ok closes them through this
    // component's own SettingsPanel reference.
    if (auto* sounds = SoundsManager::instance.get()) sounds->SettingsPanel();
}

void MainMenuController::Settongs_ok() {
    set_active(SettingsPanel, false);
    Isprivacy = false;
    ShowMenu();
    click();
}

void MainMenuController::RateUs() {
    click();
    links::open_store_page();
}

void MainMenuController::reflect(TypeBuilder<MainMenuController>& t) {
    using M = MainMenuController;
    t.field("MainMenu", &M::MainMenu)
        .field("PrivacyPanel", &M::PrivacyPanel)
        .field("ExitPanel", &M::ExitPanel)
        .field("SettingsPanel", &M::SettingsPanel)
        .field("isback", &M::isback)
        .field("Isprivacy", &M::Isprivacy)
        .handler("PlayBtn", &M::PlayBtn)
        .handler("OnExit", &M::OnExit)
        .handler("ExitYes", &M::ExitYes)
        .handler("ExitNo", &M::ExitNo)
        .handler("mainToPrivacyNext", &M::mainToPrivacyNext)
        .handler("PolicyAccept", &M::PolicyAccept)
        .handler("OpenPrivacyUrl", &M::OpenPrivacyUrl)
        .handler("PrivacyToMainBack", &M::PrivacyToMainBack)
        .handler("PolicyDecline", &M::PolicyDecline)
        .handler("MainToSettings", &M::MainToSettings)
        .handler("Settongs_ok", &M::Settongs_ok)
        .handler("RateUs", &M::RateUs)
        .handler("ShowMenu", &M::ShowMenu)
        .handler("HideMenu", &M::HideMenu);
}

}  // namespace ls
