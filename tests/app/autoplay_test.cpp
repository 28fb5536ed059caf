/*
 * Checks the automatic player at three depths: aiming and button pressing on small scenes written
 * inline, whole missions on the shipped data, and the real binary run from the command line. The
 * small scenes use two components of their own, so that aim input turns a rig and a button press
 * leaves a record to read back. The mission tests give the bot a step function that steps the
 * harness and can make a shot miss. The binary tests judge a run by its exit code and the summary
 * it prints, once from an empty store and once from saved progress.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>

#include "autoplay/autoplay.h"
#include "autoplay/marksman.h"
#include "autoplay/ui_driver.h"
#include "kits/weapon_behavior.h"
#include "mission/Levels.h"
#include "platform/rect.h"
#include "platform/reflection.h"
#include "platform/simulated_ads.h"
#include "platform/ui_button.h"
#include "platform/ui_system.h"
#include "platform/world.h"
#include "support/harness.h"

namespace ls {
namespace {

// Turns its object (yaw) and its first child (pitch) by the frame's aim input, as the swipe
// control does.
struct AimByInput : Component {
    // The angles are summed here and written out whole each frame, so the rig starts from zero
    // whatever rotation the scene gave it.
    glm::vec2 turned{0};
    void on_frame() override {
        turned += input().aim_delta();
        transform().set_local_euler_angles({0, turned.x, 0});
        // Pitch is negated because a positive turn about x tips a +Z view downward, so positive
        // aim input raises the view.
        object().child(0)->transform().set_local_euler_angles({-turned.y, 0, 0});
    }
};

// Records button presses in order: Go leaves a 0 and Pick leaves its argument, so one list shows
// both which handler ran and with what value. The names given in reflect are the ones the scene's
// onClick calls refer to.
struct Presses : Component {
    std::vector<int> got;
    void Go() { got.push_back(0); }
    void Pick(int n) { got.push_back(n); }
    static void reflect(TypeBuilder<Presses>& t) {
        t.handler("Go", &Presses::Go).handler("Pick", &Presses::Pick);
    }
};

struct Autoplay : ::testing::Test {
    Autoplay() {
        // The test framework builds a new fixture for each test, but the type registry is global.
        // The static flag keeps the two types from being added again by the second test.
        static bool registered = false;
        if (!registered) {
            TypeRegistry::global().add<AimByInput>("AimByInput");
            TypeRegistry::global().add<Presses>("Presses");
        }
        registered = true;
    }
    test::Harness h;

    // Reads the children of /Enemies anew on each call. The pointers belong to the scene and must
    // not be kept beyond it.
    std::vector<SceneObject*> enemies() {
        std::vector<SceneObject*> out;
        SceneObject& c = h.at("/Enemies");
        for (size_t i = 0; i < c.child_count(); ++i) out.push_back(c.child(i));
        return out;
    }
    WeaponBehavior& weapon() { return h.get<WeaponBehavior>("/Player/Aim"); }
    /// Tracks until the marksman would fire; the frames it took, or -1.
    int track_until_fire(autoplay::Marksman& m, int limit = 240) {
        // Tracking comes before the step, so the result counts the frames stepped before the
        // marksman was ready: 0 means ready at once. With the default limit, -1 comes back after
        // 240 steps.
        for (int i = 0; i < limit; ++i) {
            if (m.track(weapon(), enemies())) return i;
            h.step();
        }
        return -1;
    }
};

// The player at 1.6 m looking down +Z. Enemy A stands 30 m ahead with a civilian between; enemy
// B stands 30 m ahead and 20 m to the right in the open.
const char* kStreet = R"({ "objects": [
    { "name": "Player", "components": [ { "type": "AimByInput" } ], "children": [
        { "name": "Aim", "position": [0, 1.6, 0], "components": [
            { "type": "WeaponBehavior", "fields": { "bulletsLeft": 1, "bulletSpeed": 0 } } ] } ] },
    { "name": "Civilian", "tag": "AiCharater", "layer": 13, "position": [0, 0, 15],
      "components": [ { "type": "CapsuleCollider", "fields": { "radius": 0.4, "height": 1.8,
                                                             "center": [0, 0.9, 0] } } ] },
    { "name": "Enemies", "children": [
        { "name": "A", "layer": 13, "position": [0, 0, 30], "components": [
            { "type": "CapsuleCollider", "fields": { "radius": 0.4, "height": 1.8,
                                                     "center": [0, 0.9, 0] } },
            { "type": "CharacterDamage" } ] },
        { "name": "B", "layer": 13, "position": [20, 0, 30], "components": [
            { "type": "CapsuleCollider", "fields": { "radius": 0.4, "height": 1.8,
                                                     "center": [0, 0.9, 0] } },
            { "type": "CharacterDamage" } ] } ] } ] })";

TEST_F(Autoplay, TheMarksmanNeverShootsThroughACivilianAndTakesTheEnemyInTheOpen) {
    h.load(kStreet);
    h.step();
    autoplay::Marksman m(h.world());
    auto targets = m.targets(enemies());
    // Both enemies are targets whether or not a civilian stands in the way, because the clear line
    // is a separate question. Index 0 is A and index 1 is B, the order of the scene's children.
    ASSERT_EQ(targets.size(), 2u);
    glm::vec3 eye = h.at("/Player/Aim").transform().position();
    // From an eye at 1.6 m to any height of A between 0 and 1.8 m, the line passes the civilian
    // halfway at 0.8 to 1.7 m, inside a capsule that reaches 1.8 m.
    EXPECT_FALSE(m.clear_line(weapon(), eye, targets[0])) << "the civilian stands in front of A";
    // At the civilian's 15 m the line to B is already 10 m to the side.
    EXPECT_TRUE(m.clear_line(weapon(), eye, targets[1]));

    // B needs a yaw of about 34 degrees (20 m across, 30 m ahead), so this also shows that the aim
    // input really turns the rig.
    int frames = track_until_fire(m);
    ASSERT_GE(frames, 0) << "never came to rest on B";
    EXPECT_LT(frames, 60) << "aiming should take about a second at most";
    ASSERT_TRUE(weapon().fire());
    ASSERT_TRUE(weapon().last_shot_hit());
    // The shot is judged by the object it struck, which shows that the aim had settled on the
    // enemy and not merely that a shot was let off.
    EXPECT_EQ(weapon().last_hit().object()->name(), "B");
}

TEST_F(Autoplay, WithTheCivilianGoneTheNearestEnemyToTheCrosshairIsTaken) {
    h.load(kStreet);
    // With the civilian inactive, A lies straight ahead at no yaw while B is still about 34
    // degrees away, so the choice now rests on the angle from the crosshair.
    h.at("/Civilian").set_active(false);
    h.step();
    autoplay::Marksman m(h.world());
    ASSERT_GE(track_until_fire(m), 0);
    weapon().fire();
    EXPECT_EQ(weapon().last_hit().object()->name(), "A");
}

TEST_F(Autoplay, InAVehicleLevelOnlyTheBlastablePartIsATarget) {
    h.load(R"({ "objects": [
        { "name": "Player", "components": [ { "type": "AimByInput" } ], "children": [
            { "name": "Aim", "position": [0, 1.6, 0], "components": [
                { "type": "WeaponBehavior", "fields": { "bulletSpeed": 0 } } ] } ] },
        { "name": "Enemies", "children": [
            { "name": "Car", "layer": 13, "position": [-6, 0, 40], "components": [
                { "type": "BoxCollider", "fields": { "size": [2, 1.5, 4.5], "center": [0, 0.9, 0] } } ],
              "children": [
                { "name": "FuelTank", "tag": "CarBlast", "layer": 13, "position": [1.1, 0.6, -1.2],
                  "components": [ { "type": "BoxCollider", "fields": { "size": [0.5, 0.5, 0.8] } } ] } ] } ] } ] })");
    h.step();
    autoplay::Marksman m(h.world());
    auto targets = m.targets(enemies());
    // The car body has a collider but is no target. Its child tagged CarBlast is found although
    // the list passed in holds just the car.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].part->name(), "FuelTank");
    ASSERT_GE(track_until_fire(m), 0);
    weapon().fire();
    // The tank spans x from -5.15 to -4.65 and the body ends at x = -5, so 0.35 m of the tank
    // shows on the player's side. A shot slightly off would strike the body and fail here.
    EXPECT_EQ(weapon().last_hit().object()->name(), "FuelTank");
}

TEST_F(Autoplay, TheMarksmanNoticesWhenNothingTakesTheAimInput) {
    h.load(kStreet);
    // The scene is the same as before, but with this component disabled the aim input turns
    // nothing.
    h.at("/Player").get_component<AimByInput>()->set_enabled(false);
    h.step();
    autoplay::Marksman m(h.world());
    // Reaching the limit is not enough, since a blocked target would do the same. The next check
    // asks for the reason.
    EXPECT_EQ(track_until_fire(m, 200), -1);
    EXPECT_TRUE(m.aim_ignored());
}

// Builds the JSON of a rectangle whose x and y are its lower left corner, measured from the
// parent's lower left, because anchors and pivot are all zero. Doubled braces come out of the
// formatter as single ones.
std::string rect(float x, float y, float w, float hgt) {
    return fmt::format(
        R"({{ "type": "AnchoredRect", "fields": {{ "anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}] }} }})",
        x, y, w, hgt);
}

TEST_F(Autoplay, ButtonsAreFoundByWhatTheyDoAndPressedOnlyWhereAPersonCouldReachThem) {
    // Cover spans 50 to 350 across and 50 to 250 up, which encloses Go (100 to 300, 100 to 180)
    // and stays clear of One at 400 and Two at 600. It comes last among its siblings, so it lies
    // on top.
    h.load(R"({ "objects": [ { "name": "Probe", "components": [ { "type": "Presses" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Go", "components": [ )" +
           rect(100, 100, 200, 80) + R"(, { "type": "Image" },
              { "type": "Button", "fields": { "onClick": [ { "call": "/Probe#Presses.Go" } ] } } ] },
          { "name": "One", "components": [ )" +
           rect(400, 100, 100, 80) + R"(, { "type": "Image" },
              { "type": "Button", "fields": { "onClick": [ { "call": "/Probe#Presses.Pick", "arg": 1 } ] } } ] },
          { "name": "Two", "components": [ )" +
           rect(600, 100, 100, 80) + R"(, { "type": "Image" },
              { "type": "Button", "fields": { "onClick": [ { "call": "/Probe#Presses.Pick", "arg": 2 } ] } } ] },
          { "name": "Cover", "components": [ )" +
           rect(50, 50, 300, 200) + R"(, { "type": "Image" } ] } ] } ] })");
    h.step();
    int frames = 0;
    // The driver advances the world through this callback, which lets the test count the frames
    // that its presses cost.
    autoplay::UiDriver ui(h.world(), [&] {
        h.step();
        ++frames;
    });
    auto& got = h.get<Presses>("/Probe").got;
    autoplay::ButtonAction go = autoplay::action("Presses.Go");
    // A covered button is still found by its handler. Being bound and being reachable are separate
    // questions.
    ASSERT_EQ(ui.bound(go).size(), 1u);
    EXPECT_FALSE(ui.click(go)) << "the cover lies on top of Go";
    EXPECT_TRUE(got.empty());

    h.at("/Canvas/Cover").set_active(false);
    EXPECT_TRUE(ui.click(go));
    autoplay::ButtonAction two = autoplay::action("Presses.Pick");
    // One and Two call the same handler, so the argument alone tells them apart.
    two.arg = 2;
    EXPECT_TRUE(ui.click(two));
    EXPECT_EQ(got, (std::vector<int>{0, 2}));
    // The refused click on the covered button is part of this total, so it took no frame.
    EXPECT_EQ(frames, 2) << "each press takes one frame";

    // An enabled, uncovered button that is not interactable counts as out of reach too.
    h.get<Button>("/Canvas/Two").set_interactable(false);
    EXPECT_EQ(ui.reachable(two), nullptr);
}

// The shipped game from a fresh store, with bad luck: while `dodge` says so, at the press of the
// fire control the level's enemies duck out of the line of fire for that frame, so the shot
// misses.
struct BadLuck {
    test::Harness h{test::Harness::shipped_data()};
    std::function<bool()> dodge = [] { return false; };
    int dodges = 0;

    // Stands in for the bot's own frame step. It looks at the input the bot has already set for
    // the coming frame, moves the enemies if that input fires, steps, and puts them back.
    bool step() {
        World& w = h.world();
        Levels* levels = Levels::Instance.get();
        // Scenes without a level have no Levels instance, so the fire control is null there and
        // the step is an ordinary one.
        SceneObject* shoot = levels ? levels->shoot.get() : nullptr;
        glm::vec2 at = from_top_left(w.input().pointer(), w.device().screen_size().y);
        // The press counts as firing only if the fire button is what the pointer really hits, so a
        // press on a dialog lying over it makes nobody duck.
        bool firing = shoot && w.input().pointer_pressed() &&
                      w.system<UiSystem>()->selectable_at(at) == shoot->get_component<Button>();
        std::vector<SceneObject*> ducked;
        // The dodge function is asked only when a shot is being fired, so a condition that reads
        // the dodge count is judged once per shot.
        if (firing && dodge()) {
            for (auto& e : levels->EnemyArray) {
                e->transform().translate({0, -10, 0});
                ducked.push_back(e.get());
            }
            // Counts shots dodged, not enemies moved.
            ++dodges;
        }
        h.step();
        // The opposite move undoes the duck while keeping any walking done during the frame, which
        // restoring a saved position would lose.
        for (SceneObject* e : ducked) e->transform().translate({0, 10, 0});
        return true;
    }
    int play(AutoplayConfig config) {
        // The bot starts from the first scene, so it has to find its way through the menus as well
        // as the mission.
        h.load_scene(0);
        config.step = [this] { return step(); };
        bot = std::make_unique<ls::Autoplay>(h.world(), config);
        return bot->run();
    }
    // Kept after the run so that a test can read its attempts and error. Declared after the
    // harness, it is destroyed before the world it refers to.
    std::unique_ptr<ls::Autoplay> bot;
};

TEST(AutoplayMission, AMissTakesTheRewardedVideoAndTheLevelIsStillWon) {
    BadLuck luck;
    // True until the first dodge has been counted, so the first shot misses and the next one is
    // left alone.
    luck.dodge = [&] { return luck.dodges == 0; };
    AutoplayConfig config;
    config.stop_after_levels = 1;
    ASSERT_EQ(luck.play(config), 0) << luck.bot->summary();
    ls::Autoplay* bot = luck.bot.get();
    EXPECT_EQ(luck.dodges, 1);
    ASSERT_EQ(bot->attempts().size(), 1u) << bot->summary();
    const AttemptRecord& a = bot->attempts()[0];
    // Records count modes and levels from 1, while the saved keys count from 0: levels_0_1 below
    // is mode 1, level 2.
    EXPECT_EQ(a.mode, 1);
    EXPECT_EQ(a.level, 1);
    EXPECT_TRUE(a.completed);
    // One attempt with two shots means that the video continued the same try and did not start a
    // new one.
    EXPECT_EQ(a.shots, 2) << "the miss, then the shot with the video's bullets";
    EXPECT_EQ(bot->rewarded_videos(), 1);
    EXPECT_EQ(luck.h.world().prefs().get_int("levels_0_1"), 1) << "level 2 of mode 1 is open";
}

TEST(AutoplayMission, WithoutVideosAFailedLevelIsRetriedThenTheBotGivesUp) {
    BadLuck luck;
    luck.dodge = [] { return true; };
    // With no ads to show there is no way to earn bullets, so a miss with the single bullet ends
    // the attempt.
    luck.h.world().system<SimulatedAdNetwork>()->config().fill = false;
    AutoplayConfig config;
    config.max_retries = 1;
    EXPECT_EQ(luck.play(config), 1);
    ls::Autoplay* bot = luck.bot.get();
    // One retry allowed makes two attempts: the first try and the retry.
    ASSERT_EQ(bot->attempts().size(), 2u) << bot->summary();
    for (const AttemptRecord& a : bot->attempts()) {
        EXPECT_FALSE(a.completed);
        EXPECT_EQ(a.outcome, "out of bullets");
        EXPECT_EQ(a.shots, 1);
    }
    EXPECT_EQ(bot->error(), "gave up on mode 1 level 1 after 2 attempts (last: out of bullets)");
    EXPECT_NE(bot->summary().find("0 of 30 levels completed"), std::string::npos) << bot->summary();
}

TEST(AutoplayBinary, TheBotCompletesEveryLevelOfEveryModeFromAFreshStore) {
    std::string out;
    // The in-memory store starts empty and leaves no file, so no earlier run can count toward this
    // one.
    int rc = test::run_binary("--headless --autoplay --prefs :memory:", &out);
    EXPECT_EQ(rc, 0) << out;
    // The groups are, in order: levels won in this run, levels in total, levels complete
    // beforehand, and modes.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        out, m,
        std::regex(R"(summary: (\d+) of (\d+) levels completed in this run \((\d+) already )"
                   R"(complete before it\) in (\d+) modes)")))
        << out;
    EXPECT_EQ(m[1], m[2]);
    EXPECT_EQ(m[3], "0");
    EXPECT_GE(std::stoi(m[4]), 3);
    // Ten levels per mode, so three modes give a total of 30. The mode count is a lower bound,
    // which lets a mode be added without changing this test.
    EXPECT_EQ(std::stoi(m[2]), 10 * std::stoi(m[4]));
}

TEST(AutoplayBinary, ARunOnSavedProgressCountsOnlyWhatItWonAndSaysWhatWasAlreadyComplete) {
    // Every level open in every mode: an earlier run completed all but the last ones.
    test::TempDir dir;
    std::string script = "set-pref Demo int 1\nset-pref FirstPlay int 1\nset-pref Tutorial int 1\n";
    for (int mode = 0; mode < 3; ++mode)
        for (int level = 0; level < 10; ++level)
            script += fmt::format("set-pref levels_{}_{} int 1\n", mode, level);
    std::string prefs = dir.file("prefs.db");
    std::string out;
    // The first run only writes the keys and quits, so the second opens a store file that the game
    // itself has saved.
    ASSERT_EQ(test::run_binary("--headless --prefs " + prefs + " --log /dev/null --script " +
                                   dir.write("earlier.txt", script + "quit\n"),
                               &out),
              0)
        << out;
    EXPECT_EQ(test::run_binary("--headless --autoplay --log /dev/null --prefs " + prefs, &out), 0)
        << out;
    EXPECT_NE(out.find("autoplay: summary: 3 of 30 levels completed in this run (27 already "
                       "complete before it) in 3 modes;"),
              std::string::npos)
        << out;
    // The per-mode line is checked as well, since a right total could hide wins credited to the
    // wrong mode.
    EXPECT_NE(out.find("autoplay: mode 2: 1 of 10 levels completed in this run (9 already "
                       "complete)"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace ls
