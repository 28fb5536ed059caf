// Wires the engine, the kits and the game: type registration, engine systems, scenario commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "options.h"

namespace ls {

class World;
class ScriptRunner;
class SceneObject;

/// Registers every component and asset type of the engine, the kits and the game (once).
void register_game_types();

/// A world configured from the command line, with every engine system installed.
std::unique_ptr<World> make_world(const Options& options);

/// Adds every subsystem's scenario commands to a runner.
void install_script_commands(ScriptRunner& runner);

/// A check over a built scene beyond what the loader validates; returns problems found.
using SceneCheck = std::function<std::vector<std::string>(
    const std::string& file, const std::vector<std::unique_ptr<SceneObject>>& roots)>;
/// The game's own scene checks (levels, buttons, store indexes...).
std::vector<SceneCheck>& scene_checks();

/// `--check-data`: validates every shipped scene and template; prints what it finds.
int check_data(const Options& options);

}  // namespace ls
