// Contracts: missions made from a seed out of the shipped levels' building blocks. A contract
// takes one shipped level of the kind and environment it draws as its base (so the mission's
// rules, which follow the level's index, are exactly the shipped ones) and changes what the level
// file holds: distances from the perch, walking, driving and flying speeds, extra civilians in
// the crowd, and a mirrored layout. The building blocks and the difficulty curve are
// data/contracts/contracts.json.
//
//   ContractBlocks blocks = ContractBlocks::read(data_dir);   // throws LoadError naming the field
//   Contract c = generate_contract(blocks, data_dir, {seed, rank});
//   write_contract(c, folder);                                  // an ordinary level file
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/reflection.h"

namespace ls {

/// One environment a contract can be set in: its level folder and the mode index it plays as.
struct ContractEnvironment {
    std::string name;
    int mode = 0;
};

/// One target kind: the shipped level index whose rules (bullets, time, win and fail) it plays by.
struct ContractKind {
    std::string name;
    int slot = 0;
    /// The objective typed in the mission, "{}" standing for the clock's seconds.
    std::string objective;
};

/// A range a difficulty value moves through from rank 1 to the top rank.
struct ContractRange {
    double first = 0;
    double top = 0;
    double at(double t) const { return first + (top - first) * t; }
};

/// What contracts are made of, from data/contracts/contracts.json.
struct ContractBlocks {
    std::vector<ContractEnvironment> environments;
    std::vector<ContractKind> kinds;
    /// The rank at which difficulty stops rising. [>= 1]
    int ranks_to_top = 20;
    /// Factor on every distance from the perch. [> 0]
    ContractRange distance{1, 1};
    /// Factor on walking, driving and flying speeds. [> 0]
    ContractRange speed{1, 1};
    /// Civilians added to a crowd. [>= 0]
    ContractRange extra_civilians{0, 0};
    /// Factor on the shipped level's time limit, where its kind runs a clock. [0.5, 2]
    ContractRange time{1, 1};
    /// Random spread around each factor. [0, 0.5]
    double jitter = 0;
    /// The rank of the daily contract. [>= 1]
    int daily_rank = 1;
    /// The shipped time limit of each level index, 0 where it runs no clock. [seconds]
    std::vector<double> clocks;

    /// Reads and validates `data_dir`/contracts/contracts.json (and the shipped clocks of the
    /// gameplay scene); throws LoadError naming the file and field of a bad value.
    static ContractBlocks read(const std::string& data_dir);
};

/// A contract's identity: the seed draws the kind, the environment and the layout; the rank (the
/// place in the series, from 1) sets the difficulty.
struct ContractId {
    uint64_t seed = 0;
    int rank = 1;
    /// "SEED:RANK", as the command line takes it.
    std::string text() const;
    /// Parses "SEED" or "SEED:RANK"; false for anything else.
    static bool parse(const std::string& text, ContractId& out);
};

struct Contract {
    ContractId id;
    ContractEnvironment environment;
    ContractKind kind;
    double distance = 1;
    double speed = 1;
    int extra_civilians = 0;
    bool mirrored = false;
    /// The mission clock's start, the level file's "time_limit"; 0 where its kind runs none.
    /// [seconds]
    double time_limit = 0;
    /// The shipped level it replaces, "templates/levels/<env>/level_<slot>.json".
    std::string base;
    /// The level object, in the shipped level format.
    Json level;
    /// One line for listings: identity, kind, environment and factors.
    std::string describe() const;
};

/// The contract `id` (the same on every machine: the seed's stream is our own).
Contract generate_contract(const ContractBlocks& blocks, const std::string& data_dir,
                           ContractId id);

/// The seed of try `attempt` (from 0) for place `rank` of the series started from `series_seed`.
uint64_t series_seed(uint64_t series_seed, int rank, int attempt);

/// The daily contract's seed: the days from 1970-01-01 of the given UTC date.
uint64_t daily_seed(int year, int month, int day);

/// Writes the contract's level to `folder`/contract_<seed>_<rank>.json; returns the path.
std::string write_contract(const Contract& c, const std::string& folder);

}  // namespace ls
