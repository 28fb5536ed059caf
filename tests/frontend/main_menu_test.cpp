/*
 * Drives two menu controllers through small JSON scenes, the full main menu of kMenu and the
 * reduced one of kReducedMenu. A test stores its preferences first, loads the scene as index 1 and
 * steps one frame, so the controller starts with those values in place. It then calls the button
 * methods directly or holds the back key, and checks which objects are active, what was stored and
 * which scene is current. Preferences outlive a scene load, so a second enter() within a test acts
 * as a later visit.
 */
#include "frontend/MainMenuController.h"
#include "frontend/MenuController.h"

#include "frontend_fixture.h"

namespace ls {
namespace {

// The buttons and title start active and the three panels inactive, so a hidden menu or an open
// panel in a test is the controller's doing.
constexpr const char* kMenu = R"({ "objects": [
    { "name": "Menu", "components": [ { "type": "MainMenuController", "fields": {
        "MainMenu": ["/Canvas/Buttons", "/Canvas/Title"], "PrivacyPanel": "/Canvas/Privacy",
        "ExitPanel": "/Canvas/Exit", "SettingsPanel": "/Canvas/Settings" } } ] },
    { "name": "Canvas", "children": [
        { "name": "Buttons" }, { "name": "Title" }, { "name": "Privacy", "active": false },
        { "name": "Exit", "active": false }, { "name": "Settings", "active": false } ] } ] })";

struct MainMenu : test::FrontendTest {
    // A negative value writes nothing: the key stays absent as on a first run, or keeps what the
    // test stored before. A value of 0 or more is stored before the load so that the controller
    // finds it.
    void enter(int privacy = -1) {
        if (privacy >= 0) prefs().set_int("Privacy", privacy);
        load_as(1, kMenu);
        h.step();
    }
    MainMenuController& menu() { return h.get<MainMenuController>("/Menu"); }
    bool menu_shown() { return active("/Canvas/Buttons") && active("/Canvas/Title"); }
    // Not the negation of menu_shown(): with one of the two elements on, both are false, so a
    // half-switched menu fails either check.
    bool menu_hidden() { return !active("/Canvas/Buttons") && !active("/Canvas/Title"); }
    // The extra frame after the release lets the controller see the key up before a later press,
    // so hold_back(5) runs six frames.
    void hold_back(int frames) {
        h.world().input().set_back(true);
        h.step(frames);
        h.world().input().set_back(false);
        h.step();
    }
};

TEST_F(MainMenu, FirstRunSeedsTheSwitchesAndShowsThePrivacyPanelOverAHiddenMenu) {
    // Starts from a frozen game, so the check for 1 shows that entering the menu restores the time
    // scale.
    h.world().time().set_scale(0);
    enter();
    EXPECT_FLOAT_EQ(h.world().time().scale(), 1.0f);
    for (const char* key : {"Music", "Sound", "Vibration", "FirstTime"})
        EXPECT_EQ(prefs().get_int(key), 1) << key;
    EXPECT_TRUE(active("/Canvas/Privacy"));
    EXPECT_TRUE(menu_hidden());
    // The flag marks a panel opened from the menu through mainToPrivacyNext(), not the first-run
    // one, which is why the back key still works below.
    EXPECT_FALSE(menu().Isprivacy);
    // The back key still opens the exit confirmation over the first-run privacy panel.
    hold_back(1);
    EXPECT_TRUE(active("/Canvas/Exit"));
    EXPECT_TRUE(menu().isback);
}

TEST_F(MainMenu, SeedingLeavesAnEarlierRunsSwitchesAlone) {
    prefs().set_int("FirstTime", 1);
    prefs().set_int("Music", 0);
    enter(1);
    // FirstTime was already stored, so nothing is seeded: Music keeps its 0 and Sound stays absent
    // instead of receiving a default.
    EXPECT_EQ(prefs().get_int("Music"), 0);
    EXPECT_FALSE(prefs().has_key("Sound"));
}

TEST_F(MainMenu, StoredPrivacyDecidesThePanel) {
    enter(1);
    EXPECT_FALSE(active("/Canvas/Privacy"));
    EXPECT_TRUE(menu_shown());
}

TEST_F(MainMenu, AnOddPrivacyValueChangesNothingButTheMenuElementsAreOn) {
    enter(7);
    EXPECT_FALSE(active("/Canvas/Privacy"));
    EXPECT_TRUE(menu_shown());
}

TEST_F(MainMenu, HeldBackKeyOpensTheExitConfirmationOnceAndExitNoClosesIt) {
    enter(1);
    // The first held frame opens the panel and sets isback, and the frames after it change
    // nothing. ExitNo() clears isback, which lets the next press open the panel again.
    hold_back(5);
    EXPECT_TRUE(active("/Canvas/Exit"));
    EXPECT_TRUE(menu_shown()) << "the menu stays visible behind the panel";
    menu().ExitNo();
    EXPECT_FALSE(active("/Canvas/Exit"));
    EXPECT_FALSE(menu().isback);
    EXPECT_TRUE(menu_shown());
    hold_back(1);
    EXPECT_TRUE(active("/Canvas/Exit")) << "the back key opens it again";
}

TEST_F(MainMenu, ExitButtonHidesTheMenuAndDoesNothingWhileThePrivacyPanelIsOpenFromTheMenu) {
    enter(1);
    menu().mainToPrivacyNext();
    EXPECT_TRUE(menu().Isprivacy);
    EXPECT_TRUE(active("/Canvas/Privacy"));
    EXPECT_TRUE(menu_hidden());
    // While Isprivacy is set, both the button and the back key are ignored. isback must stay false
    // too, or the exit panel could not open after PrivacyToMainBack().
    menu().OnExit();
    hold_back(3);
    EXPECT_FALSE(active("/Canvas/Exit"));
    EXPECT_FALSE(menu().isback);

    menu().PrivacyToMainBack();
    EXPECT_FALSE(active("/Canvas/Privacy"));
    EXPECT_TRUE(menu_shown());
    menu().OnExit();
    EXPECT_TRUE(active("/Canvas/Exit"));
    EXPECT_TRUE(menu_hidden());
    EXPECT_TRUE(menu().isback);
}

TEST_F(MainMenu, DecliningShowsTheMenuButThePanelReturnsOnTheNextVisit) {
    enter();
    menu().PolicyDecline();
    EXPECT_FALSE(active("/Canvas/Privacy"));
    EXPECT_TRUE(menu_shown());
    EXPECT_FALSE(prefs().has_key("Privacy"));
    // Declining stored nothing, so this call without an argument finds the key still absent.
    enter();
    EXPECT_TRUE(active("/Canvas/Privacy"));
}

TEST_F(MainMenu, AcceptingOrOpeningThePolicyPageStoresPrivacy) {
    for (auto accept : {&MainMenuController::PolicyAccept, &MainMenuController::OpenPrivacyUrl}) {
        // The first pass leaves Privacy at 1. Without this reset the second would begin with the
        // policy accepted, and its check for 1 would say nothing about OpenPrivacyUrl().
        prefs().set_int("Privacy", 0);
        enter();
        (menu().*accept)();
        EXPECT_EQ(prefs().get_int("Privacy"), 1);
        EXPECT_FALSE(active("/Canvas/Privacy"));
        EXPECT_FALSE(menu().Isprivacy);
        EXPECT_TRUE(menu_shown());
    }
}

TEST_F(MainMenu, SettingsHideTheMenuAndTheControllersOkShowsItAgain) {
    enter(1);
    menu().MainToSettings();
    EXPECT_TRUE(menu_hidden());
    // The test opens the panel itself, because otherwise it would already be inactive when
    // Settongs_ok() is checked for closing it.
    h.at("/Canvas/Settings").set_active(true);
    menu().Settongs_ok();
    EXPECT_FALSE(active("/Canvas/Settings"));
    EXPECT_TRUE(menu_shown());
}

TEST_F(MainMenu, PlayStepsToTheModeSelectionAndExitYesQuits) {
    enter(1);
    menu().PlayBtn();
    EXPECT_EQ(scene(), 1) << "the load takes effect at the end of the frame";
    h.step();
    EXPECT_EQ(scene(), 2);

    enter(1);
    menu().ExitYes();
    EXPECT_TRUE(h.world().device().quit_requested());
}

TEST_F(MainMenu, TheFirstLiveControllerStaysAndALaterVisitRegistersAgain) {
    load_as(1, R"({ "objects": [
        { "name": "A", "components": [ { "type": "MainMenuController" } ] },
        { "name": "B", "components": [ { "type": "MainMenuController" } ] } ] })");
    EXPECT_EQ(MainMenuController::instance.get(), &h.get<MainMenuController>("/A"));
    // Both controllers are created in one load and A registers first. B's object is looked up
    // after a frame has run, when its removal has taken effect.
    h.step();
    EXPECT_EQ(h.world().find("/B"), nullptr);
    enter(1);
    EXPECT_EQ(MainMenuController::instance.get(), &menu());
}

// The buttons are authored inactive here, unlike in kMenu, so finding them active shows that the
// controller switched them on.
constexpr const char* kReducedMenu = R"({ "objects": [
    { "name": "Menu", "components": [ { "type": "MenuController", "fields": {
        "MainMenu": ["/Canvas/Buttons"], "Policy_Panel": "/Canvas/Policy",
        "Exit_Panel": "/Canvas/Exit" } } ] },
    { "name": "Canvas", "children": [
        { "name": "Buttons", "active": false }, { "name": "Policy", "active": false },
        { "name": "Exit", "active": false } ] } ] })";

TEST_F(MainMenu, TheReducedMenuKeepsItselfVisibleBehindThePolicyPanel) {
    load_as(1, kReducedMenu);
    h.step();
    auto& m = h.get<MenuController>("/Menu");
    EXPECT_TRUE(m.isMainMenu);
    EXPECT_TRUE(active("/Canvas/Policy"));
    EXPECT_TRUE(active("/Canvas/Buttons"));
    EXPECT_FALSE(prefs().has_key("FirstTime")) << "the reduced menu seeds nothing";

    m.PolicyAcceptBtn();
    EXPECT_EQ(prefs().get_int("Privacy"), 1);
    EXPECT_FALSE(active("/Canvas/Policy"));

    // Opened by its button, the policy panel does hide the menu, in contrast to the first-run case
    // above. OpenPrivacyBtn() then leads back to the bare menu.
    m.PolicyBtn();
    EXPECT_TRUE(active("/Canvas/Policy"));
    EXPECT_FALSE(active("/Canvas/Buttons"));
    hold_back(2);
    EXPECT_FALSE(active("/Canvas/Exit")) << "the back key acts only on the bare menu";
    m.OpenPrivacyBtn();
    EXPECT_TRUE(m.isMainMenu);
    EXPECT_TRUE(active("/Canvas/Buttons"));
}

TEST_F(MainMenu, TheReducedMenusBackKeyAndExitButtons) {
    prefs().set_int("Privacy", 1);
    load_as(1, kReducedMenu);
    h.step();
    auto& m = h.get<MenuController>("/Menu");
    EXPECT_FALSE(active("/Canvas/Policy"));
    // The first frame opens the exit panel and clears isMainMenu, so the remaining held frames
    // have no effect until ExitNo() sets it again.
    hold_back(3);
    EXPECT_TRUE(active("/Canvas/Exit"));
    EXPECT_FALSE(m.isMainMenu);
    m.ExitNo();
    EXPECT_FALSE(active("/Canvas/Exit"));
    EXPECT_TRUE(m.isMainMenu);
    m.PlayBtn();
    h.step();
    EXPECT_EQ(scene(), 2);
}

}  // namespace
}  // namespace ls
