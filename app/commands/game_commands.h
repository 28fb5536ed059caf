// Scenario commands of the game's subsystems (aim, fire, ads outcomes...), one file each.
#pragma once

namespace ls {
class ScriptRunner;
void install_mission_commands(ScriptRunner& runner);
void install_frontend_commands(ScriptRunner& runner);
void install_ads_commands(ScriptRunner& runner);
void install_store_commands(ScriptRunner& runner);
void install_actors_commands(ScriptRunner& runner);
/// The content checks of --check-data (levels per index, modes and store indexes across scenes).
void install_content_commands(ScriptRunner& runner);
void install_fx_commands(ScriptRunner& runner);
}  // namespace ls
