/*
 * Checks player-made levels from the JSON file to a finished mission, starting from the example in
 * the README. PlayerLevels writes changed copies of that example into a temporary data home and
 * runs the real game binary on it, so most tests judge exit codes and printed messages. The
 * objective test reads the level inside the test process instead, to see the filled-in data.
 * Because the example is the base of all these levels, an edit to the README can change what the
 * tests here load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "contracts/custom_levels.h"
#include "game_setup.h"
#include "options.h"
#include "platform/codecs.h"
#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

/// The README's example level, as printed.
Json readme_level() {
    std::string text = test::read_text(std::string(LONGSHOT_TEST_DATA_DIR) + "/../README.md");
    // A find that starts from npos gives npos again, so a missing section also leaves start unset
    // and the single check below covers all three.
    size_t section = text.find("## Contracts and player-made levels");
    size_t start = text.find("```json\n", section);
    // The opening fence with its newline is 8 characters long; searching from behind it keeps the
    // opening fence from being taken for the closing one.
    size_t end = text.find("```", start + 8);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos)
        throw std::runtime_error("the README has no example level");
    return Json::parse(text.substr(start + 8, end - start - 8));
}

/// A data home with player levels in it, each the README's example, changed.
struct PlayerLevels {
    test::TempDir home;
    // Has to stay below home, since members are initialized in the order of their declaration and
    // this one reads home.path.
    std::string levels = home.path + "/longshot/levels";

    /// Writes levels/<folder>/level.json from the README's example, changed by `change`.
    std::string add(const std::string& folder, const std::function<void(Json&)>& change) {
        // Parsed anew on each call, so one level's change does not reach the next. Adding to the
        // same folder again replaces its level.json.
        Json level = readme_level();
        change(level);
        fs::create_directories(levels + "/" + folder);
        std::string file = levels + "/" + folder + "/level.json";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a game is started on it.
        std::ofstream(file) << level.dump(1);
        return file;
    }
    /// Runs the game with this data home; returns its exit status and output.
    int run(std::vector<std::string> args, std::string& out) {
        std::string log = home.file("out.txt");
        // Keeps the game's own log and analytics inside the temporary home. own + 2 skips the
        // dashes, so "--log" writes to a file named "log" there.
        for (const char* own : {"--log", "--analytics"}) {
            args.push_back(own);
            args.push_back(home.file(own + 2));
        }
        // The game looks for player levels in longshot/levels under this data home, which is the
        // path that levels holds.
        int pid = test::start_binary(args, log, {"XDG_DATA_HOME=" + home.path});
        int rc = test::wait_binary(pid, 120);
        out = test::read_text(log);
        return rc;
    }
};

// The indices follow the README example: its third child is Enemies and the first child of that is
// Enemy0. Reordering the example would make this point at something else.
Json& guard_ai(Json& level) {
    return level["children"][2]["children"][0]["override"]["EnemyAI"];
}

TEST(CustomLevels, a_level_with_one_broken_field_is_listed_with_its_file_path_and_field) {
    PlayerLevels p;
    std::string bad = p.add("broken", [](Json& l) { guard_ai(l)["walkSpeed"] = "fast"; });
    p.add("fine", [](Json&) {});
    // The override sits in the level file; the field it sets belongs to the soldier's template.
    const std::string message = bad + ": Rooftop/Enemies/Enemy0 (template " +
                                std::string(LONGSHOT_TEST_DATA_DIR) +
                                "/templates/actors/soldier.json): EnemyAI.walkSpeed: expected a "
                                "number, got \"fast\"";

    // An ordinary start only reports the faulty level: it still exits with 0 and lists the other
    // one as ready. Asking for the faulty level by name, as below, is what fails.
    std::string out;
    EXPECT_EQ(p.run({"--headless", "--frames", "1", "--prefs", ":memory:"}, out), 0) << out;
    EXPECT_NE(out.find("custom level broken/level.json: faulty, not loaded:\n  " + message),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("custom level fine/level.json: ready (guard, city)"), std::string::npos)
        << out;

    EXPECT_EQ(p.run({"--check-level", bad}, out), 1);
    EXPECT_NE(out.find(message), std::string::npos) << out;
    EXPECT_EQ(p.run({"--level", bad, "--headless", "--frames", "1"}, out), 1)
        << "a faulty level is never loaded";
    EXPECT_NE(out.find(bad + " cannot be played"), std::string::npos) << out;
}

// Both faults sit on the level's root, so the messages name Rooftop with no path below it.
TEST(CustomLevels, the_level_file_must_name_an_environment_and_a_kind_the_game_has) {
    PlayerLevels p;
    std::string out;
    std::string no_env = p.add("a", [](Json& l) { l.erase("environment"); });
    EXPECT_EQ(p.run({"--check-level", no_env}, out), 1);
    EXPECT_NE(
        out.find(no_env + ": Rooftop: \"environment\" is missing (one of city, desert, beach)"),
        std::string::npos)
        << out;
    std::string moon = p.add("b", [](Json& l) { l["kind"] = "submarine"; });
    EXPECT_EQ(p.run({"--check-level", moon}, out), 1);
    EXPECT_NE(out.find(moon + ": Rooftop: \"kind\": no kind \"submarine\""), std::string::npos)
        << out;
}

TEST(CustomLevels, a_level_says_its_own_objective_else_its_kinds_and_a_bad_one_is_named) {
    PlayerLevels p;
    Options o;
    o.data_dir = LONGSHOT_TEST_DATA_DIR;
    o.prefs_path = ":memory:";
    o.headless = true;
    // Reading a level needs a world, but no scene has to be loaded into it.
    auto world = make_world(o);
    ContractBlocks blocks = ContractBlocks::read(o.data_dir);
    // The example is a guard level, and this is the objective of the first kind, which it gets
    // when it says none itself.
    const std::string guard = blocks.kinds[0].objective;
    struct Case {
        Json objective;  // null: none
        const char* says;
        const char* problem;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {"Hit the guard on the roof.", "Hit the guard on the roof.", nullptr},
        {42, nullptr, ": Rooftop: objective: must be a text of 1 to 120 letters, got 42"},
    };
    for (const Case& k : cases) {
        std::string file = p.add("o", [&](Json& l) {
            // A null case leaves the level as the README has it, so the fallback is tested only as
            // long as the example gives no objective of its own.
            if (!k.objective.is_null()) l["objective"] = k.objective;
        });
        CustomLevel l = read_custom_level(*world, blocks, file);
        if (k.problem) {
            // Exactly one problem: a bad objective must not bring further messages with it. The
            // assertion also protects the index below.
            ASSERT_EQ(l.problems.size(), 1u) << k.objective;
            EXPECT_EQ(l.problems[0], file + k.problem);
            continue;
        }
        EXPECT_TRUE(l.ready()) << ::testing::PrintToString(l.problems);
        EXPECT_EQ(l.level.level["objective"], k.says ? k.says : guard);
    }
}

TEST(CustomLevels, a_valid_level_plays_to_a_win_through_the_scenario_runner) {
    PlayerLevels p;
    std::string file = p.add("fine", [](Json&) {});
    std::string out;
    EXPECT_EQ(p.run({"--check-level", file}, out), 0) << out;
    EXPECT_EQ(p.run({"--level", file, "--headless", "--script",
                     std::string(LONGSHOT_APP_SCENARIOS) + "/custom_level_win.txt"},
                    out),
              0)
        << out;
    // Counts the entries of the level's folder; the one expected is the level.json that add wrote.
    EXPECT_EQ(std::distance(fs::directory_iterator(p.levels + "/fine"), fs::directory_iterator()),
              1)
        << "the game writes nothing in the levels folder";
}

}  // namespace
}  // namespace ls
