// The contracts and player-made levels of the mode selection, in a player's world on a store
// file: what is offered, what a win writes, and that the campaign's keys never change.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "autoplay/autoplay.h"
#include "contracts/contract_series.h"
#include "frontend/ModeSelection.h"
#include "game_core/scene_flow.h"
#include "game_setup.h"
#include "options.h"
#include "platform/prefs_store.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

/// Every key of a store with its value as text.
std::map<std::string, std::string> saved(const PrefsStore& store) {
    // Values become text so that numbers of different types fit one map and compare directly. A
    // key that is not a float is read as a 64-bit integer.
    std::map<std::string, std::string> out;
    for (const std::string& k : store.keys())
        out[k] = store.type_of(k) == "float" ? std::to_string(*store.get_float(k))
                                             : std::to_string(*store.get_int64(k));
    return out;
}

/// Every key of the store file, as the file holds it after the game closed it.
std::map<std::string, std::string> saved(const std::string& path) {
    // Opens a second store on the file for the length of this call. The tests destroy the world
    // first, so that its writes are complete.
    return saved(PrefsStore(path));
}

/// The keys whose value differs (or that appeared or went) between two snapshots.
std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    // The first pass takes keys that are new or differ, and the second takes keys that went. The
    // second looks only at keys absent from the later snapshot, so no key is listed twice.
    std::vector<std::string> out;
    for (auto& [k, v] : after)
        if (!before.count(k) || before.at(k) != v) out.push_back(k);
    for (auto& [k, v] : before)
        if (!after.count(k)) out.push_back(k);
    return out;
}

// Sets up a store with a campaign in progress and leaves the world unopened, so a test can choose
// a prover or write level files before open() reads them.
struct Series : ::testing::Test {
    test::TempDir dir;
    std::string prefs = dir.file("prefs.db");
    Options options;
    std::unique_ptr<World> world;
    // Owned by the world, so it dangles once the world is reset.
    ContractSeries* series = nullptr;

    Series() {
        options.data_dir = test::Harness::shipped_data();
        options.headless = true;
        options.prefs_path = prefs;
        // A campaign in progress, and a series already started.
        PrefsStore store(prefs);
        // The amounts are recognisable, so a stray write by a contract shows: Cash must still be
        // 1234 at the end. The fixed seed makes the series the same on every run. The store is
        // local to the constructor and closes before the world opens the file.
        for (auto [k, v] : {std::pair{"Cash", 1234},
                            {"Level_Number", 4},
                            {"SceneNumber", 1},
                            {"levels_1_3", 1},
                            {"FirstPlay", 1},
                            {"Demo", 1},
                            {"Tutorial", 1},
                            {"Privacy", 1},
                            {"FirstTime", 1},
                            {"Music", 1},
                            {"Sound", 1},
                            {"Vibration", 1},
                            {"Contracts.Seed", 7}})
            store.set_int(k, v);
    }
    void open() {
        world = make_world(options);
        series = &world->add_system(std::make_unique<ContractSeries>(*world, options));
        // Set before the scene loads, so the mode selection never looks into a real player's
        // folder.
        series->set_custom_dir(dir.file("levels"));
        ASSERT_TRUE(world->load_scene_now(scene_flow::kModeSelection));
        world->step(1.0f / 60);
    }
    ModeSelection& modes() { return *world->find_component<ModeSelection>(); }
    /// Lets the bot win the mission the mode selection just started.
    void win(int mode) {
        // Loading takes effect between frames, so the scene is checked only after two steps.
        world->step_frames(2);
        ASSERT_EQ(world->scene_index(), scene_flow::kGameplay);
        AutoplayConfig bot;
        // Without this the bot would go on to further levels and write more keys than the one win
        // under test.
        bot.stop_after_levels = 1;
        bot.start_mode = mode;
        Autoplay player(*world, bot);
        ASSERT_EQ(player.run(), 0) << player.error();
    }
    /// Leaves the mission as Next does, back on the mode selection.
    void leave() {
        // Asks for the level selection but must arrive at the mode selection. The series redirects
        // the way out of a contract or player level, and the assertion below depends on that.
        world->load_scene(scene_flow::kLevelSelection);
        world->step_frames(3);
        ASSERT_EQ(world->scene_index(), scene_flow::kModeSelection);
    }
    /// Runs scenario lines on the live world: "" when they all pass, else the failure.
    std::string run(const std::string& script) {
        // A new runner for each call, so an error left by an earlier script cannot be mistaken for
        // this one's.
        ScriptRunner r(*world);
        install_script_commands(r);
        r.load_text(script);
        return r.run() == 0 ? "" : r.error();
    }
    bool panel_open(const char* name) {
        return world->find("/Canvas/SafeArea/" + std::string(name))->active_self();
    }
    /// Steps the world a frame at a time, a few milliseconds apart, until `done` (at most two
    /// minutes); the frames stepped.
    int step_until(const std::function<bool()>& done) {
        // The condition is tested before each step, so 0 means it held already. Running out of
        // time is not reported as a failure, so the caller must test the condition again.
        int frames = 0;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
             !done() && std::chrono::steady_clock::now() < until; ++frames) {
            world->step(1.0f / 60);
            // Proofs run in processes of their own and take real time. Without the pause the loop
            // would burn through frames while they get nowhere.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return frames;
    }
};

/// Every place a process could keep files in, pointed at one empty folder while it lives.
struct AsideHome {
    test::TempDir home;
    // An optional value keeps a variable that was unset apart from one that was set to empty, so
    // both can be put back as they were.
    std::map<std::string, std::optional<std::string>> kept;
    // Must be built before the world, because a child process inherits the environment as it
    // stands when it starts. The folder itself is made before TMPDIR is changed.
    AsideHome() {
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                                "XDG_CACHE_HOME", "TMPDIR"}) {
            const char* v = std::getenv(var);
            kept[var] = v ? std::optional<std::string>(v) : std::nullopt;
            setenv(var, home.path.c_str(), 1);
        }
    }
    ~AsideHome() {
        for (auto& [var, v] : kept)
            if (v)
                setenv(var.c_str(), v->c_str(), 1);
            else
                unsetenv(var.c_str());
    }
    bool untouched() const { return fs::is_empty(home.path); }
};

TEST_F(Series, proofs_run_beside_the_game_and_the_next_contract_is_ready_on_the_win_panel) {
    AsideHome aside;
    options.prover = LONGSHOT_BINARY;
    open();
    // Opening the panel starts the proofs and returns at once, so nothing is on offer yet in the
    // checks that follow.
    modes().OpenContracts();
    EXPECT_EQ(series->proofs_in_flight().size(), 2u) << "the series' and the day's contract";
    EXPECT_EQ(series->offered(0), nullptr);
    EXPECT_GT(step_until([&] { return series->offered(0) && series->offered(1); }), 0)
        << "the menu steps while the proofs are pending";
    ASSERT_NE(series->offered(0), nullptr) << "proven without anyone waiting for it";
    ASSERT_NE(series->offered(1), nullptr);
    // Copied because the series replaces what it offers once the contract is won.
    const Contract first = *series->offered(0);

    modes().PlayContract(0);
    win(first.environment.mode);
    // No menu is opened here. The win alone must have started the next proof, and the world keeps
    // stepping on the mission scene meanwhile.
    step_until([&] { return series->offered(0) != nullptr; });
    ASSERT_NE(series->offered(0), nullptr);
    EXPECT_EQ(series->offered(0)->id.rank, 2);
    EXPECT_EQ(world->scene_index(), scene_flow::kGameplay);
    EXPECT_TRUE(world->find("/Canvas/Dialogs/LevelComplete")->active_self())
        << "proven while the win panel is up";
    leave();
    // Checked without another wait, so the finished proof must survive the change of scene.
    ASSERT_NE(series->offered(0), nullptr) << "the list offers it at once";
    EXPECT_EQ(series->offered(0)->id.rank, 2);
    EXPECT_TRUE(aside.untouched()) << "a proof writes nothing";
}

TEST_F(Series, quitting_with_proofs_in_flight_ends_them_and_leaves_nothing_behind) {
    AsideHome aside;
    options.prover = LONGSHOT_BINARY;
    open();
    modes().OpenContracts();
    world->step(1.0f / 60);
    // Copied out, since the series is gone by the time the process ids are used.
    const std::vector<pid_t> pids = series->proofs_in_flight();
    // With no proof running, the loop below would check nothing and still pass.
    ASSERT_FALSE(pids.empty());
    // Destroying the world destroys the series with it, which has to end and collect its child
    // processes.
    world.reset();
    for (pid_t pid : pids) {
        errno = 0;
        // Signal 0 sends nothing and only asks whether the process exists. It succeeds even for a
        // process that ended but was not waited for, so ESRCH shows that it was also reaped.
        EXPECT_EQ(kill(pid, 0), -1) << "process " << pid << " is still there";
        EXPECT_EQ(errno, ESRCH) << "process " << pid << " was not reaped";
    }
    EXPECT_TRUE(aside.untouched());
}

TEST_F(Series, a_won_contract_changes_only_contract_keys_and_the_next_one_is_harder) {
    open();
    auto before = saved(world->prefs());
    modes().OpenContracts();
    // Waits for the proofs here instead of stepping frames, so an offer can be read on the next
    // line.
    series->finish_pending();
    const Contract first = *series->offered(0);
    ASSERT_NE(series->offered(1), nullptr) << "the daily contract is proven too";
    // A copy of the shipped level, taken before anything is staged, against which the three checks
    // below compare.
    const Json shipped = world->templates().get(first.base);
    EXPECT_EQ(first.id.rank, 1);

    // The row's PLAY briefs the contract as it will be played; the briefing's PLAY starts it.
    world->step(1.0f / 60);
    // The contracts panel must stay open under the briefing, and the objective must be the
    // contract's own rather than that of the level it is built on.
    EXPECT_EQ(run("click /Canvas/SafeArea/ContractsPanel/Series/Play\n"
                  "expect-text /Canvas/SafeArea/Briefing/Title CONTRACT 1\n"
                  "expect-text /Canvas/SafeArea/Briefing/Objective " +
                  first.level["objective"].get<std::string>() +
                  "\n"
                  "expect-active /Canvas/SafeArea/ContractsPanel yes"),
              "");
    EXPECT_EQ(world->templates().get(first.base), shipped) << "a briefing stages nothing";
    EXPECT_EQ(run("click /Canvas/SafeArea/Briefing/Play\nframes 2\nexpect-scene 03-gameplay"), "");
    // The contract's environment decides the mode, so the bot has to be told to start there.
    win(first.environment.mode);
    EXPECT_NE(world->templates().get(first.base), shipped) << "the contract is staged";
    leave();
    EXPECT_TRUE(panel_open("ContractsPanel")) << "the player comes back to the contracts";
    EXPECT_EQ(world->templates().get(first.base), shipped) << "the shipped level is back";
    // While a contract runs, keys go under a prefix, which is how its winnings land in
    // Contracts.Cash. An empty prefix here means that later campaign writes reach the plain keys
    // again.
    EXPECT_EQ(world->prefs().key_namespace(), "");
    series->finish_pending();
    ASSERT_NE(series->offered(0), nullptr);
    EXPECT_EQ(series->offered(0)->id.rank, 2);
    // The distance may stay equal but must not shrink as the rank goes up.
    EXPECT_GE(series->offered(0)->distance, first.distance);
    world.reset();

    // Read from the closed file, so this covers writes made on shutdown as well.
    auto after = saved(prefs);
    std::vector<std::string> moved = changed(before, after);
    EXPECT_FALSE(moved.empty());
    // An empty list would pass this loop unseen, which is why the line above demands at least one
    // change.
    for (const std::string& k : moved) EXPECT_EQ(k.rfind("Contracts.", 0), 0u) << k;
    EXPECT_EQ(after["Contracts.Rank"], "2");
    EXPECT_GT(std::stoi(after["Contracts.Cash"]), 0) << "the rules paid into the contract's cash";
    EXPECT_EQ(after["Cash"], "1234");
}

TEST_F(Series, player_levels_are_listed_faulty_ones_with_file_path_and_field_and_never_played) {
    // The README's example level, once as printed and once with a broken field.
    std::string text = test::read_text(std::string(LONGSHOT_TEST_DATA_DIR) + "/../README.md");
    // Finds the section heading first, so a JSON block earlier in the document is not taken by
    // mistake.
    size_t start = text.find("```json\n", text.find("## Contracts and player-made levels"));
    // The opening fence with its line break is 8 characters, so the block starts at start + 8 and
    // its length is the closing fence's position less that.
    Json level = Json::parse(text.substr(start + 8, text.find("```", start + 8) - start - 8));
    Json broken = level;
    // The value is valid JSON of the wrong type, so the file parses and the fault must be found in
    // the field itself.
    broken["children"][2]["children"][0]["override"]["EnemyAI"]["walkSpeed"] = "fast";
    Json timed = level;
    timed["kind"] = "patrol";
    timed["time_limit"] = 40;
    // The folder names sort as a, b, c, which fixes the indexes used below: 0 is faulty, 1 and 2
    // are playable.
    for (auto& [folder, l] :
         {std::pair{"a_broken", broken}, {"b_fine", level}, {"c_timed", timed}}) {
        fs::create_directories(dir.file("levels/") + folder);
        std::ofstream(dir.file("levels/") + folder + "/level.json") << l.dump(1);
    }
    open();
    auto before = saved(world->prefs());
    modes().OpenCustom();
    series->finish_pending();
    std::vector<MissionEntry> listed = series->custom_levels();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].heading, "a_broken/level.json");
    EXPECT_FALSE(listed[0].playable);
    // The file path and the object's path must come first, in that order. The field may stand
    // anywhere after them.
    EXPECT_EQ(listed[0].detail.rfind(
                  dir.file("levels/a_broken/level.json") + ": Rooftop/Enemies/Enemy0", 0),
              0u)
        << listed[0].detail;
    EXPECT_NE(listed[0].detail.find("EnemyAI.walkSpeed"), std::string::npos);
    EXPECT_TRUE(listed[1].playable);
    EXPECT_EQ(listed[1].place, "CITY");
    EXPECT_TRUE(listed[2].playable) << listed[2].detail;
    EXPECT_EQ(listed[2].place, "CITY   TIME LIMIT 0:40") << "its own clock, before it is played";

    // Calls the play action directly, past whatever the row's button allows, so the refusal must
    // lie in the action itself.
    modes().PlayCustom(0);
    world->step_frames(2);
    EXPECT_EQ(world->scene_index(), scene_flow::kModeSelection) << "a faulty level never loads";
    modes().OpenCustom();
    modes().PlayCustom(1);
    // Mode 0 is the city, the place listed for this level above.
    win(0);
    leave();
    EXPECT_TRUE(panel_open("CustomPanel"));
    world.reset();

    auto after = saved(prefs);
    for (const std::string& k : changed(before, after)) EXPECT_EQ(k.rfind("Custom.", 0), 0u) << k;
    // The won mark uses the same relative path that the list shows as heading, so renaming the
    // folder makes it a different level.
    EXPECT_EQ(after["Custom.Won.b_fine/level.json"], "1");
}

TEST_F(Series, a_full_levels_folder_is_checked_a_few_files_per_frame_in_name_order) {
    // Faulty files check fast; there are many more than one frame boundary checks.
    for (int i = 0; i < 30; ++i) {
        // Two digits keep name order equal to number order: f02 sorts before f10, where f2 would
        // not.
        fs::create_directories(dir.file("levels/") + fmt::format("f{:02}", i));
        // A lone brace is not valid JSON, so each file fails early and costs little time.
        std::ofstream(dir.file("levels/") + fmt::format("f{:02}/level.json", i)) << "{";
    }
    open();
    modes().OpenCustom();
    world->step(1.0f / 60);
    // While files remain to be checked, the first entry is a notice rather than a level.
    EXPECT_EQ(series->custom_levels().front().heading, "CHECKING") << "not all in one frame";
    int frames = 0;
    // The limit of 100 frames turns a check that never ends into a failure below instead of a
    // hang.
    while (series->custom_levels().front().heading == "CHECKING" && frames < 100) {
        world->step(1.0f / 60);
        ++frames;
    }
    EXPECT_GT(frames, 2);
    std::vector<MissionEntry> listed = series->custom_levels();
    ASSERT_EQ(listed.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        // Order is compared entry by entry, so levels that finish checking out of turn would show.
        EXPECT_EQ(listed[size_t(i)].heading, fmt::format("f{:02}/level.json", i));
        EXPECT_FALSE(listed[size_t(i)].playable);
    }
}

TEST_F(Series, a_player_level_is_briefed_on_its_own_terms_and_back_returns_to_the_list) {
    std::string text = test::read_text(std::string(LONGSHOT_TEST_DATA_DIR) + "/../README.md");
    size_t start = text.find("```json\n", text.find("## Contracts and player-made levels"));
    Json level = Json::parse(text.substr(start + 8, text.find("```", start + 8) - start - 8));
    // Four terms are changed from the example, so a briefing that showed those of the underlying
    // level could not pass.
    level["kind"] = "patrol";
    level["time_limit"] = 40;
    level["bullets"] = 2;
    level["objective"] = "Stop the guard on the roof";
    fs::create_directories(dir.file("levels/roof"));
    std::ofstream(dir.file("levels/roof/level.json")) << level.dump(1);
    open();
    auto before = saved(world->prefs());
    modes().OpenCustom();
    series->finish_pending();
    world->step(1.0f / 60);
    // Opens the briefing from the list's first row and checks its text. Running it again after
    // each way of closing shows that the list underneath still responds.
    const std::string brief =
        "click /Canvas/SafeArea/CustomPanel/Level1/Play\n"
        "expect-active /Canvas/SafeArea/Briefing yes\n"
        "expect-text /Canvas/SafeArea/Briefing/Title roof/level.json\n"
        "expect-text /Canvas/SafeArea/Briefing/Objective Stop the guard on the roof\n"
        "expect-text /Canvas/SafeArea/Briefing/Bullets 2 BULLETS\n"
        "expect-text /Canvas/SafeArea/Briefing/TimeLimit TIME LIMIT 0:40\n"
        "expect-text /Canvas/SafeArea/Briefing/Distance TARGET AT 42 M\n";
    // The back key and BACK each close the briefing only: the list stays open under it.
    EXPECT_EQ(run(brief +
                  "key back tap\n"
                  "expect-active /Canvas/SafeArea/Briefing no\n"
                  "expect-active /Canvas/SafeArea/CustomPanel yes\n" +
                  brief +
                  "click /Canvas/SafeArea/Briefing/Back\n"
                  "expect-active /Canvas/SafeArea/Briefing no\n"
                  "expect-active /Canvas/SafeArea/CustomPanel yes\n"
                  "expect-scene 03_ModeSelection"),
              "");
    // The same snapshot spans both ways of closing, so neither opening nor dismissing a briefing
    // may leave a trace.
    EXPECT_EQ(changed(before, saved(world->prefs())), std::vector<std::string>{})
        << "a briefing writes no key";
    // PLAY in the briefing must start the mission after two earlier dismissals, so closing it must
    // not lose the picked level for good.
    EXPECT_EQ(run(brief + "click /Canvas/SafeArea/Briefing/Play\n"
                          "frames 2\n"
                          "expect-scene 03-gameplay"),
              "");
}

}  // namespace
}  // namespace ls
