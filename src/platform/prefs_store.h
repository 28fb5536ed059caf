// The persistent key/value store of saved progress and settings, on SQLite.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ls {

class Log;

/// Saved keys: ints and floats by case-sensitive name; an absent int reads 0. Every write is
/// its own transaction (WAL mode), so a crash loses nothing written before it. A write the file
/// cannot take now (another process holds the lock) is kept in memory, read back from there, and
/// written by a later retry_unsaved() or at close; nothing waits longer than a few milliseconds
/// during play.
class PrefsStore {
  public:
    /// Why a store cannot be opened: the file is not ours, is held by another process, or could
    /// not be moved aside. The message names the path; the game stops with exit status 2.
    class OpenError : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    /// How long opening waits for another process's lock before giving up. [ms]
    static constexpr int kOpenWaitMs = 2000;
    /// How long a write during play waits for the lock before keeping the key in memory. [ms]
    static constexpr int kWriteWaitMs = 2;
    /// How long closing waits to write the keys kept in memory. [ms]
    static constexpr int kCloseWaitMs = 2000;

    /// Opens or creates the store at `path` (":memory:" for a private in-memory store). A missing
    /// or empty file becomes a new store; an SQLite file that fails its integrity check or whose
    /// `prefs` table is broken is moved to `NAME.damaged-<time>[-N]` (never over another file)
    /// with a log line, and a fresh store starts. Throws OpenError for a directory, a file that
    /// is not SQLite, an SQLite file of another program (all left untouched), a store locked for
    /// longer than kOpenWaitMs, and a damaged store that cannot be moved aside. A read-only file
    /// is used without saving: notice() says so.
    explicit PrefsStore(const std::string& path = ":memory:", Log* log = nullptr);
    /// Writes the keys kept in memory (waiting up to kCloseWaitMs); says which were lost if any.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The stored int, or 0 if the key was never written (a float key reads its truncation). A
    /// value that is not a finite number or does not fit an int reads 0, with one log line.
    int get_int(std::string_view key) const;
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    /// Whether the key was ever written (with either type).
    bool has_key(std::string_view key) const;

    /// The stored int at full 64-bit width (a float key reads its truncation); for tools and
    /// scenarios, the game's own ints are 32-bit. nullopt when absent or not a number that fits.
    std::optional<int64_t> get_int64(std::string_view key) const;
    /// Writes an int key with a 64-bit value (the file holds the same INTEGER as set_int's).
    void set_int64(std::string_view key, int64_t value);
    /// The stored float; for tools and tests (the game never reads floats back). nullopt when
    /// absent or not a finite number.
    std::optional<float> get_float(std::string_view key) const;
    /// "int" or "float", or nullopt when absent.
    std::optional<std::string> type_of(std::string_view key) const;
    /// Every key stored (in the file or kept in memory), sorted; for tools and replays.
    std::vector<std::string> keys() const;
    /// The path given at construction.
    const std::string& path() const { return path_; }

    /// Which keys a key namespace moves: true for a key that goes under the prefix.
    using KeyFilter = std::function<bool(std::string_view key)>;
    /// From now on every read and write of a key that `moves` accepts goes to `prefix` + key
    /// (a mission played outside the shipped campaign keeps its progress apart); other keys, and
    /// keys(), are untouched. An empty prefix or filter ends the namespace.
    void set_key_namespace(std::string prefix, KeyFilter moves);
    void clear_key_namespace() { set_key_namespace({}, {}); }
    /// The active namespace's prefix; empty when none.
    const std::string& key_namespace() const { return ns_prefix_; }
    /// The key a read or write of `key` reaches under the active namespace.
    std::string stored_key(std::string_view key) const;

    /// Tries once, without waiting more than kWriteWaitMs, to write the keys kept in memory
    /// (after a failed try, at most every kRetryInterval). Returns whether none are left.
    bool retry_unsaved();
    /// Keys written by the game but not yet in the file.
    size_t unsaved() const { return pending_.size(); }
    /// False when the file cannot be written (read-only): the run plays on without saving.
    bool saving() const { return !read_only_; }
    /// A short line for the player when progress is not being saved; empty otherwise.
    const std::string& notice() const { return notice_; }

  private:
    /// One write not yet in the file.
    struct Pending {
        bool is_int = true;
        int64_t int_value = 0;
        double float_value = 0;
    };
    /// A stored value as read from the file or from the writes kept in memory.
    struct Stored {
        std::string type;
        int storage = 0;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
        int64_t int_value = 0;
        double float_value = 0;
        std::string text;  // the value as text, for the log line of a bad value
    };
    static constexpr std::chrono::milliseconds kRetryInterval{250};

    void open();
    void open_memory();
    /// True when the file at the path is ours (possibly damaged); throws OpenError otherwise.
    bool inspect_existing();
    void open_connection(bool create);
    /// Null when the file is a healthy store (or new); else why it is damaged.
    std::optional<std::string> damage();
    void move_aside(const std::string& reason);
    void prepare();
    void enter_read_only(const std::string& why);
    void close();

    std::optional<Stored> read(std::string_view key) const;
    /// Logs once per key that its value reads as the default.
    void bad_value(std::string_view key, const Stored& s, const char* wanted) const;
    void put(std::string_view key, Pending p);
    /// Writes every pending key in one transaction; false when the file would not take them.
    bool write_pending();
    /// One transaction of the pending keys, or of `key` alone when `one` is given; on failure
    /// logs it once, waits kRetryInterval before the next try and may turn read-only.
    bool write_rows(std::string_view key, const Pending* one);
    int upsert(std::string_view key, const Pending& p);
    /// `key` as stored under the active namespace; may point into key_scratch_ until next call.
    std::string_view moved_key(std::string_view key) const;
    void say(const std::string& message, bool to_stderr) const;

    std::optional<Stored> read_stored(std::string_view key) const;

    std::string path_;
    std::string ns_prefix_;
    KeyFilter ns_moves_;
    Log* log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Pending, std::less<>> pending_;
    bool read_only_ = false;
    std::string notice_;
    std::string last_failure_;  // the last write error logged, so a retry loop logs it once
    std::chrono::steady_clock::time_point retry_after_{};
    mutable std::string key_scratch_;  // a namespaced key, kept so a lookup allocates once
    mutable std::set<std::string, std::less<>> reported_;  // keys whose bad value was logged
};

}  // namespace ls
