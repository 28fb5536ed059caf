/*
 * Finds out whether a contract can be won by letting the autoplay bot play it in a headless world,
 * and puts contracts into a running game. The staged level takes the base level's path in the
 * world's templates, and the gameplay scene is then built as usual. prove_contract checks, stages
 * and plays, in that order; run_contracts does so for a series, in separate processes or its own,
 * and setup_contract for the daily contract before staging the winner. Checking and briefing put
 * the shipped level back afterwards, while place_contract leaves the contract in.
 */
#include "contracts/contract_prover.h"

#include <fmt/format.h>

#include <sched.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "autoplay/autoplay.h"
#include "contracts/proof_process.h"
#include "controls/level_briefing.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_setup.h"
#include "mission/LevelTerms.h"
#include "options.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace ls {

namespace {

/// Tries per place of the series before `--contracts` gives up on it.
constexpr int kTriesPerRank = kContractTries;

std::string gameplay_file(World& world, const std::string& data_dir) {
    return data_dir + "/scenes/" + world.build_list().scenes.at(scene_flow::kGameplay).file;
}

/// A proof depends on the data and the contract only, so the game's own run (whatever its
/// --seed) and a process of its own given just SEED:RANK and the data folder agree.
Options proving_options(const Options& o) {
    Options quiet = quiet_options(o);
    quiet.headless = true;
    quiet.seed = Options{}.seed;
    return quiet;
}

/// The level's own terms a level file may carry at its top, and what each must be.
constexpr std::pair<const char*, const char*> kTermKeys[] = {
    {"time_limit", "a number of seconds"},
    {"bullets", "a whole number"},
    {"objective", "a text of 1 to 120 letters"},
};
// The table spells the bound out as plain text, so a changed constant stops the build until that
// text is changed with it.
static_assert(LevelTerms::kMaxObjectiveLetters == 120, "the objective's bound is told above");

// The key is wrapped in a string_view because comparing the bare pointers would compare addresses,
// not letters. For "bullets" a JSON 5 passes and 5.0 does not, since the parser keeps the latter
// as a float; "time_limit" takes either form.
bool term_ok(const Json& v, const char* key) {
    if (std::string_view(key) == "objective")
        return v.is_string() && !v.get<std::string>().empty() &&
               LevelTerms::letters(v.get<std::string>()) <= LevelTerms::kMaxObjectiveLetters;
    return std::string_view(key) == "bullets" ? v.is_number_integer() : v.is_number();
}

}  // namespace

// Reports one line per bad term rather than stopping at the first. A term that is absent is no
// problem, and a level that is not an object yields an empty list here, leaving its refusal to the
// build.
std::vector<std::string> level_terms_problems(const Json& level) {
    std::vector<std::string> out;
    for (auto [key, what] : kTermKeys)
        if (level.is_object() && level.contains(key) && !term_ok(level[key], key))
            out.push_back(fmt::format("{}: {}: must be {}, got {}", level.value("name", "(level)"),
                                      key, what, level[key].dump()));
    return out;
}

// Works on a copy and moves the terms from the level's top into a component: a top-level
// "time_limit" of 90 becomes a LevelTerms entry in "components" whose fields hold "time_limit":
// 90. A level without such terms gets no extra component.
Json staged_level(const Json& level) {
    Json out = level;
    if (!out.is_object() || (out.contains("components") && !out["components"].is_array()))
        return out;  // the loader names what is wrong with it
    Json fields = Json::object();
    for (auto [key, what] : kTermKeys)
        if (out.contains(key)) {
            // The value is copied before the erase, which destroys the original.
            fields[key] = out[key];
            out.erase(key);
        }
    // Where "components" is absent, the index creates a null and push_back turns it into an array;
    // the guard at the top has already turned away a present value of another type.
    if (!fields.empty())
        out["components"].push_back({{"type", "LevelTerms"}, {"fields", std::move(fields)}});
    return out;
}

// Builds the gameplay scene with the contract swapped in and runs the scene checks over the
// result. An empty list means the contract passed; malformed terms return early, before the
// templates are touched.
std::vector<std::string> check_contract(World& world, const Contract& c) {
    std::vector<std::string> problems = level_terms_problems(c.level);
    if (!problems.empty()) return problems;
    const std::string data_dir = world.templates().data_dir();
    // A copy of our own, because the next line replaces the entry under the same path and the
    // shipped level is needed again at the end.
    Json shipped = world.templates().get(c.base);
    world.templates().add(c.base, staged_level(c.level));
    try {
        std::string file = gameplay_file(world, data_dir);
        auto roots = world.loader().build_file(file);
        for (auto& check : scene_checks())
            for (auto& p : check(file, roots)) problems.push_back(p);
    } catch (const LoadError& e) {
        // Turning the load failure into a problem line also lets control go on to the restore
        // below, so a level that does not build is not left in the templates.
        problems.push_back(e.what());
    }
    world.templates().add(c.base, std::move(shipped));
    return problems;
}

// Unlike check_contract, this keeps no copy of the shipped level: the contract stays under the
// base path, so later loads from these templates get it too.
void place_contract(World& world, const Contract& c) {
    world.templates().add(c.base, staged_level(c.level));
    PrefsStore& prefs = world.prefs();
    prefs.set_int(progress_keys::FirstPlay, 1);
    prefs.set_int(progress_keys::Demo, 1);
    prefs.set_int(progress_keys::SceneNumber, c.environment.mode);
    // The stored level number counts from 1 while slots count from 0, so slot 3 is stored as 4.
    // read_briefing below takes the plain slot.
    prefs.set_int(progress_keys::Level_Number, c.kind.slot + 1);
}

// Reads the briefing while the contract stands in for the shipped level, then swaps back. Mode and
// slot go in as arguments, so this function writes no prefs; an empty result is handed on as it
// is.
std::optional<BriefingFacts> contract_briefing(World& world, const Contract& c,
                                               const std::string& scene) {
    Json shipped = world.templates().get(c.base);
    world.templates().add(c.base, staged_level(c.level));
    std::optional<BriefingFacts> facts =
        read_briefing(world, scene, c.environment.mode, c.kind.slot);
    world.templates().add(c.base, std::move(shipped));
    return facts;
}

// The level and the prefs must be in place before the load, which would otherwise start from
// whatever they held before.
void stage_contract(World& world, const Contract& c) {
    place_contract(world, c);
    world.load_scene_now(scene_flow::kGameplay);
}

// The system clock counts in UTC, so the seed changes at midnight UTC and not at the player's
// local midnight.
uint64_t today_daily_seed() {
    using namespace std::chrono;
    const year_month_day today{floor<days>(system_clock::now())};
    return daily_seed(int(today.year()), int(unsigned(today.month())), int(unsigned(today.day())));
}

// Reads back the mode place_contract stored, so it holds for the contract only until something
// else writes that key.
int contract_mode(World& world) {
    return world.prefs().get_int(progress_keys::SceneNumber);
}

// Plays in a world of its own, so the caller's templates and prefs are untouched. `cause` is the
// short key that run_contracts tallies by; `reason` is the fuller text for its report.
Proof prove_contract(const Options& options, const Contract& c, const ProofConfig& config) {
    Proof proof;
    auto world = make_world(proving_options(options));
    // A contract that breaks the level rules never reaches the bot: it comes back unwon with no
    // attempts counted, and only the first problem is told.
    if (auto problems = check_contract(*world, c); !problems.empty()) {
        proof.cause = "check";
        proof.reason = "check: " + problems.front();
        return proof;
    }
    stage_contract(*world, c);
    AutoplayConfig bot;
    bot.max_retries = config.max_retries;
    bot.attempt_limit = config.attempt_limit;
    bot.stop_after_levels = 1;
    bot.start_mode = c.environment.mode;
    Autoplay player(*world, bot);
    proof.won = player.run() == 0;
    for (const AttemptRecord& a : player.attempts()) {
        ++proof.attempts;
        proof.shots += a.shots;
        proof.game_seconds += a.seconds;
        // Later failures overwrite earlier ones, so outcomes A then B leave B. The cause may also
        // be set on a win that took retries; settle reads it only for a loss.
        if (!a.completed) proof.cause = a.outcome;
    }
    if (!proof.won) {
        // Covers a loss where no failed attempt left an outcome, so the tally never gets an empty
        // key.
        if (proof.cause.empty()) proof.cause = "no outcome";
        proof.reason = player.error().empty() ? proof.cause : player.error();
    }
    return proof;
}

// [SECTION] Command line ----------------------------------------------------------------------

namespace {

std::string default_contracts_dir() {
    // A TMPDIR that is set but empty counts as unset; otherwise the folder would land at the file
    // system's root.
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/longshot-contracts";
}

}  // namespace

namespace {

/// One place of `--contracts`' series: its seeds are tried in turn until the bot wins one.
struct Place {
    int rank = 0;
    // Seeds lost so far at this place; it feeds series_seed, so raising it is what draws the next
    // contract.
    int attempt = 0;
    Contract contract;
    std::unique_ptr<ProofProcess> proving;
    /// What it reports, held until every place before it is printed.
    std::string lines;
    bool proven = false;
    bool given_up = false;
    bool done() const { return proven || given_up; }
};

/// Proofs at once beside each other: one per processor this process may run on, at most four.
int proof_workers() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The call can fail, for one where the kernel's processor mask is wider than cpu_set_t; proofs
    // then run one at a time.
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return std::clamp(CPU_COUNT(&cpus), 1, 4);
}

}  // namespace

// Keeps a window of places in work and prints their reports in rank order, whatever order the
// proofs end in. Returns 1 when the blocks cannot be read or a place runs out of seeds, else 0.
int run_contracts(const Options& options) {
    const std::string dir =
        options.contracts_dir.empty() ? default_contracts_dir() : options.contracts_dir;
    ContractBlocks blocks;
    try {
        blocks = ContractBlocks::read(options.data_dir);
    } catch (const LoadError& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return 1;
    }
    std::map<std::string, int> thrown;  // by cause
    int thrown_total = 0;
    std::map<std::string, int> kinds;
    auto start = std::chrono::steady_clock::now();
    // The seed comes from the series seed, rank and attempt alone, so neither the number of
    // workers nor the order of finishing changes which contracts are drawn.
    auto make = [&](Place& p) {
        p.contract = generate_contract(blocks, options.data_dir,
                                       {series_seed(options.seed, p.rank, p.attempt), p.rank});
    };
    // On a loss the place gets its next contract but no process, which is how the main loop knows
    // to prove it again. On a win the file is written at once, so files of later ranks can exist
    // even if an earlier place then gives up.
    auto settle = [&](Place& p, const Proof& proof) {
        if (!proof.won) {
            ++thrown[proof.cause];
            ++thrown_total;
            p.lines +=
                fmt::format("contracts: thrown away {}: {}\n", p.contract.describe(), proof.reason);
            if (++p.attempt >= kTriesPerRank)
                p.given_up = true;
            else
                make(p);
            return;
        }
        p.proven = true;
        ++kinds[p.contract.kind.name];
        std::string file = write_contract(p.contract, dir);
        p.lines += fmt::format(
            "contracts: {:>3}: {} won in {} attempt(s), {} shot(s), {:.1f} game s -> {}\n", p.rank,
            p.contract.describe(), proof.attempts, proof.shots, proof.game_seconds, file);
    };
    // In a process of its own where one can be started, else here and now.
    bool spawning = !options.prover.empty();
    auto prove = [&](Place& p) {
        std::string why;
        if (spawning)
            p.proving = ProofProcess::start(options.prover, options.data_dir, p.contract.id, why);
        if (p.proving) return;
        if (spawning) std::cerr << "longshot: " << why << "; proving here instead\n";
        // One failed start switches the rest of the run to proving here; processes already running
        // are still polled to their end.
        spawning = false;
        settle(p, prove_contract(options, p.contract, {}));
    };

    const int workers = spawning ? proof_workers() : 1;
    std::vector<Place> places(size_t(options.contracts));
    // Places from `printed` up to `next` are begun but not yet reported; those from `next` on have
    // no contract yet.
    size_t next = 0, printed = 0;
    while (printed < places.size()) {
        int busy = 0;
        for (size_t i = printed; i < next; ++i) busy += !places[i].done();
        // Finished places waiting for a slower one to be printed do not count as busy. With four
        // workers, if the first place is still running and the next three are done, three more are
        // begun.
        for (; busy < workers && next < places.size(); ++next, ++busy) {
            places[next].rank = int(next) + 1;
            make(places[next]);
        }
        bool moved = false;
        for (size_t i = printed; i < next; ++i) {
            Place& p = places[i];
            if (p.done()) continue;
            if (!p.proving) {
                prove(p);
                moved = true;
            } else if (std::optional<Proof> proof = p.proving->poll()) {
                // Dropped before settling, because a place that lost must show no process for the
                // next pass to start one on its new contract.
                p.proving.reset();
                settle(p, *proof);
                moved = true;
            }
        }
        for (; printed < next && places[printed].done(); ++printed) {
            Place& p = places[printed];
            std::cout << p.lines << std::flush;
            if (p.given_up) {
                std::cerr << fmt::format("longshot: no winnable contract for rank {} in {} seeds\n",
                                         p.rank, kTriesPerRank);
                return 1;
            }
            // Frees the level and text of a reported place. This also clears its done state, which
            // does no harm because the loops start at `printed`.
            p = Place{};
        }
        // Sleeps only after a pass in which nothing started or finished, so waiting on processes
        // does not keep a processor busy.
        if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string why;
    for (auto& [cause, n] : thrown)
        why += fmt::format("{}{} {}", why.empty() ? "" : ", ", n, cause);
    std::string made;
    for (auto& [kind, n] : kinds) made += fmt::format("{}{} {}", made.empty() ? "" : ", ", n, kind);
    std::cout << fmt::format(
        "contracts: {} proven in {} ({}); {} seed(s) thrown away{}{}; {} at once; {:.1f} wall s\n",
        options.contracts, dir, made, thrown_total, thrown_total ? ": " : "", why, workers, wall);
    return 0;
}

// Standard output carries the proof line and errors go to standard error. A lost proof still
// returns 0, since the line itself tells the result; 1 means the proof could not be made and 2 an
// unreadable id.
int run_proof(const Options& options) {
    // A proof nobody waits for any more ends with the game that asked for it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    ContractId id;
    if (!ContractId::parse(options.prove, id)) return 2;  // refused at parse
    try {
        ContractBlocks blocks = ContractBlocks::read(options.data_dir);
        Contract c = generate_contract(blocks, options.data_dir, id);
        std::cout << proof_line(prove_contract(options, c, {})) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

namespace {

/// Today's contract: the first seed of the day's series that the bot wins. The date is read once
/// here, before any mission, so nothing inside the mission depends on the clock.
std::optional<Contract> daily_contract(const Options& options, const ContractBlocks& blocks) {
    using namespace std::chrono;
    // Read here rather than through today_daily_seed so that the seed and the printed date come
    // from one reading, even across midnight.
    const year_month_day today{floor<days>(system_clock::now())};
    const uint64_t day =
        daily_seed(int(today.year()), int(unsigned(today.month())), int(unsigned(today.day())));
    for (int attempt = 0; attempt < kTriesPerRank; ++attempt) {
        Contract c =
            generate_contract(blocks, options.data_dir,
                              {series_seed(day, blocks.daily_rank, attempt), blocks.daily_rank});
        if (prove_contract(options, c, {}).won) {
            // Left without a line end on purpose of layout: setup_contract completes the line with
            // the contract's description.
            std::cout << fmt::format("daily contract of {:04}-{:02}-{:02}: ", int(today.year()),
                                     unsigned(today.month()), unsigned(today.day()));
            return c;
        }
    }
    return std::nullopt;
}

}  // namespace

// A contract named by its id is checked but not played by the bot first; only the daily one is
// proven. False means nothing was staged, as staging is the last step.
bool setup_contract(World& world, const Options& options) {
    ContractId id;
    const bool daily = options.contract == kDailyContract;
    if (!daily && !ContractId::parse(options.contract, id)) return false;  // refused at parse
    try {
        ContractBlocks blocks = ContractBlocks::read(options.data_dir);
        std::optional<Contract> made = daily ? daily_contract(options, blocks)
                                             : generate_contract(blocks, options.data_dir, id);
        if (!made) {
            std::cerr << "longshot: no winnable daily contract in " << kTriesPerRank << " seeds\n";
            return false;
        }
        const Contract& c = *made;
        if (auto problems = check_contract(world, c); !problems.empty()) {
            std::cerr << "longshot: " << c.describe() << " fails the level rules:\n";
            for (auto& p : problems) std::cerr << "  " << p << "\n";
            return false;
        }
        std::cout << c.describe() << "\n";
        stage_contract(world, c);
    } catch (const LoadError& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace ls
