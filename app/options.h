// The command line of the longshot executable.
#pragma once

#include <optional>
#include <string>

namespace ls {

struct Options {
    bool headless = false;
    std::string data_dir;    // resolved: --data, beside the executable, or compiled in
    std::string prefs_path;  // resolved: --prefs or $XDG_DATA_HOME/longshot/prefs.db
    std::string log_file;    // resolved: --log or $XDG_STATE_HOME/longshot/longshot.log
    std::string
        analytics_file;  // resolved: --analytics or $XDG_STATE_HOME/longshot/analytics.jsonl
    std::string user_settings_file;  // resolved: $XDG_CONFIG_HOME/longshot/settings.json
    bool log_stderr = false;
    uint64_t seed = 1;
    bool offline = false;
    std::optional<long> frames;
    std::string script;
    bool check_data = false;
    std::optional<int> start_scene;
    // Window client
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;
    std::string safe_area;  // "L,T,R,B" insets in pixels
    bool realtime = false;
    bool autoplay = false;
    /// Where missions are recorded: --replays, else a "replays" folder beside the saved-progress
    /// file; empty (none recorded) with --prefs :memory:.
    std::string replays_dir;
    /// --replay FILE: play this recorded mission back, then exit.
    std::string replay;
    // Contracts
    std::string contract;       // --contract SEED[:RANK]: play that generated contract
    int contracts = 0;          // --contracts N: generate and prove N, then exit
    std::string contracts_dir;  // where --contracts writes them
    /// --prove SEED:RANK (not in the help): proves that contract, prints one result line, exits.
    std::string prove;
    /// The executable the contracts screen runs to prove contracts in a process of their own;
    /// empty: they are proven between frames on the calling thread.
    std::string prover;
    // Player-made levels
    std::string check_level;  // --check-level FILE
    std::string level_file;   // --level FILE: play that level file
};

/// `o` for a world of the game's own that leaves no trace: an in-memory store, no log or
/// analytics file, nothing on stderr.
Options quiet_options(const Options& o);

/// Parses argv. Returns an exit code when the program should stop now (0 after --help or
/// --version, 2 after a bad option, with the usage printed), or nullopt to go on.
std::optional<int> parse_options(int argc, char** argv, Options& out);

/// Where the shipped data is when --data is not given.
std::string default_data_dir(const char* argv0);
std::string xdg_dir(const char* var, const char* fallback_under_home);

}  // namespace ls
