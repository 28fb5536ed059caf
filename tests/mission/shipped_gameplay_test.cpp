/*
 * Runs missions on the shipped data, both inside the test process and through the real binary.
 * ShippedGameplay writes the preferences that choose a mission and then loads the gameplay scene,
 * which is why play() comes first in its mission tests. AimCommands adds run(), which feeds script
 * commands to that same world, so a test can mix scripted clicks and shots with direct checks. The
 * binary tests start separate processes that share only a preferences file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "audio/SoundsManager.h"
#include "controls/swipe_aim.h"
#include "frontend/RateUs.h"
#include "game_core/progress_keys.h"
#include "game_setup.h"
#include "kits/weapon_behavior.h"
#include "mission/LevelFail.h"
#include "mission/LevelWin.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "platform/codecs.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace keys = progress_keys;

// A test has one world, and play() may be called on it again and again. Only the four preferences
// written there are reset, so other saved marks carry over from one mission to the next.
struct ShippedGameplay : ::testing::Test {
    test::Harness h{test::Harness::shipped_data()};
    void play(int mode, int level, bool tutorial_seen = true) {
        PrefsStore& p = h.world().prefs();
        p.set_int(keys::FirstPlay, 1);
        p.set_int(keys::SceneNumber, mode);
        // Stored from 1 while the tests count from 0, so level 4 is saved as 5. All four values
        // must be in place before the scene loads.
        p.set_int(keys::Level_Number, level + 1);
        p.set_int(keys::Tutorial, tutorial_seen ? 1 : 0);
        h.load_scene(5);
        h.step();
    }
    bool active(const std::string& p) { return h.at(p).active_in_hierarchy(); }
};

TEST_F(ShippedGameplay, EveryModeAndLevelSetsUpItsOwnLevelObject) {
    for (int mode = 0; mode < 3; ++mode)
        for (int level = 0; level < 10; ++level) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " level " << level);
            play(mode, level);
            // Fetched again after each play(), because loading the scene replaces the level object
            // and an older reference would dangle.
            Levels& lv = *Levels::Instance;
            // Comparing addresses shows that the instance belongs to this mode and not to another
            // mode's setup.
            EXPECT_EQ(&lv.object(), &h.at(fmt::format("/Modes/Mode{}/LevelSetup", mode)));
            EXPECT_TRUE(active(fmt::format("/Modes/Mode{}/LevelsContainer/L{}", mode, level)));
            EXPECT_EQ(lv.countEnemies(), static_cast<int>(lv.EnemyArray.size()));
            EXPECT_GE(lv.countEnemies(), 1);
            if (level_rules::has_civilians(level)) {
                EXPECT_GE(lv.countCharacters(), 1);
            }
            EXPECT_EQ(gameManager::instance->gameStatus, GameStatus::GamePlaying);
            for (const char* d :
                 {"Pause", "LevelComplete", "GameComplete", "LevelFailed", "Revive"})
                EXPECT_FALSE(active(std::string("/Canvas/Dialogs/") + d)) << d;
            for (const char* p : {"PermissionForAd", "CheckInternet", "YouAreRewarded"})
                EXPECT_FALSE(active(std::string("/Canvas/Popups/") + p)) << p;
            for (const char* c : {"Swipe", "Scope", "Shoot", "Pause", "WatchVideo"})
                EXPECT_TRUE(active(std::string("/Canvas/HUD/") + c)) << c;
            EXPECT_FALSE(active("/Canvas/Tutorial"));
            EXPECT_FALSE(active("/Canvas/Loading"));
            EXPECT_FALSE(h.world().log().contains("Levels: level object", 0));
        }
}

TEST_F(ShippedGameplay, TheVehicleAndDroneLevelsShowTheirHelpOnce) {
    play(0, 4);
    EXPECT_TRUE(active("/Canvas/CarHelp"));
    // The help closes after 10 s and is then marked as seen. play() does not touch that mark, so
    // the later mode 1 level opens without it, while the drone help is still shown.
    h.seconds(10.1f);
    EXPECT_FALSE(active("/Canvas/CarHelp"));
    EXPECT_EQ(h.world().prefs().get_int(keys::CarTutorial), 1);
    play(1, 7);
    EXPECT_FALSE(active("/Canvas/CarHelp"));
    play(2, 6);
    EXPECT_TRUE(active("/Canvas/RobotHelp"));
    EXPECT_FALSE(active("/Canvas/CarHelp"));
}

TEST_F(ShippedGameplay, TheFirstMissionOpensTheTutorialAndItsButtonStartsPlay) {
    // With the tutorial unseen the world starts frozen at time scale 0, and the click on Ok has to
    // set it going again.
    play(1, 0, false);
    EXPECT_TRUE(active("/Canvas/Tutorial"));
    EXPECT_EQ(h.world().time().scale(), 0.0f);
    h.get<Button>("/Canvas/Tutorial/Ok").click();
    EXPECT_EQ(h.world().time().scale(), 1.0f);
    EXPECT_FALSE(active("/Canvas/Tutorial"));
    for (const char* c : {"Swipe", "Scope", "Shoot", "Pause"})
        EXPECT_TRUE(active(std::string("/Canvas/HUD/") + c)) << c;
}

TEST(GameplayDataCheck, ALevelWithoutItsChildrenIsReported) {
    test::TempDir dir;
    // The check runs on a copy, so the shipped files are not changed by the edit below.
    std::filesystem::copy(test::Harness::shipped_data(), dir.path,
                          std::filesystem::copy_options::recursive);
    // Mode 1's level 2 comes from its level template: keep only its start point.
    std::string level = dir.path + "/templates/levels/desert/level_2.json";
    Json doc = Json::parse(std::ifstream(level));
    // Children are removed from the end until one is left, so the one kept is the first, the start
    // point.
    Json& kids = doc["children"];
    while (kids.size() > 1) kids.erase(kids.size() - 1);
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the binary reads it.
    std::ofstream(level) << doc.dump(1);
    std::string out;
    EXPECT_EQ(test::run_binary("--check-data --data " + dir.path, &out), 1);
    // The problem is reported under the level's path in the scene, though the edit was made in the
    // template it is built from.
    EXPECT_NE(out.find("/Modes/Mode1/LevelsContainer/L2: level 2 has 1 children (needs 3: start "
                       "point, enemies, traffic)"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// -- Why it ended ------------------------------------------------------------------------------

TEST_F(ShippedGameplay, TheObjectiveShowsOnACardWhileTypedThenStaysAsAHudLine) {
    play(1, 0);
    const std::string objective = gameManager::instance->objective_text;
    ASSERT_FALSE(objective.empty());
    auto text = [&](const char* p) { return h.at(p).get_component<Text>()->text; };
    // Far enough in for some text to be typed, and too early for all of it.
    h.seconds(1.5f);
    ASSERT_TRUE(active("/Canvas/Objective/Card")) << "typing has begun";
    EXPECT_TRUE(active("/Canvas/HUD/Shoot")) << "the card covers no control";
    const std::string card = text("/Canvas/Objective/Card/Text");
    // An empty text is a prefix of every text, so without this check the next one could pass with
    // nothing typed.
    EXPECT_FALSE(card.empty());
    // rfind with position 0 returns 0 only if the story text begins with the card's text.
    EXPECT_EQ(text("/Canvas/Story/Objective").rfind(card, 0), 0u) << "the typing, a frame behind";
    EXPECT_LT(card.size(), objective.size());
    EXPECT_EQ(text("/Canvas/HUD/Objective"), "") << "the card says it first";
    // Allows 0.1 s for each character plus 3 s to settle: an objective of 40 characters gets 7 s.
    h.seconds(0.1f * float(objective.size()) + 3.0f);
    EXPECT_FALSE(active("/Canvas/Objective/Card")) << "settled once typed";
    EXPECT_EQ(text("/Canvas/HUD/Objective"), objective);
    EXPECT_EQ(gameManager::instance->gameStatus, GameStatus::GamePlaying);
}

TEST_F(ShippedGameplay, TheFailPanelSaysTheClockRanOutWithATip) {
    play(1, 1);  // level index 1 has a 60 s limit
    // Two seconds past the limit, which leaves time for the delayed fail panel to open.
    h.seconds(62);
    ASSERT_TRUE(active("/Canvas/Dialogs/LevelFailed"));
    EXPECT_EQ(h.at("/Canvas/Dialogs/LevelFailed/Reason").get_component<Text>()->text,
              "TIME RAN OUT");
    EXPECT_FALSE(h.at("/Canvas/Dialogs/LevelFailed/Tip").get_component<Text>()->text.empty());
}

TEST_F(ShippedGameplay, TheLevelSelectionShowsSavedStarsAndNoneWhereTheStoreHasNoRecord) {
    // The keys count modes and levels from 0 and the scene's object names from 1, so Stars.1_1
    // appears under Mode2/Level2. Level 6 has three stars saved but no levels_1_5 flag, so it
    // shows none.
    PrefsStore& p = h.world().prefs();
    p.set_int("SceneNumber", 1);
    p.set_int("levels_1_1", 1);
    p.set_int("Stars.1_1", 2);
    p.set_int("Stars.1_5", 3);  // a locked level shows LOCKED, not stars
    h.load_scene(4);
    h.step();
    auto stars = [&](int level) {
        return h.at(fmt::format("/Canvas/SafeArea/Panel/Levels/Mode2/Level{}/Stars", level))
            .get_component<Text>()
            ->text;
    };
    EXPECT_EQ(stars(1), "") << "no key: no stars";
    EXPECT_EQ(stars(2), "STARS 2 / 3");
    EXPECT_EQ(stars(6), "");
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// -- Through the real binary --------------------------------------------------------------------

std::string scenario(const std::string& name) {
    return std::string(LONGSHOT_TEST_DATA_DIR) + "/../tests/mission/scenarios/" + name + ".txt";
}

TEST(ShippedScenarios, MissionsPlayedThroughTheBinary) {
    // setup is a script run first to prepare the saved choice, or null to begin with empty
    // preferences. scene is where the main script starts.
    struct Case {
        const char* setup;
        int scene;
        const char* script;
    };
    const Case cases[] = {{"pick_mode1_level4", 5, "hit_enemy"},
                          {"pick_mode1_level4", 5, "miss"},
                          {"pick_mode1_level4", 5, "shoot_civilian"},
                          {"pick_mode1_level4", 5, "reward_after_miss"},
                          {"pick_mode2", 4, "win_then_next"},
                          {nullptr, 0, "demo_first_run"},
                          {"pick_mode1_level3", 5, "video_offline_then_win"},
                          {"pick_mode1_level4", 5, "stars_win"},
                          {"pick_mode1_level4", 5, "views"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case has its own folder, so no progress leaks into the next. Within a case both
        // runs use the same prefs.db, which is how the setup's choice reaches the second process.
        test::TempDir dir;
        std::string common = "--headless --data " + std::string(LONGSHOT_TEST_DATA_DIR) +
                             " --prefs " + dir.file("prefs.db") + " --log " + dir.file("log");
        std::string out;
        if (c.setup) {
            // A failed setup ends the whole test, since the script after it would start from the
            // wrong mission. A failed main script is noted and the remaining cases still run.
            ASSERT_EQ(test::run_binary(common + " --script " + scenario(c.setup), &out), 0) << out;
        }
        EXPECT_EQ(test::run_binary(common + " --scene " + std::to_string(c.scene) + " --script " +
                                       scenario(c.script),
                                   &out),
                  0)
            << out;
    }
}

// -- The aim and fire commands ------------------------------------------------------------------

struct AimCommands : ShippedGameplay {
    // Returns an empty text on success, otherwise the error. Each call has a new runner, so its
    // line numbers start again at 1, but the world keeps its state between calls.
    std::string run(const std::string& script) {
        ScriptRunner r(h.world());
        install_script_commands(r);
        r.load_text(script);
        return r.run() == 0 ? "" : r.error();
    }
};

TEST_F(AimCommands, AimTurnsTheWeaponsAimAndMissingTargetsFailTheScenario) {
    play(1, 4);
    WeaponBehavior& weapon = *Levels::Instance->WeaponBehaviorComponent;
    // Through the aim input, so only as far up as the aim control lets a player turn (the level
    // starts the aim level).
    const SwipeAim* control = h.world().find_component<SwipeAim>();
    ASSERT_TRUE(control);
    EXPECT_EQ(run("aim sky"), "");
    // The y of a unit forward vector is the sine of the pitch. At the limit of 25 degrees y is
    // about 0.423, and asin turns it back into 25.
    EXPECT_NEAR(glm::degrees(std::asin(weapon.aim->transform().forward().y)), control->max_pitch,
                0.01f);
    EXPECT_EQ(run("aim target"), "");
    glm::vec3 to_tank =
        h.at("/Modes/Mode1/LevelsContainer/L4/Enemies/TargetCar/FuelTank").transform().position() -
        weapon.aim->transform().position();
    // A dot product above 0.9999 means the aim is within about 0.8 degrees of the fuel tank.
    EXPECT_GT(glm::dot(glm::normalize(to_tank), weapon.aim->transform().forward()), 0.9999f);

    struct Case {
        const char* script;
        const char* error;
    };
    // Numbers count from 0, so with one enemy only "enemy 0" exists. The rows share one world, and
    // the one that pauses stands last because nothing resumes the mission after it.
    const Case cases[] = {
        {"aim enemy 3", "(script):1: aim enemy 3: the level has no enemy 3 (it has 1)"},
        {"aim civilian 0", "(script):1: aim civilian 0: the level has no civilian 0 (it has 0)"},
        {"aim /Nowhere", "(script):1: aim /Nowhere: no object at /Nowhere"},
        {"aim enemy", "(script):1: aim enemy: expected aim enemy N"},
        {"aim moon", "(script):1: aim moon: expected aim PATH, enemy N, civilian N, target or sky"},
        // The player's feet, straight under the eye: further down than the aim turns.
        {"aim /Player",
         "(script):1: aim /Player: /Player is 90.0 degrees down from where the aim started, beyond "
         "the aim's pitch limits (-35 to 25)"},
        // Paused, the controls are hidden: nothing a player could turn.
        {"call gameManager.Pause\naim enemy 0",
         "(script):2: aim enemy 0: the aim control (SwipeAim) is not shown: the mission is not "
         "taking aim"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.script), c.error);
}

// The rifle in view is held to the line of sight: wherever the aim turns, the muzzle and the
// barrel keep their place in the eye's frame, so aiming down from a perch tips the barrel down.
TEST_F(AimCommands, TheRifleInViewTipsAndTurnsWithTheAim) {
    play(0, 2);
    Transform& eye = Levels::Instance->WeaponBehaviorComponent->aim->transform();
    Transform& rifle = Levels::Instance->WeaponBehaviorComponent->transform();
    Transform& muzzle = h.at("/Player/Aim/Weapon/Muzzle").transform();
    // Turns a world position into the eye's frame: take away the eye's position, then undo its
    // rotation. A point fixed to the eye keeps the same result however the aim turns.
    auto in_eye = [&](glm::vec3 p) { return glm::inverse(eye.rotation()) * (p - eye.position()); };
    const glm::vec3 muzzle_at = in_eye(muzzle.position());
    const glm::vec3 barrel = glm::inverse(eye.rotation()) * rifle.forward();
    // Kept to prove that the aim really moved. If the turns did nothing, the checks in the loop
    // would still pass. From a level start, a drop of 0.3 is about 17 degrees down.
    const float start_down = eye.forward().y;
    for (const char* turn : {"turn 0 -30", "turn 25 40", "turn -40 -40"}) {
        SCOPED_TRACE(turn);
        ASSERT_EQ(run(turn), "");
        EXPECT_LT(glm::length(in_eye(muzzle.position()) - muzzle_at), 1e-3f);
        // Allows the barrel about a quarter of a degree of drift against the line of sight.
        EXPECT_GT(glm::dot(glm::inverse(eye.rotation()) * rifle.forward(), barrel), 0.99999f);
    }
    EXPECT_LT(eye.forward().y, start_down - 0.3f);  // the last turn left the aim well down
}

TEST_F(AimCommands, FireNeedsTheFireControlShown) {
    play(0, 3, false);  // the tutorial is up and the controls are not shown yet
    EXPECT_EQ(run("fire"), "(script):1: fire: the fire control /Canvas/HUD/Shoot is not shown");
    // The same command works once the tutorial is closed. The shot uses up the last bullet, yet
    // the kill still counts as a win and not as running out.
    EXPECT_EQ(run("click /Canvas/Tutorial/Ok\naim enemy 0\nfire\nseconds 2.1"), "");
    EXPECT_EQ(Levels::Instance->BulletsLeft(), 0);
    EXPECT_TRUE(h.logged("Level Win=True"));
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// -- The shipped continue offer after an out-of-bullets failure ---------------------------------

TEST_F(AimCommands, AfterRunningOutTheContinueOfferReturnsToPlayWithTheControls) {
    // Follows the whole way back: the only bullet misses, the fail panel opens, its Revive button
    // opens the offer, and the video button asks for permission with time stopped. The script is
    // split in two so that the reward can be given between the halves, in the same world.
    play(1, 3);
    ASSERT_EQ(run("expect-text /Canvas/HUD/Shoot/Ammo 1 BULLET\n"
                  "aim sky\nfire\nseconds 1.1\nexpect-active /Canvas/Dialogs/LevelFailed yes\n"
                  "click /Canvas/Dialogs/LevelFailed/Revive\nseconds 1.1\n"
                  "expect-active /Canvas/Dialogs/Revive yes\n"
                  "click /Canvas/Dialogs/Revive/WatchVideo\n"
                  "expect-active /Canvas/Popups/PermissionForAd yes\nexpect-timescale 0"),
              "");
    gameManager::instance->RewardSuccessfull();  // the ad service's reward callback
    // Closing the reward popup restarts time and brings back the controls except Pause. The ammo
    // text is only read a frame later, when it shows two bullets, and a win from here still
    // unlocks the next level.
    EXPECT_EQ(run("click /Canvas/Popups/YouAreRewarded/Ok\n"
                  "expect-active /Canvas/HUD yes\nexpect-active /Canvas/Dialogs/LevelFailed no\n"
                  "expect-active /Canvas/Dialogs/Revive no\nexpect-timescale 1\n"
                  "expect-active /Canvas/HUD/Shoot yes\nexpect-active /Canvas/HUD/Pause no\n"
                  "frames 1\nexpect-text /Canvas/HUD/Shoot/Ammo 2 BULLETS\n"
                  "aim enemy 0\nfire\nseconds 2.1\nexpect-log Level Win=True\nseconds 0.3\n"
                  "expect-active /Canvas/Dialogs/LevelComplete yes\nexpect-pref levels_1_4 1"),
              "");
}

TEST_F(AimCommands, DecliningOrLettingTheOfferRunOutGoesBackToTheFailPanel) {
    play(0, 5);
    // Declining returns to the fail panel at once, and the offer can be taken again with its count
    // back at 10. The 9.6 s wait just covers the 9.5 s countdown, after which the mission is still
    // over.
    ASSERT_EQ(run("aim sky\nfire\nseconds 1.1\nclick /Canvas/Dialogs/LevelFailed/Revive\n"
                  "seconds 1.1\nclick /Canvas/Dialogs/Revive/NoThanks\n"
                  "expect-active /Canvas/Dialogs/LevelFailed yes\n"
                  "click /Canvas/Dialogs/LevelFailed/Revive\nseconds 1.1\n"
                  "expect-text /Canvas/Dialogs/Revive/Time 10\nseconds 9.6\n"
                  "expect-active /Canvas/Dialogs/Revive no\n"
                  "expect-active /Canvas/Dialogs/LevelFailed yes\n"
                  "expect-field gameManager.gameStatus GameOver"),
              "");
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

TEST_F(AimCommands, EveryCompletionCountsOnceTowardsTheRateUsPrompt) {
    // The counter is static and outlives scene loads and other tests, so it has to start from a
    // known 0 for the prompt to fall on the third visit.
    RateUs::RateUsCount = 0;
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        play(0, 1);
        ASSERT_EQ(
            run("aim enemy 0\nfire\nseconds 2.4\nexpect-active /Canvas/Dialogs/LevelComplete yes"),
            "");
        EXPECT_EQ(RateUs::RateUsCount, visit);
        EXPECT_EQ(active("/Canvas/RateUsPopup"), visit == 3);
    }
}

TEST_F(AimCommands, FailureAndTheContinueOfferVibrateWhenVibrationIsOn) {
    h.world().prefs().set_int(keys::FirstTime, 1);
    h.world().prefs().set_int(keys::Vibration, 1);
    play(0, 1);
    ASSERT_TRUE(SoundsManager::instance);
    // Read once the mission is running, so earlier vibrations do not count. The two expected are
    // one for the failure and one for opening the offer, which comes with the click and needs no
    // wait.
    int before = h.world().device().vibrate_count();
    ASSERT_EQ(run("aim sky\nfire\nseconds 1.1\nclick /Canvas/Dialogs/LevelFailed/Revive"), "");
    EXPECT_EQ(h.world().device().vibrate_count(), before + 2);
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

TEST_F(AimCommands, TheScopeControlZoomsInAndOut) {
    play(2, 2);
    // Zooming in switches on both the scope view on the player and the ring on the HUD. Zooming
    // out must clear both and bring the zoom-in button back, or the player could not zoom again.
    ASSERT_EQ(run("click /Canvas/HUD/Scope/ZoomIn\nexpect-active /Player/Aim/ScopeView yes\n"
                  "expect-active /Canvas/HUD/ScopeRing yes\nclick /Canvas/HUD/Scope/ZoomOut\n"
                  "expect-active /Player/Aim/ScopeView no\nexpect-active /Canvas/HUD/ScopeRing no\n"
                  "expect-active /Canvas/HUD/Scope/ZoomIn yes"),
              "");
}

}  // namespace
}  // namespace ls
