/*
 * Checks what a shot, a patrol's end, a path's end or a trigger volume does to the mission in the
 * shipped gameplay scene. Some tests call the kit hooks directly to isolate one rule, while others
 * run command scripts that aim, fire and wait like a player. Play() must come first in each scene
 * test, because the mission objects are reached through static instances that the loaded scene
 * provides. Calling it again reloads the scene, which gives the next case fresh flags and
 * controls.
 */
#include <gtest/gtest.h>

#include "actors/CarBlast.h"
#include "actors/CheckTriggers.h"
#include "actors/shot_rules.h"
#include "game_core/progress_keys.h"
#include "game_setup.h"
#include "kits/character_damage.h"
#include "kits/enemy_ai.h"
#include "kits/kit_hooks.h"
#include "kits/path_mover.h"
#include "kits/weapon_behavior.h"
#include "mission/LevelFail.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

// The shipped gameplay scene at one level of mode 0, with the tutorial seen.
struct ShotRules : ::testing::Test {
    // Built on the shipped data, so object paths, layers and level contents come from the real
    // scene and not from the tests.
    test::Harness h{test::Harness::shipped_data()};
    void play(int level) {
        PrefsStore& p = h.world().prefs();
        p.set_int(progress_keys::FirstPlay, 1);
        p.set_int(progress_keys::SceneNumber, 0);
        // The stored level number counts from one while the tests and scene paths count from zero:
        // play(3) stores 4 and the level's objects are under L3. The preferences are written
        // before the scene is loaded, so that it starts on the chosen level.
        p.set_int(progress_keys::Level_Number, level + 1);
        p.set_int(progress_keys::Tutorial, 1);
        h.load_scene(5);
        h.step();
    }
    std::string level(int index) {
        return "/Modes/Mode0/LevelsContainer/L" + std::to_string(index);
    }
    // Looked up through Instance on each call, so the result stays right after play() has reloaded
    // the scene.
    LevelFail& fail() { return *LevelFail::Instance; }
    WeaponBehavior& weapon() { return *Levels::Instance->WeaponBehaviorComponent; }
    std::vector<bool> controls() {
        std::vector<bool> shown;
        // The order is fixed because the answer is compared with a five-entry list; all five
        // entries must change together to match.
        for (const char* c : {"Swipe", "Scope", "Shoot", "Pause", "WatchVideo"})
            shown.push_back(h.at(std::string("/Canvas/HUD/") + c).active_self());
        return shown;
    }
    std::string run_scenario(const std::string& name) {
        ScriptRunner r(h.world());
        install_script_commands(r);
        r.load_file(std::string(LONGSHOT_TEST_DATA_DIR) + "/../tests/actors/scenarios/" + name +
                    ".txt");
        // Success gives an empty string and failure the runner's message, so a failed comparison
        // prints the reason.
        return r.run() == 0 ? "" : r.error();
    }
    KitHooks& hooks() { return KitHooks::of(h.world()); }
    // A shot's hit on `o`, as the weapon hands it to the rules.
    void hit(SceneObject& o) {
        // The ray is left at its defaults. Tag, layer and name are read from the object during
        // this call, so a test that changes one of them has to do so beforehand.
        RayHit ray;
        hooks().shooter.after_hit(ShotHit{weapon(), ray, o, o.tag(), o.layer(), o.name()});
    }
};

const std::vector<bool> kShown(5, true), kHidden(5, false);

TEST_F(ShotRules, AHitOnLayerThirteenHidesAllControlsMarksAKillAndTheBodyGoesTwoSecondsLater) {
    play(3);
    SceneObject& enemy = h.at(level(3) + "/Enemies/Enemy0");
    // Clearing the log first makes the front entry the one written by this hit.
    h.world().log().clear_capture();
    enemy.get_component<CharacterDamage>()->hit_points = 500;  // this shot does not kill
    hit(enemy);
    EXPECT_EQ(controls(), kHidden);
    EXPECT_TRUE(fail().IsEnemyKilled);
    EXPECT_EQ(h.log().front(), "Collider Name=Enemy0");

    // The hit was not lethal, so the removal is started by hand. The waits reach 1.9 s and then
    // 2.1 s, either side of the two seconds, and the kill mark has to last exactly as long as the
    // body.
    enemy.get_component<CharacterDamage>()->delay_for_body_remove();
    h.seconds(1.9f);
    EXPECT_TRUE(enemy.active_self());
    EXPECT_TRUE(fail().IsEnemyKilled) << "the empty weapon cannot fail the mission yet";
    h.seconds(0.2f);
    EXPECT_FALSE(enemy.active_self());
    EXPECT_FALSE(fail().IsEnemyKilled);
}

TEST_F(ShotRules, TheControlsStayUpForTheCountOfLevelsEightAndNine) {
    struct Case {
        int level;
        // The number of the call that hides the controls. For level 8 the loop makes seven calls
        // that change nothing visible, and the eighth hides them; level 5 has no such allowance,
        // so its loop does not run.
        int hits_before_hiding;
    } cases[] = {{8, 8}, {9, 10}, {5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        play(c.level);
        EXPECT_EQ(weapon().count, 0);
        for (int i = 1; i < c.hits_before_hiding; ++i) weapon().disable_buttons();
        EXPECT_EQ(controls(), kShown);
        weapon().disable_buttons();
        EXPECT_EQ(controls(), kHidden);
    }
}

TEST_F(ShotRules, ACivilianHitFailsOnAnyLayerButHidesTheControlsOnlyOnLayerThirteen) {
    play(3);
    SceneObject& civilian = h.at(level(3) + "/Civilians/Civilian0");
    // Off layer 13 the hit no longer counts as a kill, but the civilian flag must still be raised.
    civilian.set_layer(4);
    hit(civilian);
    EXPECT_TRUE(fail().Character);
    EXPECT_FALSE(fail().IsEnemyKilled);
    // The hit just raises a flag; the failure itself is decided during the next frame.
    h.step();
    EXPECT_TRUE(fail()._levelFail) << "the fail rules judge the flag";

    play(3);
    // Guards the premise of this half: after the reload the civilian is back on the scene's own
    // layer, so the hidden controls can be put down to it.
    ASSERT_EQ(h.at(level(3) + "/Civilians/Civilian0").layer(), 13);
    hit(h.at(level(3) + "/Civilians/Civilian0"));
    EXPECT_TRUE(fail().Character);
    EXPECT_EQ(controls(), kHidden);
}

TEST_F(ShotRules, AnEndedOneWayPatrolIsAnEscapeUnlessThePatrollerIsPolice) {
    play(3);
    EnemyAI& enemy = h.get<EnemyAI>(level(3) + "/Enemies/Enemy0");
    // The same enemy is used for both calls and only its tag changes, so the tag alone explains
    // the different outcome.
    enemy.object().set_tag("police");
    hooks().shooter.patrol_end(enemy);
    EXPECT_FALSE(fail().IsLastWayPoint);
    enemy.object().set_tag("");
    hooks().shooter.patrol_end(enemy);
    EXPECT_TRUE(fail().IsLastWayPoint);
}

TEST_F(ShotRules, OnlyTheVehicleLevelsStopMoversOnTheirFlagAndCountAPathEndAsAnEscape) {
    play(4);
    PathMover& car = h.get<PathMover>(level(4) + "/Enemies/TargetCar");
    EXPECT_TRUE(hooks().waypoint.may_move(car));
    // Set by hand, so the rule is tried without the blast's own effects.
    CarBlast::Instance->bulletHitToCar = true;
    // The question has a side effect: once the flag is up, asking may_move() also stops the mover,
    // as the next check shows.
    EXPECT_FALSE(hooks().waypoint.may_move(car));
    EXPECT_TRUE(car.is_stopped());
    hooks().waypoint.path_end(car);
    EXPECT_TRUE(fail().IsLastWayPoint);

    play(3);  // elsewhere movers keep going and a path end is just an end
    PathMover& traffic = h.get<PathMover>(level(3) + "/Traffic/Car0");
    EXPECT_TRUE(hooks().waypoint.may_move(traffic));
    hooks().waypoint.path_end(traffic);
    EXPECT_FALSE(fail().IsLastWayPoint);
}

TEST_F(ShotRules, AGoalVolumeCompletesExceptInTheFirstLevelAndAFailureVolumeFails) {
    struct Case {
        int level;
        const char* volume;
        GameStatus status;
        // Whether the volume is still active afterwards. In the first level a goal volume is
        // switched off while play goes on; elsewhere the goal ends the level and the volume stays.
        bool volume_left;
    } cases[] = {{0, "LevelComplete", GameStatus::GamePlaying, false},
                 {3, "LevelComplete", GameStatus::LevelComplete, true},
                 {0, "LevelFail", GameStatus::GameOver, true},
                 {3, "Elsewhere", GameStatus::GamePlaying, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.volume);
        play(c.level);
        SceneObject& volume = h.world().create_object("Volume");
        // The object's name is the same in each case, so the tag is what tells the volumes apart.
        volume.set_tag(c.volume);
        volume.transform().set_position({0, 0, 50});
        volume.add_component<BoxCollider>()->set_trigger(true);
        SceneObject& rider = h.world().create_object("Rider");
        rider.add_component<BoxCollider>();
        rider.add_component<CheckTriggers>();
        // Two steps with the rider 50 units away let both objects start before they overlap, so
        // the move that follows is a real entry into the volume.
        h.step(2);
        rider.transform().set_position({0, 0, 50});
        h.step(3);
        EXPECT_EQ(gameManager::instance->gameStatus, c.status);
        EXPECT_EQ(volume.active_self(), c.volume_left);
    }
}

// Adds nothing to the fixture; it gives the scripted vehicle tests a suite name of their own while
// keeping the helpers.
struct ShippedVehicles : ShotRules {};

TEST_F(ShippedVehicles, LevelFourBlastWinsAboutThreeSecondsLaterOrTheCarEscapesAtItsRouteEnd) {
    play(4);
    EXPECT_EQ(run_scenario("car_blast"), "");
    play(4);
    EXPECT_EQ(run_scenario("car_escape"), "");
}

TEST(ShippedVehiclesBinary, TheCarBlastWinsThroughTheRealBinary) {
    test::TempDir dir;
    std::string scenarios = std::string(LONGSHOT_TEST_DATA_DIR) + "/../tests/actors/scenarios/";
    // Both runs get the same preferences file, so what the first process stores there is available
    // to the second, which goes straight to scene 5.
    std::string common = "--headless --data " + std::string(LONGSHOT_TEST_DATA_DIR) + " --prefs " +
                         dir.file("prefs.db") + " --log " + dir.file("log");
    std::string out;
    ASSERT_EQ(
        test::run_binary(common + " --script " + scenarios + "pick_car_blast_level.txt", &out), 0)
        << out;
    EXPECT_EQ(test::run_binary(common + " --scene 5 --script " + scenarios + "car_blast.txt", &out),
              0)
        << out;
}

TEST_F(ShippedVehicles, LevelSevenTyreBurstWinsAboutTwoSecondsLater) {
    play(7);
    EXPECT_EQ(run_scenario("tyre_burst"), "");
}

TEST_F(ShippedVehicles, LevelEightKeepsTheControlsUpUntilTheEighthHit) {
    play(8);
    EXPECT_EQ(run_scenario("eight_hits"), "");
}

// Eight soldiers down with eight bullets, 0.3 s apart: the first bodies are removed while the
// last still lie, and the empty weapon must wait for them all, then the level is won.
TEST_F(ShippedVehicles, QuickKillsWithTheLastBulletWinOnceTheLastBodyIsRemoved) {
    play(8);
    std::string script = "seconds 1\n";
    // The shots come about 0.3 s apart from second 1, so the last falls near 3.1 s. With two
    // seconds for each body it is gone near 5.1 s, and the script runs on to about 5.9 s.
    for (int i = 0; i < 8; ++i)
        script += "aim enemy " + std::to_string(i) + "\nfire\nseconds 0.3\n";
    // The missing failure message is checked as well as the win: the weapon is empty long before
    // the last body goes, and that gap must not end the mission.
    script +=
        "expect-field WeaponBehavior.bulletsLeft 0\nseconds 2.5\n"
        "expect-no-log Level fail last bullet=False\n"
        "expect-log Level Win=True\n";
    ScriptRunner r(h.world());
    install_script_commands(r);
    r.load_text(script);
    EXPECT_EQ(r.run(), 0) << r.error();
    // Each kill has to be matched by one removal, so the count returns to zero; a leftover would
    // keep the empty weapon waiting.
    EXPECT_EQ(fail().BodiesAwaitingRemoval, 0);
}

}  // namespace
}  // namespace ls
