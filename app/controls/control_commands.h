// Scenario commands of the player's controls: scope, zoom and aim.
#pragma once

namespace ls {

class ScriptRunner;

/// `scope on|off`, `zoom STEPS`, `aim YAW PITCH [FRAMES]` (degrees, spread over the frames).
void install_control_commands(ScriptRunner& runner);

}  // namespace ls
