// The persistent key/value store of saved progress and settings, on SQLite.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ls {

class Log;

/// Saved keys: ints and floats by case-sensitive name; an absent int reads 0. Every write is
/// its own transaction (WAL mode), so a crash loses nothing written before it.
class PrefsStore {
  public:
    /// Opens or creates the store at `path` (":memory:" for a private in-memory store). A file
    /// that is not a valid store is renamed to `NAME.damaged-<timestamp>` with a log line, and a
    /// fresh store is started. A second process on the same file waits for the lock (up to 10 s).
    explicit PrefsStore(const std::string& path = ":memory:", Log* log = nullptr);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The stored int, or 0 if the key was never written (a float key reads its truncation).
    int get_int(std::string_view key) const;
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    /// Whether the key was ever written (with either type).
    bool has_key(std::string_view key) const;

    /// The stored float; for tools and tests (the game never reads floats back).
    std::optional<float> get_float(std::string_view key) const;
    /// "int" or "float", or nullopt when absent.
    std::optional<std::string> type_of(std::string_view key) const;
    /// The path given at construction.
    const std::string& path() const { return path_; }

  private:
    void open_or_recover();
    bool open_file();
    void close();
    void write(std::string_view key, const char* type, double value, bool as_int, int int_value);

    std::string path_;
    Log* log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace ls
