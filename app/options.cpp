#include "options.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#ifndef LONGSHOT_VERSION
#define LONGSHOT_VERSION "0.0.0"
#endif
#ifndef LONGSHOT_SOURCE_DATA_DIR
#define LONGSHOT_SOURCE_DATA_DIR ""
#endif
#ifndef LONGSHOT_INSTALL_DATA_DIR
#define LONGSHOT_INSTALL_DATA_DIR ""
#endif

namespace ls {

namespace fs = std::filesystem;

std::string xdg_dir(const char* var, const char* fallback_under_home) {
    if (const char* v = std::getenv(var); v && *v) return std::string(v) + "/longshot";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallback_under_home + "/longshot";
}

std::string default_data_dir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "longshot";
        if (fs::exists(installed / "scenes" / "build.json", ec)) return installed.string();
    }
    for (const char* d : {LONGSHOT_SOURCE_DATA_DIR, LONGSHOT_INSTALL_DATA_DIR})
        if (*d && fs::exists(fs::path(d) / "scenes" / "build.json", ec)) return d;
    return "data";
}

std::optional<int> parse_options(int argc, char** argv, Options& o) {
    CLI::App app{"Longshot: a scoped-rifle mission game", "longshot"};
    app.set_version_flag("--version", std::string("longshot ") + LONGSHOT_VERSION);
    std::string data, prefs, log, analytics, size;
    long frames = -1;
    int scene = -1;
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_option("--data", data, "Folder of the game data")->check(CLI::ExistingDirectory);
    app.add_option("--prefs", prefs, "Saved-progress database (\":memory:\" for none)");
    app.add_option("--log", log, "Diagnostic log file");
    app.add_flag("--log-stderr", o.log_stderr, "Also write the diagnostic log to stderr");
    app.add_option("--analytics", analytics, "Analytics events file (JSON lines)");
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_flag("--offline", o.offline, "Behave as if no network were reachable");
    app.add_option("--frames", frames, "Run this many frames, then exit")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--script", o.script, "Drive the game from a scenario file")
        ->check(CLI::ExistingFile);
    app.add_flag("--check-data", o.check_data, "Validate every shipped scene and exit");
    app.add_option("--scene", scene, "Start at this build index (development)")
        ->check(CLI::Range(0, 63));
    app.add_flag("--autoplay", o.autoplay, "Let the bot play every level of every mode");
    app.add_flag("--realtime", o.realtime, "With --autoplay or --script: run at wall-clock speed");
    app.add_option("--size", size, "Window size WxH");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG (with --frames)");
    app.add_option("--safe-area", o.safe_area, "Simulated safe-area insets L,T,R,B in pixels");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "longshot: " << e.what() << "\n\n" << app.help();
        return 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') ||
            w < 64 || h < 64 || w > 16384 || h > 16384) {
            std::cerr << "longshot: --size: expected WxH such as 1280x720, got \"" << size
                      << "\"\n\n"
                      << app.help();
            return 2;
        }
        o.width = w;
        o.height = h;
    }
    if (!o.safe_area.empty()) {
        int l, t, r, b;
        if (std::sscanf(o.safe_area.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4 || l < 0 ||
            t < 0 || r < 0 || b < 0) {
            std::cerr << "longshot: --safe-area: expected L,T,R,B insets such as 80,0,0,0\n\n"
                      << app.help();
            return 2;
        }
    }
    if (frames >= 0) o.frames = frames;
    if (scene >= 0) o.start_scene = scene;
    o.data_dir = data.empty() ? default_data_dir(argc > 0 ? argv[0] : nullptr) : data;
    std::string data_home = xdg_dir("XDG_DATA_HOME", ".local/share");
    std::string state_home = xdg_dir("XDG_STATE_HOME", ".local/state");
    o.prefs_path = prefs.empty() ? data_home + "/prefs.db" : prefs;
    o.log_file = log.empty() ? state_home + "/longshot.log" : log;
    o.analytics_file = analytics.empty() ? state_home + "/analytics.jsonl" : analytics;
    o.user_settings_file = xdg_dir("XDG_CONFIG_HOME", ".config") + "/settings.json";
    return std::nullopt;
}

}  // namespace ls
