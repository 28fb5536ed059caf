// What one target kind of contract adds to the shipped level it plays on. The hostage kind: the
// level's walking target becomes a captor leading a hostage (a civilian of the crowd, in a look
// nobody else wears) along its one-way route; the route's end is a check-point volume that fails
// the mission as the courier's pick-up does, and the hostage keeps a step behind the captor. A
// small check-point marker stands beside each of the route's points, so the player sees the way
// out (looks only: the last point's volume is still the one rule).
// Each kind also has its own objective line (data/contracts/contracts.json, "objective"), typed
// in place of the shipped level's; "{}" in it stands for the mission clock's seconds.
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"

namespace ls {

/// The template of the hostage, from the data folder.
inline constexpr const char* kHostageTemplate = "templates/actors/hostage.json";

/// Changes `level` (already laid out for the contract) for the kind `kind`; levels of other
/// kinds are left as they are. Throws LoadError naming `base` when the level lacks what the
/// kind needs (a walking target on a one-way route, a crowd).
void apply_kind(const std::string& kind, const std::string& base, Json& level);

/// The kind's objective line as read from `where` (the kind's entry): a non-empty text within
/// the objective bound, with "{}" at most once. Throws LoadError naming `where` and the field.
std::string read_kind_objective(const Json& kind, const std::string& where);

/// Throws LoadError naming `where` when `line` says "{}" seconds but `slot` runs no clock
/// (`clocks`: the shipped time limit per slot, 0 where none).
void check_kind_objective_clock(const std::string& line, int slot,
                                const std::vector<double>& clocks, const std::string& where);

/// `line` with its "{}" replaced by the whole `seconds`.
std::string kind_objective(const std::string& line, double seconds);

}  // namespace ls
