// Proving a contract winnable before it is offered: its level must pass --check-data's level
// rules inside the gameplay scene, and the autoplay bot, in a headless world of its own with an
// in-memory store, must win it within its retries. The game's components keep their live
// instances in process-wide statics (gameManager::instance, Levels::Instance), so two worlds must
// never step on two threads at once: proofs here run one after another on the calling thread,
// and beside a live world only in a process of their own (contracts/proof_process.h).
//
//   Proof p = prove_contract(options, contract, {});
//   if (!p.won) std::cout << p.reason;   // "check: ..." or the bot's last outcome
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/contract_generator.h"

namespace ls {

struct BriefingFacts;

class World;
struct Options;

struct ProofConfig {
    /// Retries of a failed attempt before the contract is thrown away. [>= 0]
    int max_retries = 2;
    /// Longest attempt before the bot pauses and retries. [game seconds]
    double attempt_limit = 150;
};

struct Proof {
    bool won = false;
    /// Why it was thrown away: "check: <problem>", or the bot's last outcome ("civilian hit",
    /// "target escaped", "time over", "out of bullets", ...).
    std::string reason;
    /// The rule's short name of the reason, for counting ("check", "civilian hit", ...).
    std::string cause;
    int attempts = 0;
    int shots = 0;
    /// Scaled game time of all attempts. [seconds]
    double game_seconds = 0;
};

/// What is wrong with the type of a level file's own "time_limit" and "bullets" (their bounds
/// are the level rules'), each "<level name>: <key>: ..."; empty when there is nothing wrong.
std::vector<std::string> level_terms_problems(const Json& level);

/// The level file's object as the templates take it: its own "time_limit" and "bullets" become
/// a LevelTerms component (mission/LevelTerms.h).
Json staged_level(const Json& level);

/// The problems --check-data's rules find in the gameplay scene with `c` in place of the shipped
/// level it replaces (empty: it passes). `world` is any world on the same data.
std::vector<std::string> check_contract(World& world, const Contract& c);

/// Seeds of a place of the series tried before it is given up.
inline constexpr int kContractTries = 25;

/// The days from 1970-01-01 of today's UTC date: the daily contract's seed.
uint64_t today_daily_seed();

/// Puts `c` in place of its shipped level in `world`'s templates and selects its mode and level
/// in `world`'s store (through the store's active key namespace); the next gameplay load plays it.
void place_contract(World& world, const Contract& c);

/// What the briefing of `c` shows, read from the mission scene `scene` with `c` in place of its
/// shipped level (put back before it returns); the store is not touched.
std::optional<BriefingFacts> contract_briefing(World& world, const Contract& c,
                                               const std::string& scene);

/// Puts `c` in place of its shipped level in `world`'s gameplay scene, selects its mode and
/// level in `world`'s store, and loads the gameplay scene. Use on a world whose store is not the
/// player's (the shipped rules write their own keys).
void stage_contract(World& world, const Contract& c);

/// Checks `c`, then lets the bot play it in a fresh headless world (no log, no analytics file,
/// an in-memory store).
Proof prove_contract(const Options& options, const Contract& c, const ProofConfig& config);

/// The mode a staged contract plays as.
int contract_mode(World& world);

/// `--contracts N`: generates and proves N contracts of the series from `--seed` into
/// `--contracts-dir`, printing each and what was thrown away and why, in rank order. With
/// `options.prover` a few places are proven at once, each seed in a process of its own; without,
/// one after another here. Returns the exit code.
int run_contracts(const Options& options);

/// `--prove SEED:RANK`: proves that contract of `--data` and prints its proof_line() on stdout;
/// a contract the bot loses still exits 0 (the line says why). Returns the exit code.
int run_proof(const Options& options);

/// `--contract daily` plays the day's contract: the same for every player on that (UTC) date.
inline constexpr const char* kDailyContract = "daily";

/// `--contract SEED[:RANK]` or `--contract daily`: generates, checks and stages the contract in
/// `world`; false (with the reason on stderr) when it cannot be played.
bool setup_contract(World& world, const Options& options);

}  // namespace ls
