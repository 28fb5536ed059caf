#include "commands/game_commands.h"
#include "script_runner.h"

namespace ls {

void install_ads_commands(ScriptRunner&) {}

}  // namespace ls
