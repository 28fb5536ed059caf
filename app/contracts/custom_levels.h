// Player-made levels: level files in $XDG_DATA_HOME/longshot/levels/<name>/*.json, each the
// shipped level format (data/templates/levels) with two more keys at its top, "environment"
// (city, desert or beach) and "kind" (the target kind, as data/contracts/contracts.json names
// them: guard, courier, car, drone, tyre, ...), which says whose rules it plays by. Each one is
// checked by the content rules, in the gameplay scene in place of the shipped level of its kind;
// a faulty one is listed with a message naming its file, object path and field, and never
// loaded. The game only reads that folder: it never writes, moves or deletes anything there.
#pragma once

#include <string>
#include <vector>

#include "contracts/contract_generator.h"

namespace ls {

class World;
struct Options;

struct CustomLevel {
    /// "<folder>/<file name>", as listed.
    std::string name;
    std::string file;
    /// What keeps it from being played ("FILE: object path: field: message"); empty when ready.
    std::vector<std::string> problems;
    /// The level, staged like a contract (its seed 0).
    Contract level;
    bool ready() const { return problems.empty(); }
};

/// $XDG_DATA_HOME/longshot/levels (or ~/.local/share/longshot/levels).
std::string custom_levels_dir();

/// Reads and checks one level file against `world`'s data.
CustomLevel read_custom_level(World& world, const ContractBlocks& blocks, const std::string& file);

/// The files <dir>/<name>/*.json, in name order (none when the folder is missing).
std::vector<std::string> custom_level_files(const std::string& dir);

/// Every <dir>/<name>/*.json, checked, in name order (none when the folder is missing).
std::vector<CustomLevel> find_custom_levels(World& world, const ContractBlocks& blocks,
                                            const std::string& dir);

/// `--check-level FILE`: checks one file, prints what it finds; 0 when it can be played.
int check_level(const Options& options);

/// Lists the custom levels on stderr when the folder holds any (one line each, faulty ones with
/// their messages); called when the game starts.
void list_custom_levels(const Options& options);

/// `--level FILE`: checks the file and stages it in `world`; false (reasons on stderr) when it
/// cannot be played.
bool setup_custom_level(World& world, const Options& options);

}  // namespace ls
