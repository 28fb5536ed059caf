/*
 * Tests generated contracts from the seed to the finished shot: a seed and rank give a level as
 * JSON, that level is checked against the level rules, staged in a headless world, and played by a
 * bot or by a script. Generation is expected to be repeatable, and many tests lean on this by
 * making the same contract twice or by searching seeds until a wanted kind turns up. Changes are
 * made directly in a contract's level JSON before it is checked or staged. Tests that read the
 * mission's static instances do so only after staging, with one world alive at a time. The
 * remaining tests cover identifiers, daily seeds, the proving process and its report, and the
 * refusal of bad values in the blocks file.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "contracts/contract_generator.h"
#include "contracts/contract_kinds.h"
#include "contracts/contract_prover.h"
#include "contracts/custom_levels.h"
#include "contracts/proof_process.h"
#include "controls/level_briefing.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_setup.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "options.h"
#include "platform/physics/collider.h"
#include "platform/scene_object.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

Options shipped_options() {
    Options o;
    o.data_dir = test::Harness::shipped_data();
    o.prefs_path = ":memory:";
    o.headless = true;
    return o;
}

// The order of the fields matters: `blocks` is read from `options.data_dir`, so `options` has to
// be initialised first. GoogleTest builds a new fixture for each test, so a test may change
// `options` without touching another.
struct Contracts : ::testing::Test {
    Options options = shipped_options();
    ContractBlocks blocks = ContractBlocks::read(options.data_dir);
    Contract make(uint64_t seed, int rank) {
        return generate_contract(blocks, options.data_dir, {seed, rank});
    }
    /// The first contract of that rank with the kind `kind`.
    Contract of_kind(const std::string& kind, int rank = 1) {
        // Seeds are tried upward from 1 with no upper limit, so `kind` must be a name the blocks
        // can draw at this rank; any other name would loop forever. Since generation is
        // repeatable, the same call gives the same contract each time.
        for (uint64_t seed = 1;; ++seed)
            if (Contract c = make(seed, rank); c.kind.name == kind) return c;
    }
};

/// Waits for a proving process's proof (it is polled as a frame would).
Proof wait_for(ProofProcess& p) {
    // There is no time limit here: the loop relies on `poll` giving a proof in the end, even when
    // the process dies without a result. That case comes back as a lost proof with the cause "no
    // result", not as an empty value.
    for (;;) {
        if (std::optional<Proof> proof = p.poll()) return *proof;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

/// The container called `name` among the level's children.
Json& container(Json& level, const std::string& name) {
    // The result is a reference into `level`, so what a caller assigns through it changes the
    // contract itself. A child without a name compares as an empty string instead of throwing.
    for (Json& c : level["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("the level has no " + name);
}

TEST_F(Contracts, a_seed_and_rank_always_give_the_same_level_and_later_ranks_are_harder) {
    for (uint64_t seed : {1ull, 42ull, 987654321ull}) {
        // The first two are made separately from equal input to show that nothing carries over
        // between calls. The third changes only the rank, so its `base` must stay equal while
        // distance and speed grow.
        Contract first = make(seed, 1), again = make(seed, 1), top = make(seed, 20);
        EXPECT_EQ(first.level, again.level) << seed;
        EXPECT_EQ(first.base, top.base) << "the rank changes the difficulty, not the kind";
        EXPECT_GT(top.distance, first.distance) << seed;
        EXPECT_GT(top.speed, first.speed) << seed;
    }
}

TEST_F(Contracts, the_series_draws_every_kind_and_environment_of_the_blocks) {
    std::set<std::string> kinds, environments;
    // The seeds are fixed, so this draw of 200 contracts gives the same outcome on each run and
    // cannot fail by chance.
    for (int rank = 1; rank <= 200; ++rank) {
        Contract c = make(series_seed(3, rank, 0), rank);
        kinds.insert(c.kind.name);
        environments.insert(c.environment.name);
    }
    // The set drops repeats and holds only names that were drawn, so equal sizes mean that no kind
    // was left out. This counts on the names in the blocks being distinct.
    EXPECT_EQ(kinds.size(), blocks.kinds.size());
    EXPECT_EQ(environments.size(), blocks.environments.size());
}

TEST(ContractDaily, the_daily_seed_is_the_day_count_of_the_date) {
    EXPECT_EQ(daily_seed(1970, 1, 1), 0u);
    // Day 0 is 1 January 1970. The 30 years to 2000 are 10950 days plus 7 leap days, 10957;
    // January and the 29 days of February 2000 add 60, which makes 11017.
    EXPECT_EQ(daily_seed(2000, 3, 1), 11017u);
    EXPECT_EQ(daily_seed(2026, 12, 25) + 1, daily_seed(2026, 12, 26));
    // In a leap year 29 February takes a day count of its own, so 1 March follows it by exactly
    // one.
    EXPECT_EQ(daily_seed(2024, 2, 29) + 1, daily_seed(2024, 3, 1));
}

TEST(ContractId, parses_seed_and_rank_and_refuses_anything_else) {
    ContractId id;
    // A seed alone is a full identifier and means rank 1.
    ASSERT_TRUE(ContractId::parse("12", id));
    EXPECT_EQ(id.seed, 12u);
    EXPECT_EQ(id.rank, 1);
    ASSERT_TRUE(ContractId::parse("7:30", id));
    EXPECT_EQ(id.text(), "7:30");
    // Ranks start at 1, so "7:0" is refused, and a colon needs a number on both sides. The last
    // text has 20 digits and is larger than the greatest 64-bit value, 18446744073709551615, so it
    // must be refused rather than wrapped round.
    for (const char* bad : {"", ":3", "7:", "7:0", "-1", "x", "7:3:1", "99999999999999999999"})
        EXPECT_FALSE(ContractId::parse(bad, id)) << bad;
}

TEST_F(Contracts, a_contract_without_enemies_fails_the_level_rules_naming_the_enemies) {
    Contract c = make(5, 1);
    container(c.level, "Enemies")["children"] = Json::array();
    auto world = make_world(options);
    auto problems = check_contract(*world, c);
    // Exactly one problem is expected: an empty list of enemies must not set off further
    // complaints from other rules.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("/Enemies: enemies of level " + std::to_string(c.kind.slot)),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[0].find("none"), std::string::npos) << problems[0];
    // The same world is used a second time, so this also shows that a failed check leaves nothing
    // of the bad level behind.
    EXPECT_TRUE(check_contract(*world, make(5, 1)).empty()) << "the shipped level is back";
}

TEST_F(Contracts, a_written_contract_is_also_a_level_a_player_can_drop_into_the_custom_folder) {
    test::TempDir dir;
    auto world = make_world(options);
    for (const ContractKind& kind : blocks.kinds) {
        Contract c = of_kind(kind.name, 12);
        // `write_contract` returns where it wrote, and that is read back as a player's level would
        // be. Rank 12 is used so that the round trip carries values moved away from those of rank
        // 1.
        CustomLevel l = read_custom_level(*world, blocks, write_contract(c, dir.file("out")));
        EXPECT_TRUE(l.ready()) << kind.name << ": " << ::testing::PrintToString(l.problems);
        EXPECT_EQ(l.level.kind.name, kind.name);
        EXPECT_EQ(l.level.environment.name, c.environment.name) << kind.name;
        // Compares the whole JSON, so a field lost or altered in writing or reading shows up even
        // if the level still counts as ready.
        EXPECT_EQ(l.level.level, c.level) << kind.name;
    }
}

TEST_F(Contracts, a_staged_contract_plays_its_own_level_in_place_of_the_shipped_one) {
    Contract c = make(11, 20);
    auto world = make_world(options);
    stage_contract(*world, c);
    const Json& enemy = container(c.level, "Enemies")["children"][0];
    // The path is built from the contract's own mode, level name and enemy name. Finding an object
    // there shows that the staged level sits where the game looks for the levels of that mode.
    std::string path = "/Modes/Mode" + std::to_string(c.environment.mode) + "/LevelsContainer/" +
                       c.level["name"].get<std::string>() + "/Enemies/" +
                       enemy["name"].get<std::string>();
    SceneObject* placed = world->find(path);
    ASSERT_NE(placed, nullptr) << path;
    // The level holds doubles while the transform holds floats, so the positions are compared with
    // a small tolerance.
    EXPECT_NEAR(placed->transform().local_position().x, enemy["position"][0].get<double>(), 1e-3);
    EXPECT_NEAR(placed->transform().local_position().z, enemy["position"][2].get<double>(), 1e-3);
    EXPECT_EQ(contract_mode(*world), c.environment.mode);
}

TEST_F(Contracts, proven_contracts_are_won_by_the_bot) {
    for (int rank : {1, 10, 20}) {
        Contract c = make(series_seed(1, rank, 0), rank);
        // The empty braces stand for the default `ProofConfig`, with its default number of
        // retries.
        Proof p = prove_contract(options, c, {});
        EXPECT_TRUE(p.won) << c.describe() << ": " << p.reason;
        EXPECT_GE(p.attempts, 1);
    }
}

TEST_F(Contracts, a_contract_the_bot_cannot_win_is_not_proven_and_says_why) {
    // A courier whose pick-up is where he starts escapes at once, whoever shoots.
    Contract c = make(0, 1);
    // Seed 0 is tried first by the line above, then the seeds from 1 upward until a courier is
    // drawn.
    for (uint64_t seed = 1; c.kind.name != "courier"; ++seed) c = make(seed, 1);
    Json& courier = container(c.level, "Enemies")["children"][0];
    // `courier` still refers into `c.level`; assigning to another container's position leaves that
    // reference valid.
    container(c.level, "Volumes")["children"][0]["position"] = courier["position"];
    ProofConfig once;
    // With no retries the bot gets a single attempt, which is why `attempts` must be exactly 1
    // below.
    once.max_retries = 0;
    Proof p = prove_contract(options, c, once);
    EXPECT_FALSE(p.won);
    EXPECT_NE(p.reason.find("gave up"), std::string::npos) << p.reason;
    EXPECT_EQ(p.cause, "failed") << "the bot names no rule it knows for the pick-up volume";
    EXPECT_EQ(p.attempts, 1);
}

TEST_F(Contracts, a_proof_in_a_process_of_its_own_is_the_proof_made_on_this_thread) {
    for (ContractId id :
         {ContractId{series_seed(1, 1, 0), 1}, ContractId{series_seed(1, 20, 0), 20}}) {
        std::string why;
        // Only the identifier and the data folder are handed over, not the contract, so the other
        // process has to generate the level again from seed and rank. Equal proofs therefore
        // depend on generation and play both being repeatable across processes.
        auto process = ProofProcess::start(LONGSHOT_BINARY, options.data_dir, id, why);
        ASSERT_TRUE(process) << why;
        Proof there = wait_for(*process);
        Proof here = prove_contract(options, make(id.seed, id.rank), {});
        EXPECT_EQ(there.won, here.won) << id.text() << ": " << there.reason;
        EXPECT_EQ(there.attempts, here.attempts) << id.text();
        // The number of shots is compared as well as the outcome, because two runs could both be
        // won and still have been played differently.
        EXPECT_EQ(there.shots, here.shots) << id.text();
        EXPECT_EQ(there.cause, here.cause) << id.text();
    }
}

/// The lines of a `--contracts` report that say what was proven or thrown away, each cut before
/// the folder it was written to.
std::vector<std::string> verdicts(const std::string& report) {
    std::vector<std::string> out;
    std::istringstream lines(report);
    // The prefix "contracts: " is 11 characters long, so the second test accepts a line only when
    // "thrown away contract" follows it directly. A line without " -> " is kept whole, since
    // `substr` then gets `npos` as its length.
    for (std::string line; std::getline(lines, line);)
        if (line.find(" won in ") != std::string::npos || line.find("thrown away contract") == 11)
            out.push_back(line.substr(0, line.find(" -> ")));
    return out;
}

TEST_F(Contracts, the_contracts_command_proves_places_at_once_and_reports_as_one_after_another) {
    test::TempDir dir;
    // These options must match the arguments given to the binary below: three places and seed 5.
    // Only the output folders differ, and `verdicts` cuts those off before the comparison.
    options.contracts = 3;
    options.seed = 5;
    options.contracts_dir = dir.file("here");
    testing::internal::CaptureStdout();
    ASSERT_EQ(run_contracts(options), 0);
    const std::string here = testing::internal::GetCapturedStdout();

    const std::string report = dir.file("report.txt");
    // The second run uses the built binary, with its output going to a file, so it can be set
    // against the run made inside this process.
    int pid = test::start_binary({"--contracts", "3", "--seed", "5", "--contracts-dir",
                                  dir.file("beside"), "--data", options.data_dir},
                                 report);
    ASSERT_EQ(test::wait_binary(pid, 600), 0) << test::read_text(report);
    const std::string beside = test::read_text(report);
    // Order counts in this comparison: the same contracts must be won or thrown away, and be
    // reported in the same sequence.
    EXPECT_EQ(verdicts(beside), verdicts(here)) << beside;
    // Each place in rank order, then the seeds thrown away and why.
    size_t at = 0;
    for (int rank = 1; rank <= 3; ++rank) {
        // Each search starts where the last one matched, so rank 2 is only found after rank 1.
        // This checks the order of the lines and not just that they are there.
        size_t line = beside.find("contracts:   " + std::to_string(rank) + ": contract ", at);
        ASSERT_NE(line, std::string::npos) << rank << "\n" << beside;
        at = line;
    }
    // The verdict lines are the three proven places plus one for each seed thrown away. Five lines
    // would mean two seeds thrown away, and the closing summary must give that same number.
    const size_t thrown = verdicts(beside).size() - 3;
    EXPECT_NE(beside.find("contracts: 3 proven in " + dir.file("beside")), std::string::npos);
    EXPECT_NE(beside.find("; " + std::to_string(thrown) + " seed(s) thrown away"),
              std::string::npos)
        << beside;
    // Three entries in the folder mean that only proven contracts are left there, one for each
    // place.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("beside")), fs::directory_iterator()),
              3);
}

TEST(ProofProcessLost, a_prover_that_cannot_start_or_ends_without_a_result_says_why) {
    std::string why;
    // A program that cannot be run is reported at once, by a null result and a text in `why`, so
    // there is nothing to poll.
    EXPECT_EQ(ProofProcess::start("/nonexistent/longshot", LONGSHOT_TEST_DATA_DIR, {1, 1}, why),
              nullptr);
    EXPECT_NE(why.find("cannot run /nonexistent/longshot to prove contracts"), std::string::npos)
        << why;
    // `/bin/false` does start, then exits with status 1 and prints nothing. This failure can only
    // be learnt by polling, and arrives as a lost proof.
    auto p = ProofProcess::start("/bin/false", LONGSHOT_TEST_DATA_DIR, {1, 1}, why);
    ASSERT_TRUE(p) << why;
    Proof lost = wait_for(*p);
    EXPECT_FALSE(lost.won);
    EXPECT_EQ(lost.cause, "no result");
    EXPECT_NE(lost.reason.find("ended without a result (exit status 1)"), std::string::npos)
        << lost.reason;
    // `won` must be a JSON boolean, so the number 1 is refused. In the next line the value is
    // right but the text does not begin with "proof", so it is no result line either.
    EXPECT_FALSE(read_proof_line("proof {\"won\": 1}")) << "a result line says won or lost";
    EXPECT_FALSE(read_proof_line("longshot: proof {\"won\": true}"));
}

TEST_F(Contracts, a_levels_own_time_limit_and_bullets_are_what_the_mission_and_briefing_use) {
    struct Case {
        const char* kind;
        Json terms;
        bool timed;
        float seconds;
        // What the level must end up with, whether the value comes from `terms` or from the
        // shipped level. Where `timed` is false, `seconds` is what the briefing gives for no
        // clock, 0.
        int bullets;
    };
    const Case cases[] = {
        {"patrol", {{"time_limit", 41}, {"bullets", 3}}, true, 41, 3},
        {"patrol", Json::object(), true, 60, 1},  // the shipped level's own
        {"guard", {{"bullets", 2}}, false, 0, 2},
        {"final", {{"time_limit", 150}}, true, 150, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.terms.dump());
        Contract c = of_kind(k.kind);
        // The generator may already have put a time limit in the level. It is removed first so
        // that the case with empty terms really falls back on the shipped 60 seconds.
        c.level.erase("time_limit");
        c.level.update(k.terms);
        auto world = make_world(options);
        ASSERT_TRUE(check_contract(*world, c).empty());
        stage_contract(*world, c);
        world->step_frames(3);
        gameManager* gm = gameManager::instance.get();
        Levels* levels = Levels::Instance.get();
        ASSERT_TRUE(gm && levels);
        if (k.timed) {
            // The clock has already run for three frames. At 60 frames a second that is 0.05 s,
            // which the tolerance of 0.1 covers.
            EXPECT_NEAR(gm->gameTime, k.seconds, 0.1);
        }
        EXPECT_EQ(levels->BulletsLeft(), k.bullets);
        // The briefing is asked for by scene, mode and slot, and has to agree with the running
        // mission read above, so the player is told the same terms that are played.
        std::optional<BriefingFacts> f =
            read_briefing(*world, "03-gameplay", c.environment.mode, c.kind.slot);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->timed, k.timed);
        EXPECT_FLOAT_EQ(f->seconds, k.seconds);
        EXPECT_EQ(f->bullets, k.bullets);
    }
}

TEST_F(Contracts, the_time_limit_shortens_with_the_rank_where_the_kind_runs_a_clock) {
    Contract first = of_kind("patrol", 1), top = of_kind("patrol", 20);
    EXPECT_EQ(first.level["time_limit"], 60) << "rank 1 keeps the shipped 60 s";
    EXPECT_LT(top.time_limit, first.time_limit);
    // The limit is held both in the contract and in its level, and the two must not drift apart.
    EXPECT_EQ(top.level["time_limit"], top.time_limit);
    EXPECT_FALSE(of_kind("guard", 20).level.contains("time_limit")) << "a guard runs no clock";
}

TEST_F(Contracts, a_levels_own_terms_out_of_bounds_fail_the_level_rules_naming_the_field) {
    struct Case {
        const char* kind;
        Json terms;
        const char* message;
    };
    // Both bounds belong to the range: 0 and 31 bullets fail where 1 and 30 are allowed. A limit
    // of 0 is out of range and does not mean "no clock". The depot's 9 bullets are within 1 to 30
    // but still fail, because that kind also matches the bullets against a count in the level. The
    // objective of 121 letters is one over the limit.
    const Case cases[] = {
        {"patrol",
         {{"time_limit", "soon"}},
         "time_limit: must be a number of seconds, got \"soon\""},
        {"patrol", {{"time_limit", 5}}, "time_limit: 5 s is outside 10 to 900 s"},
        {"patrol", {{"time_limit", 0}}, "time_limit: 0 s is outside 10 to 900 s"},
        {"guard", {{"time_limit", 30}}, "time_limit: 30 s, but this kind of level runs no clock"},
        {"guard", {{"bullets", 2.5}}, "bullets: must be a whole number, got 2.5"},
        {"guard", {{"bullets", 0}}, "bullets: 0 is outside 1 to 30"},
        {"depot", {{"bullets", 9}}, "8 for 9 bullets (needs exactly 9)"},
        {"guard", {{"bullets", 31}}, "bullets: 31 is outside 1 to 30"},
        {"guard", {{"objective", 7}}, "objective: must be a text of 1 to 120 letters, got 7"},
        {"guard", {{"objective", ""}}, "objective: must be a text of 1 to 120 letters"},
        {"guard", {{"objective", std::string(121, 'x')}}, "objective: must be a text of 1 to 120"},
    };
    // One world serves all the cases, so each check must leave it fit for the next.
    auto world = make_world(options);
    for (const Case& k : cases) {
        Contract c = of_kind(k.kind);
        c.level.update(k.terms);
        std::vector<std::string> problems = check_contract(*world, c);
        // One bad term may break more than one rule, so the expected message is looked for among
        // all the problems instead of being taken as the first.
        auto named = std::find_if(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(k.message) != std::string::npos;
        });
        ASSERT_NE(named, problems.end()) << k.message << "\n" << ::testing::PrintToString(problems);
        EXPECT_NE(named->find(c.level["name"].get<std::string>()), std::string::npos)
            << "names the level: " << *named;
    }
}

/// The first hostage contract of the series of seed 1 set in `environment`, at `rank`.
Contract hostage_contract(Contracts& t, const std::string& environment, int rank) {
    // The rank stays fixed and only the attempt number changes the seed. The search is bounded, so
    // an environment that never gets a hostage ends in an exception and not in an endless loop.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        Contract c = t.make(series_seed(1, rank, attempt), rank);
        if (c.kind.name == "hostage" && c.environment.name == environment) return c;
    }
    throw std::runtime_error("no hostage contract in " + environment);
}

/// The level object at `path` below the staged level of `c`.
SceneObject& staged(World& world, const Contract& c, const std::string& path) {
    // Throws when nothing is found, so callers can use the reference without a null check and the
    // failure shows the full path.
    std::string full = "/Modes/Mode" + std::to_string(c.environment.mode) + "/LevelsContainer/" +
                       c.level["name"].get<std::string>() + "/" + path;
    SceneObject* o = world.find(full);
    if (!o) throw std::runtime_error("nothing at " + full);
    return *o;
}

// Height is left out, so the result is the distance in the x-z plane: offsets of 3 in x, 5 in y
// and 4 in z give 5.
float ground_distance(const SceneObject& a, const SceneObject& b) {
    glm::vec3 d = a.transform().position() - b.transform().position();
    return std::hypot(d.x, d.z);
}

TEST_F(Contracts, a_hostage_contract_in_each_environment_passes_the_checks_and_the_bot_wins_it) {
    for (const char* env : {"city", "desert", "beach"}) {
        for (int rank : {1, 20}) {
            Contract c = hostage_contract(*this, env, rank);
            auto world = make_world(options);
            // Comparing with an empty list, instead of asking whether it is empty, makes a failure
            // print the problems themselves.
            EXPECT_EQ(check_contract(*world, c), std::vector<std::string>{}) << c.describe();
            Proof p = prove_contract(options, c, {});
            EXPECT_TRUE(p.won) << c.describe() << ": " << p.reason;
        }
    }
}

TEST_F(Contracts,
       the_captor_leads_the_hostage_at_his_own_pace_and_escapes_at_the_last_check_point) {
    struct Walk {
        std::vector<glm::vec3> captor;  // once a second
        float farthest_apart = 0;       // from the hostage, once both walk
        bool escaped = false;
    };
    // Takes the contract by value and builds a new world on each call, so the walk with the
    // hostage and the walk without him share no state.
    auto walk = [&](Contract c) {
        auto world = make_world(options);
        stage_contract(*world, c);
        ScriptRunner r(*world);
        install_script_commands(r);
        r.load_text("frames 1\nclick /Canvas/Tutorial/Ok\n");
        EXPECT_EQ(r.run(), 0) << r.error();
        SceneObject& captor = staged(*world, c, "Enemies/Enemy0");
        // Looked up with `find`, which gives null once the hostage has been taken out of the
        // level; the second walk depends on this, where `staged` would throw.
        SceneObject* hostage = world->find(staged(*world, c, "Civilians").path() + "/Hostage");
        Walk w;
        // Each pass steps 60 frames, one second of play, for at most a minute. The first three
        // samples are left out of the greatest distance, as the two are not yet both walking.
        for (int s = 0; s < 60 && !w.escaped; ++s) {
            world->step_frames(60);
            w.captor.push_back(captor.transform().position());
            if (hostage && s >= 3)
                w.farthest_apart = std::max(w.farthest_apart, ground_distance(captor, *hostage));
            w.escaped = world->log().contains("Level fail due to lastwaypoint=True");
        }
        return w;
    };
    for (const char* env : {"city", "desert", "beach"}) {
        Contract c = hostage_contract(*this, env, 8);
        Walk led = walk(c);
        EXPECT_LT(led.farthest_apart, 2.0f) << c.describe() << ": the hostage keeps a step behind";
        EXPECT_TRUE(led.escaped) << c.describe() << ": reaching the last check-point is an escape";
        Json& crowd = container(c.level, "Civilians")["children"];
        // The hostage is the last of the civilians, so erasing the last child removes him and
        // leaves the rest of the crowd in place. The first walk is finished by now and is not
        // affected.
        crowd.erase(crowd.size() - 1);
        Walk alone = walk(c);
        ASSERT_GE(alone.captor.size(), 10u);
        // Compares the captor's place second by second. If he waited for the hostage, the two
        // tracks would drift apart by more than the one unit allowed.
        for (size_t s = 0; s < 10; ++s)
            EXPECT_LT(glm::distance(led.captor[s], alone.captor[s]), 1.0f)
                << c.describe() << ": second " << s << ": the hostage holds the captor back";
    }
}

TEST_F(Contracts, the_objective_card_tells_the_contracts_own_objective_and_a_shipped_levels_its) {
    // What the card and then the HUD line say, a second apart from the start.
    auto told = [](World& world) {
        ScriptRunner r(world);
        install_script_commands(r);
        r.load_text("frames 1\nclick /Canvas/Tutorial/Ok\n");
        EXPECT_EQ(r.run(), 0) << r.error();
        std::string card;
        for (int s = 0; s < 14; ++s) {
            world.step_frames(60);
            // The card is read once, in the fourth second, while the HUD line is read only after
            // all 14 seconds have passed.
            if (SceneObject* t = world.find("/Canvas/Objective/Card/Text"); t && s == 3)
                card = t->get_component<Text>()->text;
        }
        return std::pair{card, world.find("/Canvas/HUD/Objective")->get_component<Text>()->text};
    };
    Contract c = hostage_contract(*this, "city", 1);
    auto world = make_world(options);
    stage_contract(*world, c);
    auto [card, hud] = told(*world);
    world.reset();  // one mission at a time
    // The expected line is the objective of the kind with this contract's seconds filled in, so it
    // follows the contract's limit and not a fixed text.
    const std::string hostage = kind_objective(of_kind("hostage").kind.objective, c.time_limit);
    EXPECT_NE(hostage.find("the captor is the target, spare the hostage"), std::string::npos);
    EXPECT_NE(hostage.find(fmt::format("{:.0f} seconds", c.time_limit)), std::string::npos);
    EXPECT_EQ(hud, hostage);
    // Needed for the next check, since an empty card would count as the beginning of any line. The
    // card is compared as a beginning because it may still be typing when it is read.
    EXPECT_FALSE(card.empty());
    EXPECT_EQ(hostage.rfind(card, 0), 0u) << "the card types the hostage line: " << card;

    // The shipped level on that slot keeps its own.
    auto shipped = make_world(options);
    // The progress keys have to be set before the scene is loaded, as they choose the level.
    // `Level_Number` counts from 1 while `slot` counts from 0, hence the added one.
    shipped->prefs().set_int(progress_keys::FirstPlay, 1);
    shipped->prefs().set_int(progress_keys::SceneNumber, c.environment.mode);
    shipped->prefs().set_int(progress_keys::Level_Number, c.kind.slot + 1);
    shipped->load_scene_now(scene_flow::kGameplay);
    EXPECT_EQ(told(*shipped).second,
              "The smuggler is walking to meet his buyer. 45 seconds: only the smuggler is a "
              "target.");
}

TEST_F(Contracts, each_check_point_of_the_captors_way_out_has_a_marker_that_stops_nothing) {
    Contract c = hostage_contract(*this, "beach", 1);
    auto world = make_world(options);
    stage_contract(*world, c);
    Json route;
    for (const Json& r : container(c.level, "Routes")["children"])
        if (r.value("name", "") == "Enemy0") route = r["components"][0]["fields"]["positions"];
    SceneObject& markers = staged(*world, c, "CheckPointMarkers");
    // The first point is where the captor starts and gets no marker, so a route of five points has
    // four markers, and marker `i - 1` belongs to point `i`.
    ASSERT_EQ(markers.child_count(), route.size() - 1) << "every point after the start";
    SceneObject& level = *markers.parent();
    const glm::vec3 perch = level.child(0)->transform().position();
    for (size_t i = 1; i < route.size(); ++i) {
        SceneObject& m = *markers.child(i - 1);
        glm::vec3 point{route[i][0].get<float>(), 0, route[i][2].get<float>()};
        const glm::vec3 at = m.transform().position();
        EXPECT_NEAR(glm::distance(at, point), 1.6f, 0.05f) << m.name();
        // Being 1.6 from the point is not enough, as that could be on either side. Being farther
        // from the perch than the point is puts the marker behind the captor as the player sees
        // him.
        EXPECT_GT(glm::distance(at, perch), glm::distance(point, perch))
            << m.name() << " stands behind the captor, not between him and the perch";
        EXPECT_TRUE(m.get_components<Collider>().empty()) << m.name() << " is looks only";
    }
    int fails = 0;
    // `compare_tag` adds 1 for each object with the tag. A marker tagged by mistake would raise
    // the sum and open a second way to fail.
    level.visit([&](SceneObject& o) { fails += o.compare_tag("LevelFail"); });
    EXPECT_EQ(fails, 1) << "the last check-point is still the one way out";
}

TEST_F(Contracts, shooting_the_hostage_fails_the_contract_exactly_as_shooting_a_civilian) {
    Contract c = hostage_contract(*this, "city", 1);
    const std::string hostage = "/Modes/Mode" + std::to_string(c.environment.mode) +
                                "/LevelsContainer/" + c.level["name"].get<std::string>() +
                                "/Civilians/Hostage";
    auto shoot = [&](const std::string& aim, const std::string& name) {
        auto world = make_world(options);
        stage_contract(*world, c);
        ScriptRunner r(*world);
        install_script_commands(r);
        // After the shot the script expects the game to be over, waits 1.1 seconds for the dialog
        // and reads its reason. The last line makes sure that no win was logged as well.
        r.load_text("frames 1\nclick /Canvas/Tutorial/Ok\nseconds 1\naim " + aim +
                    "\nfire\nexpect-field gameManager.gameStatus GameOver\nseconds 1.1\n"
                    "expect-text /Canvas/Dialogs/LevelFailed/Reason A CIVILIAN WAS HIT\n"
                    "expect-no-log Level Win=True\n");
        EXPECT_EQ(r.run(), 0) << aim << ": " << r.error();
        // The lines from the shot on, the struck body's name put aside.
        std::vector<std::string> lines;
        bool shot = false;
        for (std::string line : world->log().captured()) {
            // Once the first "Collider Name=" line is met, `shot` stays true and the later lines
            // are kept. The struck name becomes "*", so the logs of two different bodies can be
            // compared word for word.
            shot = shot || line.rfind("Collider Name=", 0) == 0;
            if (!shot) continue;
            if (size_t at = line.find(name); at != std::string::npos)
                line.replace(at, name.size(), "*");
            lines.push_back(line);
        }
        return lines;
    };
    std::vector<std::string> civilian = shoot("civilian 0", "Civilian0");
    // Without this, two empty logs would count as equal and the comparison below would prove
    // nothing.
    EXPECT_FALSE(civilian.empty());
    EXPECT_EQ(shoot(hostage, "Hostage"), civilian);
}

TEST(ContractBlocksFile, a_bad_value_is_refused_naming_the_file_and_the_field) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        const char* message;
    };
    // Each case changes one value of the shipped file and gives the start of the message, with the
    // file, the field and, for list entries, the index.
    const std::vector<Case> cases = {
        {"a speed range of one value", [](Json& j) { j["difficulty"]["speed"] = {1}; },
         "contracts.json: difficulty: \"speed\" must be [first, top]"},
        {"an environment with no levels", [](Json& j) { j["environments"][0]["name"] = "moon"; },
         "contracts.json: environments[0]: \"name\": no level folder templates/levels/moon"},
        {"a kind past the last level", [](Json& j) { j["kinds"][1]["slot"] = 10; },
         "contracts.json: kinds[1]: \"slot\" must be a number from 0 to 9"},
        {"no daily rank", [](Json& j) { j.erase("daily_rank"); },
         "contracts.json: \"daily_rank\" is missing"},
        {"a time limit cut to a tenth",
         [](Json& j) {
             j["difficulty"]["time"] = {1, 0.1};
         },
         "contracts.json: difficulty: \"time\" must be [first, top], each from 0.5 to 2"},
        {"a kind without its objective", [](Json& j) { j["kinds"][2].erase("objective"); },
         "contracts.json: kinds[2]: \"objective\" must be a non-empty string"},
        {"an objective longer than the card",
         [](Json& j) { j["kinds"][0]["objective"] = std::string(121, 'x'); },
         "contracts.json: kinds[0]: \"objective\": 121 letters, more than 120"},
        {"the clock's seconds twice",
         [](Json& j) { j["kinds"][1]["objective"] = "{} seconds, {} seconds"; },
         "contracts.json: kinds[1]: \"objective\": \"{}\" (the clock's seconds) may stand only"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        fs::create_directories(dir.path + "/contracts");
        // Environment names are checked against these folders. With all three present, only the
        // changed value can cause the refusal; "moon" fails because it has no folder here.
        for (const char* env : {"city", "desert", "beach"})
            fs::create_directories(dir.path + "/templates/levels/" + env);
        Json j =
            Json::parse(std::ifstream(test::Harness::shipped_data() + "/contracts/contracts.json"));
        c.change(j);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is read below.
        std::ofstream(dir.path + "/contracts/contracts.json") << j.dump();
        try {
            ContractBlocks::read(dir.path);
            // Reached only when `read` did not throw, which means the bad value was let through.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // The clock's seconds only where the kind's slot runs a clock.
    EXPECT_THROW(check_kind_objective_clock("Within {} seconds.", 0, {0, 60}, "f: kinds[0]"),
                 LoadError);
    EXPECT_NO_THROW(check_kind_objective_clock("Within {} seconds.", 1, {0, 60}, "f: kinds[1]"));
}

}  // namespace
}  // namespace ls
