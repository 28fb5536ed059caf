// The game's diagnostic log: exact lines to a file, optionally to stderr, and to an in-memory
// capture that tests and the scenario runner read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace ls {

class Log {
  public:
    static constexpr size_t kDefaultFileBytes = 8u << 20;
    static constexpr size_t kKeptLogFiles = 2;

    /// `file` empty: no file sink. The file gets a timestamp prefix; capture and stderr get the
    /// line exactly as written. Past `max_file_bytes` the file rolls over: game.log becomes
    /// game.1.log (game.1.log becomes game.2.log, up to kKeptLogFiles) and a new one starts.
    /// In the file and on stderr, a run of identical lines is written once, followed by
    /// "last line repeated N times" when the run ends; the capture keeps every line.
    explicit Log(const std::string& file = {}, bool to_stderr = false,
                 size_t max_file_bytes = kDefaultFileBytes);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// Writes one diagnostic line, exactly as given (braces and all: it is not a format).
    void line(std::string_view text);

    /// Every line written so far, oldest first.
    const std::vector<std::string>& captured() const { return captured_; }
    /// Whether a line equal to `text` was written at or after capture position `from`.
    bool contains(std::string_view text, size_t from = 0) const;
    /// Number of lines equal to `text`.
    size_t count(std::string_view text) const;
    void clear_capture() { captured_.clear(); }
    void set_stderr(bool on) { to_stderr_ = on; }
    bool to_stderr() const { return to_stderr_; }
    /// Lines beyond this many are dropped from the capture (not from the file). [Limit: >= 1]
    void set_capture_limit(size_t n) { capture_limit_ = n; }

  private:
    /// Writes to the file and stderr, without folding.
    void emit(std::string_view text);
    /// Writes the count of the run of repeats that just ended, if any.
    void end_repeats();

    std::shared_ptr<spdlog::logger> file_;
    std::optional<std::string> last_;  // the last line the file and stderr got
    size_t repeats_ = 0;               // identical lines since then, not yet written
    bool to_stderr_ = false;
    size_t capture_limit_ = 200000;
    std::vector<std::string> captured_;
};

/// Writes a line to the current world's log (or stderr when there is no world).
void log_line(std::string_view text);

}  // namespace ls
