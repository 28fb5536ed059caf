#include "commands/game_commands.h"
#include "script_runner.h"

namespace ls {

void install_actors_commands(ScriptRunner&) {}

}  // namespace ls
