// Scenario commands of the player's controls: scope, zoom and turning the aim.
#pragma once

namespace ls {

class ScriptRunner;

/// `scope on|off`, `zoom STEPS`, `turn YAW PITCH [FRAMES]` (degrees through the aim input,
/// spread over the frames, as a drag would).
void install_control_commands(ScriptRunner& runner);

}  // namespace ls
