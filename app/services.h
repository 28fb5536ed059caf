// The engine services a game world gets (settings, UI, ads, analytics, device set-up) and their
// scenario commands.
#pragma once

namespace ls {

class World;
class ScriptRunner;
struct Options;

/// Reads the settings (shipped file, then the user's file; throws LoadError naming the file and
/// key of a bad value), sets up the device from them and from the command line (screen size,
/// safe area, URL launching when not headless), and installs the Settings, UiSystem,
/// SimulatedAdNetwork and Analytics systems.
void install_services(World& world, const Options& options);

/// click, toggle, slide; ads ...; expect-ad-request, expect-ad-showing, expect-banner;
/// expect-event; expect-url, expect-vibrations.
void install_service_commands(ScriptRunner& runner);

}  // namespace ls
