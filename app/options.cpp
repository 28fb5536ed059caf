/*
 * Turns the command line into an Options value, with defaults from the environment and the
 * executable's place. parse_options describes the options to CLI11, whose validators check one
 * value at a time. After parsing it tests the rules that span several options, and only then fills
 * in paths and other values that were not given. The defaults depend on each other: the data
 * folder is searched for only without --data, and the replay folder follows from the final prefs
 * path. The small parsers above it are shared by the validators and the later steps, so both
 * accept the same text.
 */
#include "options.h"

#include "contracts/contract_generator.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>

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
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME=/d the result is
    // /d/longshot; without it, HOME=/h and the fallback .local/share give
    // /h/.local/share/longshot. Without a usable HOME, /tmp takes its place.
    if (const char* v = std::getenv(var); v && *v) return std::string(v) + "/longshot";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallback_under_home + "/longshot";
}

std::string default_data_dir(const char* argv0) {
    std::error_code ec;
    // On Linux this link names the running program whatever argv[0] says; argv[0] is used only if
    // the link cannot be read.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!exe.empty()) {
        // Two levels up from the program, then into share: /usr/bin/longshot gives
        // /usr/share/longshot. A folder counts as game data only if it holds scenes/build.json.
        fs::path installed = exe.parent_path().parent_path() / "share" / "longshot";
        if (fs::exists(installed / "scenes" / "build.json", ec)) return installed.string();
    }
    // The source folder comes before the install folder, and an empty entry is passed over.
    for (const char* d : {LONGSHOT_SOURCE_DATA_DIR, LONGSHOT_INSTALL_DATA_DIR})
        if (*d && fs::exists(fs::path(d) / "scenes" / "build.json", ec)) return d;
    // Last resort, relative to the working directory and returned without checking that it exists.
    return "data";
}

namespace {

// The help texts of --frames and --size spell these limits out as plain text, so a change here has
// to be made there too.
constexpr long kMaxFrames = 1'000'000'000;
constexpr int kMinWidth = 320, kMinHeight = 240, kMaxWidth = 7680, kMaxHeight = 4320;

/// The whole of `text` as a number of type T (no sign for unsigned T, no trailing characters).
template <class T>
std::optional<T> whole_number(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars skips no spaces, takes no leading plus sign, and accepts a minus only for signed
    // types. A number too large for T comes back as an error, and "12x" stops before the end, so
    // both give nullopt.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::string in_quotes(const std::string& text) {
    return "\"" + text + "\"";
}

/// A check that the value is a whole number in [lo, hi]; CLI11 puts the option's name in front.
CLI::Validator whole_number_in(long lo, long hi) {
    std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    // CLI11 reads an empty result as a pass and any other text as the error message. The limits
    // and range text are captured by value because the validator outlives this call.
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            auto v = whole_number<long>(text);
            if (v && *v >= lo && *v <= hi) return {};
            return "expected a whole number from " + range + ", got " + in_quotes(text);
        },
        "");
}

CLI::Validator non_negative_whole_number() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Reading as uint64_t sets the range by itself: "-1" and numbers past the maximum both
            // fail to parse.
            if (whole_number<uint64_t>(text)) return {};
            return "expected a whole number from 0 to " +
                   std::to_string(std::numeric_limits<uint64_t>::max()) + ", got " +
                   in_quotes(text);
        },
        "");
}

/// "WxH" within the sizes a window can usefully have.
std::optional<std::pair<int, int>> parse_size(const std::string& text) {
    // Splits at the first x of either case: "1280x720" gives 1280 and 720. In "1280x" the height
    // is empty and in "1x2x3" it is "2x3", so whole_number turns both down.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto w = whole_number<int>(text.substr(0, x));
    auto h = whole_number<int>(text.substr(x + 1));
    // The tests for missing numbers come first, as the comparisons read the values.
    if (!w || !h || *w < kMinWidth || *h < kMinHeight || *w > kMaxWidth || *h > kMaxHeight)
        return std::nullopt;
    return std::pair{*w, *h};
}

CLI::Validator window_size() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (parse_size(text)) return {};
            return "expected WxH from " + std::to_string(kMinWidth) + "x" +
                   std::to_string(kMinHeight) + " to " + std::to_string(kMaxWidth) + "x" +
                   std::to_string(kMaxHeight) + ", got " + in_quotes(text);
        },
        "");
}

/// "L,T,R,B": four non-negative insets in pixels.
CLI::Validator insets() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::stringstream in(text);
            std::string part;
            int parts = 0;
            bool ok = true;
            // Each part must be an unsigned number, so the empty one in "1,,2,3" fails, and a
            // fifth part fails the count.
            while (std::getline(in, part, ','))
                ok = ok && ++parts <= 4 && whole_number<unsigned>(part).has_value();
            // getline yields no part after a final comma, so "1,2,3,4," also counts four and needs
            // the last test. An empty text has no parts and stops at the count, before back()
            // could read from it.
            if (ok && parts == 4 && text.back() != ',') return {};
            return "expected L,T,R,B insets in pixels such as 80,0,0,0, got " + in_quotes(text);
        },
        "");
}

/// `check` without its word in the help (the option's type name says it already).
CLI::Validator quiet(CLI::Validator check) {
    // The validator was passed by value, so CLI11's shared ExistingFile and ExistingDirectory
    // objects keep their descriptions.
    check.description("");
    return check;
}

constexpr const char* kPlay = "Play";
constexpr const char* kTesting = "Testing and scripted runs";
constexpr const char* kPaths = "Paths";

/// An error found after parsing: the message, then where to look for the options.
int usage_error(const std::string& message) {
    std::cerr << "longshot: " << message << "\nRun \"longshot --help\" to see the options.\n";
    return 2;
}

}  // namespace

Options quiet_options(const Options& o) {
    // Works on a copy: the caller's options stay as they were, and fields not changed below, such
    // as the seed and the data folder, carry over.
    Options quiet = o;
    quiet.prefs_path = ":memory:";
    quiet.log_file.clear();
    quiet.analytics_file.clear();
    quiet.log_stderr = false;
    return quiet;
}

// Returns nullopt when the program should go on, otherwise its exit status: 0 after --help or
// --version, 2 for a usage error. Callers must test the optional, not the number, since 0 also
// means stop.
std::optional<int> parse_options(int argc, char** argv, Options& o) {
    CLI::App app{
        "Longshot, a scoped-rifle mission game, plays in a window; --headless runs the same game "
        "without one.",
        "longshot"};
    app.set_version_flag("--version", std::string("longshot ") + LONGSHOT_VERSION);
    app.footer(
        "Without --data, the data is looked for beside the executable (../share/longshot).\n"
        "Saved progress, the log and analytics go under $XDG_DATA_HOME and $XDG_STATE_HOME.");
    // CLI11 keeps references to these and writes them during parse, so they must live until then.
    // Empty means the option was not given, and the default is chosen after parsing.
    std::string data, prefs, log, analytics, size, replays;
    // The validator allows 1 and up, so -1 can only mean that --frames was not given; scene uses
    // -1 likewise because 0 is a valid index.
    long frames = -1;
    // Only receives the result while the text is being checked; o.contract and o.prove keep the
    // text as typed.
    ContractId parsed_contract;
    int scene = -1;

    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen")->group(kPlay);
    app.add_option("--size", size, "Window size, from 320x240 to 7680x4320")
        ->type_name("WxH")
        ->check(window_size())
        ->group(kPlay);
    app.add_flag("--offline", o.offline, "Behave as if no network were reachable")->group(kPlay);
    app.add_option("--seed", o.seed, "Seed of the random source (0 or more)")
        ->type_name("N")
        ->check(non_negative_whole_number())
        ->group(kPlay);

    app.add_flag("--headless", o.headless, "Run without a window")->group(kTesting);
    app.add_option("--frames", frames, "Run this many frames (1 to 1000000000), then exit")
        ->type_name("N")
        ->check(whole_number_in(1, kMaxFrames))
        ->group(kTesting);
    app.add_option("--script", o.script, "Drive the game from a scenario file")
        ->type_name("FILE")
        ->check(quiet(CLI::ExistingFile))
        ->group(kTesting);
    app.add_flag("--autoplay", o.autoplay, "Let the bot play every level of every mode")
        ->group(kTesting);
    app.add_flag("--realtime", o.realtime, "With --autoplay or --script: run at wall-clock speed")
        ->group(kTesting);
    app.add_option("--screenshot", o.screenshot,
                   "Write the last frame as PNG (in a window, with --frames or --script)")
        ->type_name("FILE")
        ->group(kTesting);
    app.add_option("--safe-area", o.safe_area, "Simulated safe-area insets in pixels")
        ->type_name("L,T,R,B")
        ->check(insets())
        ->group(kTesting);
    app.add_option("--scene", scene, "Start at this build index, 0 to 63 (development)")
        ->type_name("N")
        ->check(whole_number_in(0, 63))
        ->group(kTesting);
    app.add_flag("--check-data", o.check_data, "Validate every shipped scene and exit")
        ->group(kTesting);

    app.add_option(
           "--contract", o.contract,
           "Play the generated contract SEED (RANK: its place in the series, default 1), or "
           "the day's contract (daily)")
        ->type_name("SEED[:RANK]|daily")
        ->group(kTesting);
    app.add_option("--contracts", o.contracts,
                   "Generate and prove this many contracts (1 to 10000), then exit")
        ->type_name("N")
        ->check(whole_number_in(1, 10000))
        ->group(kTesting);
    app.add_option("--contracts-dir", o.contracts_dir,
                   "Where --contracts writes its level files (default $TMPDIR/longshot-contracts)")
        ->type_name("DIR")
        ->group(kTesting);

    // The game's own way to prove a contract in a process of its own: not for players.
    app.add_option("--prove", o.prove)->type_name("SEED:RANK")->group("");

    app.add_option("--check-level", o.check_level,
                   "Check one player-made level file by the content rules and exit")
        ->type_name("FILE")
        ->group(kTesting);
    app.add_option("--level", o.level_file, "Play one player-made level file")
        ->type_name("FILE")
        ->group(kTesting);

    app.add_option("--data", data, "Folder of the game data")
        ->type_name("DIR")
        ->check(quiet(CLI::ExistingDirectory))
        ->group(kPaths);
    app.add_option("--prefs", prefs, "Saved-progress database (\":memory:\" for none)")
        ->type_name("FILE")
        ->group(kPaths);
    app.add_option("--log", log, "Diagnostic log file")->type_name("FILE")->group(kPaths);
    app.add_flag("--log-stderr", o.log_stderr, "Also write the diagnostic log to stderr")
        ->group(kPaths);
    app.add_option("--analytics", analytics, "Analytics events file (JSON lines)")
        ->type_name("FILE")
        ->group(kPaths);
    app.add_option("--replays", replays,
                   "Folder of the recorded missions (default: replays/ beside --prefs)")
        ->type_name("DIR")
        ->group(kPaths);
    app.add_option("--replay", o.replay, "Play a recorded mission back, then exit")
        ->type_name("FILE")
        ->group(kPlay);
    // The help and version exceptions derive from ParseError, so their handlers must stand before
    // it, or both requests would end as usage errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    }
    // Conflicts between options are tested here because a validator sees only its own value.
    if (!o.screenshot.empty() && o.headless)
        return usage_error("--screenshot " + o.screenshot +
                           ": needs a window, so it cannot be used with --headless");
    if (!o.screenshot.empty() && o.check_data)
        return usage_error("--screenshot " + o.screenshot +
                           ": needs a window, so it cannot be used with --check-data");
    // The word daily is let through before the parse, which expects numbers; --prove below has no
    // such exception.
    if (!o.contract.empty() && o.contract != "daily" &&
        !ContractId::parse(o.contract, parsed_contract))
        return usage_error("--contract " + o.contract +
                           ": needs SEED or SEED:RANK (whole numbers, RANK 1 or more) or daily");
    if (!o.prove.empty() && !ContractId::parse(o.prove, parsed_contract))
        return usage_error("--prove " + o.prove +
                           ": needs SEED:RANK (whole numbers, RANK 1 or more)");
    // The validator has already accepted a given size, so only a missing one leaves the width and
    // height of o untouched.
    if (auto wh = size.empty() ? std::nullopt : parse_size(size)) {
        o.width = wh->first;
        o.height = wh->second;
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
    // An explicit folder wins. Otherwise recordings go beside the saved progress: /a/prefs.db
    // gives /a/replays. A store in memory has no folder to stand beside, so replays_dir keeps the
    // value it came with.
    if (!replays.empty())
        o.replays_dir = replays;
    else if (o.prefs_path != ":memory:")
        o.replays_dir = (fs::path(o.prefs_path).parent_path() / "replays").string();
    return std::nullopt;
}

}  // namespace ls
