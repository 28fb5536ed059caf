// The scenario runner: drives the game from a file of commands, one a line, `#` comments.
// The first failed expectation or bad line stops the run, naming the line and what differed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ls {

class World;

/// One parsed line of a scenario.
struct ScriptLine {
    int number = 0;
    std::string text;
    std::string command;
    std::vector<std::string> args;
};

/// Thrown by a command when an expectation fails or its arguments are bad.
struct ScriptFailure {
    std::string message;
};

class ScriptRunner {
  public:
    using Command = std::function<void(ScriptRunner&, const ScriptLine&)>;

    /// `fixed` arguments, then, when `rest` is set, one more that takes the rest of the line.
    struct CommandSpec {
        int min_args = 0;
        int max_args = 0;
        bool rest = false;
        Command run;
    };

    /// Largest scenario file read. [bytes]
    static constexpr size_t kMaxFileBytes = 1 << 20;
    /// Longest line of a scenario. [characters]
    static constexpr size_t kMaxLineLength = 4096;

    explicit ScriptRunner(World& world);

    /// Adds or replaces a command (later subsystems add aim, fire, ads...).
    void add_command(const std::string& name, CommandSpec ref_text);
    /// Parses the scenario; a bad line, a file over kMaxFileBytes or a line over kMaxLineLength
    /// is reported by run() as "file:line: ...".
    void load_file(const std::string& path);
    void load_text(const std::string& text, const std::string& label = "(script)");
    /// Runs to the end, a `quit` or the first failure. Returns 0 on success, 1 on failure;
    /// the failure message is in error().
    int run();
    const std::string& error() const { return error_; }

    // -- For commands ------------------------------------------------------------------------
    World& world() { return world_; }
    /// Steps one frame at the fixed delta (and calls the frame hook).
    void step_frame();
    /// Steps until `done` or `max_frames`; returns whether `done` came true.
    bool step_until(const std::function<bool()>& done, long max_frames);
    /// Called after every frame (the window client draws here).
    std::function<void()> after_frame;
    /// Frame delta used by the runner. [seconds, default 1/60]
    float frame_delta = 1.0f / 60.0f;
    /// Log capture position when the scenario started.
    size_t log_start = 0;
    /// Stops the run successfully after the current command.
    void request_quit() { quit_ = true; }
    [[noreturn]] static void fail(const std::string& message) { throw ScriptFailure{message}; }

  private:
    void register_core_commands();
    void register_flow_commands();  // frames, keys, saved keys, calls, fields, quit
    void register_expectations();   // every expect-*
    World& world_;
    std::string label_;
    std::vector<ScriptLine> lines_;
    std::vector<std::string> parse_errors_;
    std::map<std::string, CommandSpec> commands_;
    std::string error_;
    bool quit_ = false;
};

/// Helpers shared by command sets.
namespace script {
/// "yes"/"no", "on"/"off", "true"/"false" → bool, else fails.
bool parse_bool(const std::string& s);
float parse_float(const std::string& s);
long parse_long(const std::string& s);
}  // namespace script

}  // namespace ls
