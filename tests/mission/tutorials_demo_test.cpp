/*
 * Runs the tutorial and demo components inside a test harness that loads small JSON scenes and
 * advances simulated time step by step. The tests act through component calls or button clicks,
 * then read back object active flags, the time scale, the log and the stored preferences.
 * Preferences outlive a scene load on the same harness, and this is how one visit affects the
 * next. Delays are checked just before and just after they should end. A requested scene change is
 * carried out by a later step, so tests that follow a reload have to step before looking at the
 * new scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game_core/progress_keys.h"
#include "mission/Demo.h"
#include "mission/DemoController.h"
#include "mission/gamePlay_Handler.h"
#include "platform/ui_button.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace keys = progress_keys;

// -- One-time help panels -----------------------------------------------------------------------

struct HelpPanels : ::testing::TestWithParam<const char*> {
    test::Harness h;
    std::string type() const { return GetParam(); }
    // Picks the preference key that goes with the component type under test. Anything other than
    // "RobotTutorial" falls through to the car key, so a third type added to the suite needs its
    // own branch here.
    std::string key() const {
        return type() == "RobotTutorial" ? std::string(keys::RoboTutorial)
                                         : std::string(keys::CarTutorial);
    }
    // Loads the scene afresh on the same harness, so objects start as authored while the
    // preferences carry over. The panel is authored inactive, so an active panel after the step
    // means the component opened it.
    void visit() {
        h.load(R"({ "objects": [
            { "name": "Help", "components": [ { "type": ")" +
               type() + R"(", "fields": { "Tutorial": "/Panel" } } ] },
            { "name": "Panel", "active": false } ] })");
        h.step();
    }
    bool shown() { return h.at("/Panel").active_self(); }
};

TEST_P(HelpPanels, FirstVisitShowsThePanelForTenSecondsThenRemembersIt) {
    visit();
    EXPECT_TRUE(shown());
    // 9.9 s stays just short of the ten-second limit; the 0.2 s below brings the total to 10.1 s,
    // past it.
    h.seconds(9.9f);
    EXPECT_TRUE(shown());
    EXPECT_EQ(h.world().prefs().get_int(key()), 0) << "stored only when the time has run out";
    h.seconds(0.2f);
    EXPECT_FALSE(shown());
    EXPECT_EQ(h.world().prefs().get_int(key()), 1);
    visit();
    EXPECT_FALSE(shown()) << "the next visit does not show it";
}

TEST_P(HelpPanels, LeavingEarlyShowsItAgainNextTime) {
    visit();
    // Half the display time passes before the scene is replaced, so the key is still 0 and the
    // panel opens again.
    h.seconds(5);
    visit();
    EXPECT_TRUE(shown());
    EXPECT_EQ(h.world().prefs().get_int(key()), 0);
}

TEST_P(HelpPanels, AnOddStoredValueLeavesThePanelAsAuthored) {
    // 7 is neither the unset 0 nor the stored 1. The 11 s wait below is longer than the panel's
    // ten seconds, so a timer that had started would have overwritten the 7 by then.
    h.world().prefs().set_int(key(), 7);
    visit();
    EXPECT_FALSE(shown());
    h.seconds(11);
    EXPECT_EQ(h.world().prefs().get_int(key()), 7);
}

// Each test above runs once per name, and the name is spliced into the scene as the component
// type.
INSTANTIATE_TEST_SUITE_P(Mission, HelpPanels, ::testing::Values("RobotTutorial", "CarTutorial"));

// -- Demo pages ---------------------------------------------------------------------------------

struct DemoPages : ::testing::Test {
    test::Harness h;
    // P0 is authored inactive and P1 and P2 active, a mix that no single page gives, so the
    // untouched state can be told apart from the state after the first call.
    void load() {
        h.load(R"({ "objects": [
            { "name": "Pages", "components": [ { "type": "Demo", "fields": {
                "DemoObj": "/Panel", "DemoList": ["/Panel/P0", "/Panel/P1", "/Panel/P2"] } } ] },
            { "name": "Panel", "active": false, "children": [
                { "name": "P0", "active": false }, { "name": "P1" }, { "name": "P2" } ] } ] })");
        h.step();
    }
    Demo& demo() { return h.get<Demo>("/Pages"); }
    // Joins the names of the active pages in page order, so "P1P2" means two pages are on. It
    // reads each page's own flag, which a closed parent panel does not alter.
    std::string shown() {
        std::string s;
        for (const char* p : {"P0", "P1", "P2"})
            if (h.at(std::string("/Panel/") + p).active_self()) s += p;
        return s;
    }
};

TEST_F(DemoPages, StepsThroughThePagesAndTheCallAfterTheLastClosesThePanel) {
    load();
    EXPECT_TRUE(h.at("/Panel").active_self());
    EXPECT_EQ(shown(), "P1P2") << "pages stay as authored until the first call";
    // The first call comes from the component itself about one second in; the test makes the later
    // ones by hand.
    h.seconds(1.05f);
    EXPECT_EQ(shown(), "P0");
    demo().OnDemo();
    EXPECT_EQ(shown(), "P1");
    demo().OnDemo();
    EXPECT_EQ(shown(), "P2");
    EXPECT_EQ(h.world().prefs().get_int(keys::Demo), 0);
    // With three pages, calls one to three show P0, P1 and P2, and this fourth call closes the
    // panel and stores the key.
    demo().OnDemo();
    EXPECT_FALSE(h.at("/Panel").active_self());
    EXPECT_EQ(h.world().prefs().get_int(keys::Demo), 1);
}

TEST_F(DemoPages, NothingHappensOnceTheDemoIsDone) {
    // Stored before the load so that the component finds it on its first step.
    h.world().prefs().set_int(keys::Demo, 1);
    load();
    h.seconds(2);
    EXPECT_FALSE(h.at("/Panel").active_self());
    EXPECT_EQ(demo().DemoNum, 0);
}

TEST_F(DemoPages, ANegativePageFromTheSceneIsSkippedWithALogLine) {
    load();
    // An index below zero shows no page but still advances, here from -1 to 0.
    demo().DemoNum = -1;
    demo().OnDemo();
    EXPECT_TRUE(h.logged("Demo: page -1 does not exist; no page shown"));
    EXPECT_EQ(demo().DemoNum, 0);
}

// -- Demo controller and its reloads ------------------------------------------------------------

struct DemoMission : ::testing::Test {
    // Declared before the harness so that it outlives it, as members are destroyed in reverse
    // order.
    test::TempDir dir;
    std::unique_ptr<test::Harness> h;
    // Writes a real scene list and scene file, because the Next and Retry buttons load the scene
    // again. The harness is held by pointer so that it can be built after the files exist.
    DemoMission() {
        std::filesystem::create_directories(dir.path + "/scenes");
        dir.write("scenes/build.json",
                  R"({ "scenes": [ { "name": "first", "file": "first.json" } ] })");
        dir.write("scenes/first.json", R"({ "objects": [
            { "name": "Demo", "components": [ { "type": "DemoController", "fields": {
                "Hud": "/Hud", "TapBtn": "/Hud/Tap", "DemoConmpletePop": "/Done" } } ] },
            { "name": "Hud", "active": false, "children": [ { "name": "Tap", "active": false } ] },
            { "name": "Done", "active": false } ] })");
        h = std::make_unique<test::Harness>(dir.path);
        h->load_scene(0);
        h->step();
    }
    World& w() { return h->world(); }
    // Looks the controller up on every call, so after a reload it gives the new one. A reference
    // kept across the reload would refer to the old scene's object.
    DemoController& ctl() { return h->get<DemoController>("/Demo"); }
};

TEST_F(DemoMission, ShowsTheTapButtonAfterThreeSecondsAndCompletesOneSecondAfterTheGoal) {
    EXPECT_TRUE(h->at("/Hud").active_self());
    EXPECT_EQ(DemoController::instance.get(), &ctl());
    // 2.9 s falls before the three-second delay and the next 0.2 s crosses it; the 0.9 s and 0.2 s
    // after the goal call do the same for the one-second delay.
    h->seconds(2.9f);
    EXPECT_FALSE(h->at("/Hud/Tap").active_self());
    h->seconds(0.2f);
    EXPECT_TRUE(h->at("/Hud/Tap").active_self());
    ctl().HereYouGoCall();
    h->seconds(0.9f);
    EXPECT_FALSE(h->at("/Done").active_self());
    h->seconds(0.2f);
    EXPECT_TRUE(h->at("/Done").active_self());
    EXPECT_FALSE(h->at("/Hud").active_self());
    EXPECT_EQ(w().time().scale(), 0.0f);
}

TEST_F(DemoMission, NextMarksTheDemoDoneAndTheReloadSkipsIt) {
    // Completes the demo directly, without waiting for the tap button or the goal delay.
    ctl().DemoComplete();
    ctl().NextBtn();
    EXPECT_EQ(w().time().scale(), 1.0f);
    EXPECT_EQ(w().prefs().get_int(keys::Demo), 1);
    // This step carries out the reload; the second one lets the new controller start.
    h->step();
    EXPECT_TRUE(w().scene_is("first"));
    h->step();
    EXPECT_FALSE(h->at("/Hud").active_self()) << "with the demo done the controller only registers";
    EXPECT_EQ(DemoController::instance.get(), &ctl());
}

TEST_F(DemoMission, RetryPlaysTheDemoAgainAfterTheReload) {
    // Stored as 1 first, because an unset key also reads 0 and the check after Retry would then
    // prove nothing.
    w().prefs().set_int(keys::Demo, 1);
    ctl().DemoComplete();
    ctl().RetryBtn();
    EXPECT_EQ(w().prefs().get_int(keys::Demo), 0);
    h->step(2);
    EXPECT_TRUE(h->at("/Hud").active_self());
    EXPECT_FALSE(h->at("/Done").active_self());
    EXPECT_EQ(w().time().scale(), 1.0f);
}

// -- Gameplay pop-up group ----------------------------------------------------------------------

TEST(GamePlayHandler, HidesEveryPopUpAtStartAndLeavesByName) {
    // Uses the shipped data so that the scene "02-selection" can be found when the handler leaves.
    test::Harness h(test::Harness::shipped_data());
    // The handler collects the children of PopupHud: two under "Popups", none under "None". A and
    // B are authored active, so finding them inactive shows that the handler hid them.
    h.load(R"({ "objects": [
        { "name": "Handler", "components": [ { "type": "gamePlay_Handler",
            "fields": { "PopupHud": "/Popups" } } ] },
        { "name": "Empty", "components": [ { "type": "gamePlay_Handler",
            "fields": { "PopupHud": "/None" } } ] },
        { "name": "None" },
        { "name": "Popups", "children": [ { "name": "A" }, { "name": "B" } ] } ] })");
    h.step();
    auto& handler = h.get<gamePlay_Handler>("/Handler");
    ASSERT_EQ(handler.PopUpArray.size(), 2u);
    EXPECT_FALSE(h.at("/Popups/A").active_self());
    EXPECT_FALSE(h.at("/Popups/B").active_self());
    EXPECT_TRUE(h.get<gamePlay_Handler>("/Empty").PopUpArray.empty());

    handler.PauseBtnUp();
    EXPECT_EQ(h.world().time().scale(), 0.0f);
    handler.ResumeBtnUp();
    EXPECT_EQ(h.world().time().scale(), 1.0f);
    // Pauses again so that the scale is 0 on leaving; otherwise the last check could not tell a
    // kept scale from a reset one.
    handler.PauseBtnUp();
    handler.NextBtnUp();
    h.step();
    EXPECT_TRUE(h.world().scene_is("02-selection"));
    EXPECT_EQ(h.world().time().scale(), 0.0f) << "leaving does not unfreeze";
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// -- The shipped demo mission -------------------------------------------------------------------

TEST(ShippedDemo, PagesThenThePracticeShotThenNextEndsTheDemo) {
    test::Harness h(test::Harness::shipped_data());
    test::TempDir dir;
    // The template is wrapped in a scene file because Retry, at the end, asks for that scene to be
    // loaded again.
    std::string scene = dir.write("first.json", R"({ "objects": [
        { "use": "templates/demo/demo_game.json", "name": "DemoGame" } ] })");
    ASSERT_TRUE(h.world().load_scene_file_now(scene, 0));
    EXPECT_FALSE(h.at("/DemoGame").active_self()) << "the first-scene switch activates it";
    h.at("/DemoGame").set_active(true);
    h.step();
    const std::string ui = "/DemoGame/DemoCanvas";
    EXPECT_TRUE(h.at(ui + "/Hud").active_in_hierarchy());
    h.seconds(1.05f);
    EXPECT_TRUE(h.at(ui + "/HelpPages/Page0").active_in_hierarchy());
    // Each page has its own button. The clicks on Page0 and Page1 move on, and the click on Page2
    // closes the pages and stores the key.
    for (int i = 0; i < 3; ++i)
        h.get<Button>(ui + "/HelpPages/Page" + std::to_string(i) + "/NextPage").click();
    EXPECT_FALSE(h.at(ui + "/HelpPages").active_self());
    EXPECT_EQ(h.world().prefs().get_int(progress_keys::Demo), 1) << "the pages mark it done";

    // Together with the 1.05 s above this passes the controller's three-second delay for the tap
    // button.
    h.seconds(2);
    EXPECT_TRUE(h.at(ui + "/Hud/TapBtn").active_in_hierarchy());
    h.get<Button>(ui + "/Hud/TapBtn").click();
    EXPECT_FALSE(h.at(ui + "/Hud/TapBtn").active_self());
    h.seconds(1.05f);
    EXPECT_TRUE(h.at(ui + "/DemoConmpletePop").active_in_hierarchy());
    EXPECT_EQ(h.world().time().scale(), 0.0f);

    // Retry clears the key that the pages stored. No step follows, so the reload is still pending
    // when it is checked.
    h.get<Button>(ui + "/DemoConmpletePop/RetryBtn").click();
    EXPECT_EQ(h.world().prefs().get_int(progress_keys::Demo), 0);
    EXPECT_EQ(h.world().time().scale(), 1.0f);
    EXPECT_TRUE(h.world().load_pending()) << "the scene reloads itself";
}

}  // namespace
}  // namespace ls
