// The level selection's briefing: what it reads of each level is what the mission plays, its map
// keeps every mark inside, and the pick, Back, the back key and Play work through the real screen.
#include <gtest/gtest.h>

#include "controls/level_briefing.h"
#include "game_setup.h"
#include "platform/rect_transform.h"
#include "platform/scene_loader.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace ls {
namespace {

// Compares the briefing with expected values for levels chosen to differ: with and without a
// clock, with and without civilians, and with one or many bullets.
TEST(Briefing, EachLevelReadsItsObjectiveClockAndBulletsFromTheMissionAndTheRules) {
    register_game_types();
    test::Harness h{test::Harness::shipped_data()};
    struct Case {
        // Both count from 0, so {1, 8} is the ninth level of the second mode.
        int mode, level;
        const char* objective_starts;
        int bullets;
        bool timed;
        float seconds;
        bool civilians;
    };
    const Case cases[] = {
        {0, 0, "Take out the armed guard.", 1, false, 0, true},
        {0, 3, "The informant's killer", 1, true, 75, true},
        {1, 4, "A getaway car", 1, false, 0, false},
        {1, 8, "Eight guards hold the depot.", 8, false, 0, false},
        {2, 9, "Final mission", 10, true, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        std::optional<BriefingFacts> f = read_briefing(h.world(), "03-gameplay", c.mode, c.level);
        // Ends the test here on an empty result, since the lines below dereference it.
        ASSERT_TRUE(f);
        // A reverse search that may start only at position 0 finds the text there or nowhere, so 0
        // means that the objective begins with it.
        EXPECT_EQ(f->objective.rfind(c.objective_starts, 0), 0u) << f->objective;
        EXPECT_EQ(f->bullets, c.bullets);
        EXPECT_EQ(f->timed, c.timed);
        EXPECT_FLOAT_EQ(f->seconds, c.seconds);
        EXPECT_FALSE(f->targets.empty());
        EXPECT_EQ(!f->civilians.empty(), c.civilians);
        EXPECT_GT(f->nearest_target(), 5.0f) << "a target stands on the post";
        // The post is wrapped in a list of its own so that targets, civilians and post go through
        // the same bounds check.
        for (const auto& points : {f->targets, f->civilians, std::vector<glm::vec3>{f->post}})
            for (const glm::vec3& p : points) {
                glm::vec2 m = map_point(*f, p, {420, 300});
                // Map points are measured from the centre, so a map of 420 by 300 allows 210 to
                // either side and 150 up or down.
                EXPECT_LE(std::abs(m.x), 210.0f) << m.x;
                EXPECT_LE(std::abs(m.y), 150.0f) << m.y;
            }
    }
    // One step past each valid range: level 10 where the last is 9, mode 3 where the last is 2, a
    // negative level, and an unknown scene.
    for (auto [scene, mode, level] : {std::tuple{"03-gameplay", 0, 10},
                                      {"03-gameplay", 3, 0},
                                      {"03-gameplay", 0, -1},
                                      {"NoSuchScene", 0, 0}}) {
        EXPECT_FALSE(read_briefing(h.world(), scene, mode, level));
        const auto& lines = h.world().log().captured();
        ASSERT_FALSE(lines.empty());
        // A refusal has to explain itself in the log as well as return nothing. Taking the last
        // line ties the message to the call just made.
        EXPECT_EQ(lines.back().rfind("LevelBriefing: ", 0), 0u) << lines.back();
    }
}

TEST(Briefing, RememberedFactsStandUntilALevelTemplateIsReplaced) {
    register_game_types();
    test::Harness h{test::Harness::shipped_data()};
    World& w = h.world();
    // Held as a value of its own, so it still shows the old facts after the template is replaced.
    auto first = remembered_briefings(w, "03-gameplay", 1);
    ASSERT_TRUE(first[4] && first[8]);
    // The two levels must differ in target count, or the final comparison would pass even if the
    // old facts were returned.
    ASSERT_NE(first[4]->targets.size(), first[8]->targets.size());
    EXPECT_EQ(remembered_briefings(w, "03-gameplay", 1)[4]->targets.size(),
              first[4]->targets.size());
    // A contract staged in place of level 5 is what the next visit must show.
    const std::string dir = w.config().data_dir + "/templates/levels/desert/";
    // Replaces the template in the world's memory under level_4's name. The file on disk is
    // untouched.
    w.templates().add("templates/levels/desert/level_4.json",
                      SceneLoader::read_json(dir + "level_8.json"));
    auto staged = remembered_briefings(w, "03-gameplay", 1);
    ASSERT_TRUE(staged[4]);
    EXPECT_EQ(staged[4]->targets.size(), first[8]->targets.size());
}

TEST(Briefing, TheMapPutsThePostFacingUpAndATargetAheadAboveIt) {
    BriefingFacts f;
    // The post stands at x 10, z 10 and the target 50 m further along x. Against the facing that
    // is 50 ahead, and against the right vector it is 0, so both share one map column.
    f.post = {10, 0, 10};
    f.facing = {1, 0};  // the post looks along +x
    f.right = {0, -1};
    f.targets = {{60, 0, 10}};
    glm::vec2 post = map_point(f, f.post, {400, 300});
    glm::vec2 target = map_point(f, f.targets[0], {400, 300});
    EXPECT_NEAR(post.x, target.x, 1e-3f);
    // More than 200 of the map's 300 units lie between them, so the scale makes use of the map
    // instead of crowding the marks together.
    EXPECT_GT(target.y, post.y + 200);
    // 75 seconds are 1 minute and 15 seconds. The 2:00 below shows that seconds keep two digits.
    EXPECT_EQ(clock_minutes(75), "1:15");
    EXPECT_EQ(clock_minutes(120), "2:00");
}

TEST(Briefing, APickOpensItAndBackOrTheBackKeyClosesItOnTheLevelSelection) {
    register_game_types();
    test::Harness h{test::Harness::shipped_data()};
    for (const char* key : {"Demo", "Privacy", "Consent", "ConsentSet", "FirstTime"})
        h.world().prefs().set_int(key, 1);
    h.world().prefs().set_int("SceneNumber", 0);
    // Opens the fourth level of the first mode, the Level4 button clicked below. The key counts
    // from 0 and the button from 1.
    h.world().prefs().set_int("levels_0_3", 1);
    h.load_scene(4);
    h.step(3);
    const std::string briefing = "/Canvas/SafeArea/Briefing";
    // Looks the panel up on every call, so it reports the state after the latest step.
    auto open = [&] { return h.at(briefing).active_self(); };
    EXPECT_FALSE(open());
    // The first pass closes with the Back button and the second with the back key, so the second
    // also shows that the briefing opens again after being closed.
    for (bool by_key : {false, true}) {
        h.get<Button>("/Canvas/SafeArea/Panel/Levels/Mode1/Level4").click();
        h.step();
        ASSERT_TRUE(open());
        EXPECT_EQ(h.get<Text>(briefing + "/Title").text, "LEVEL 4");
        EXPECT_EQ(h.get<Text>(briefing + "/Bullets").text, "1 BULLET");
        EXPECT_EQ(h.get<Text>(briefing + "/TimeLimit").text, "TIME LIMIT 1:15");
        EXPECT_TRUE(h.get<Button>(briefing + "/Play").interactable);
        if (by_key) {
            h.world().input().set_back(true);
            h.step(3);  // held: it closes the briefing and stays on the screen
            h.world().input().set_back(false);
        } else {
            h.get<Button>(briefing + "/Back").click();
        }
        h.step();
        EXPECT_FALSE(open());
        // Closing must use up the back action. If it also reached the level selection, the scene
        // would change.
        EXPECT_EQ(h.world().scene_index(), 4);
    }
    h.get<Button>("/Canvas/SafeArea/Panel/Levels/Mode1/Level1").click();
    h.step();
    h.get<Button>(briefing + "/Play").click();
    // Starting a mission takes time to change scene, so the check waits four seconds of game time.
    h.seconds(4);
    EXPECT_EQ(h.world().scene_index(), 5);
    // Stored counting from 1, unlike the levels_ keys: Level1 gives 1.
    EXPECT_EQ(h.world().prefs().get_int("Level_Number"), 1);
}

}  // namespace
}  // namespace ls
