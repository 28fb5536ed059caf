// Index of this file:
// [SECTION] Opening: ours, new, damaged or refused
// [SECTION] Typed reads
// [SECTION] Writes kept until the file takes them
#include "platform/prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/log.h"

namespace ls {

namespace {

// The value column has no declared type, so SQLite keeps whatever storage class was bound instead
// of converting it. The CHECK covers the type column alone, which is why the getters test the
// storage class of the value they read.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value NOT NULL)";

constexpr char kSqliteHeader[16] = "SQLite format 3";  // and its terminating zero

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// The low byte holds SQLite's primary result code and the higher bits the extended one.
// SQLITE_BUSY_SNAPSHOT, 517, masks to 5, which is SQLITE_BUSY.
bool busy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Either code makes damage() return a reason, which gets the file moved aside, so adding a code
// here widens what is replaced by a fresh store.
bool damaged(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

/// Renames without ever replacing an existing file (an error of EEXIST when `to` exists).
int rename_no_replace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link cannot replace either.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    return unlink(from.c_str()) == 0 ? 0 : errno;
}

std::string quoted(const std::string& s) {
    constexpr size_t kShown = 40;
    return "'" + (s.size() > kShown ? s.substr(0, kShown) + "..." : s) + "'";
}

}  // namespace

// [SECTION] Opening: ours, new, damaged or refused --------------------------------------------

PrefsStore::PrefsStore(const std::string& path, Log* log) : path_(path), log_(log) {
    try {
        open();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the handle and statements that
        // open() got as far as making are released here.
        close();
        throw;
    }
}

// Keys still in memory exist nowhere else, so this raises the lock wait from kWriteWaitMs to
// kCloseWaitMs and tries once more. A read-only store skips the try. If it fails, the keys are
// listed by name, since pending_ dies with the object.
PrefsStore::~PrefsStore() {
    if (db_ && !read_only_ && !pending_.empty()) {
        sqlite3_busy_timeout(db_, kCloseWaitMs);
        retry_after_ = {};
        if (!write_pending()) {
            std::string keys;
            for (auto& [key, value] : pending_) keys += (keys.empty() ? "" : ", ") + key;
            say("PrefsStore: " + std::to_string(pending_.size()) +
                    " keys could not be written to " + path_ + " (" + last_failure_ + "): " + keys,
                true);
        }
    }
    close();
}

// Statements go before the connection because sqlite3_close refuses with SQLITE_BUSY while some
// are open. The pointers are cleared, so a repeated call finds nothing left to release.
void PrefsStore::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// The order matters: the file is inspected with plain reads before SQLite touches it, then checked
// through SQLite, and prepare() makes changes only after that. A damaged file is renamed first;
// its replacement is new and needs no second check.
void PrefsStore::open() {
    if (path_ == ":memory:") return open_memory();
    bool existing = inspect_existing();
    if (!existing) {
        std::filesystem::path p(path_);
        std::error_code ec;
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    }
    open_connection(!existing);
    if (existing)
        if (auto why = damage()) {
            move_aside(*why);
            open_connection(true);
        }
    prepare();
}

void PrefsStore::open_memory() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw OpenError("cannot start an in-memory saved-progress store");
    prepare();
}

bool PrefsStore::inspect_existing() {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) return false;
    const std::string refused = "cannot use " + path_ + " as the saved-progress store: ";
    if (S_ISDIR(st.st_mode)) throw OpenError(refused + "it is a directory; give a file path");
    if (!S_ISREG(st.st_mode)) throw OpenError(refused + "it is not a regular file");
    // An empty file is treated like a missing one, because SQLite opens it as a new database with
    // no tables.
    if (st.st_size == 0) return false;
    char header[sizeof kSqliteHeader] = {};
    std::ifstream in(path_, std::ios::binary);
    in.read(header, sizeof header);
    if (!in) {
        if (in.gcount() == 0 && !in.eof())
            throw OpenError(refused + "it cannot be read: " + std::strerror(errno));
    }
    if (std::memcmp(header, kSqliteHeader, sizeof header) != 0)
        throw OpenError(refused + "it is not an SQLite database (it was left untouched)");
    return true;
}

void PrefsStore::open_connection(bool create) {
    close();
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        throw OpenError("cannot " + std::string(create ? "create " : "open ") + path_ +
                        " as the saved-progress store: " + why);
    }
    // This long wait covers damage() and the setup too, until prepare() lowers it to kWriteWaitMs
    // for play.
    sqlite3_busy_timeout(db_, kOpenWaitMs);
    std::filesystem::path dir = std::filesystem::path(path_).parent_path();
    // The journal lives beside the file: a folder we cannot write makes the store read-only too.
    read_only_ = sqlite3_db_readonly(db_, "main") == 1 ||
                 euidaccess(dir.empty() ? "." : dir.c_str(), W_OK) != 0;
    if (!read_only_ || create) return;
    // A WAL store needs its shared-memory file to be read; where that cannot be made, the file
    // is read as it stands (nothing else can be writing it: nobody may).
    int rc = sqlite3_exec(db_, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    // sqlite3_open_v2 does not read the file, so the query above is what brings the problem out.
    // Just these two codes lead to the immutable reopening; other results keep this connection,
    // and damage() deals with them.
    if ((rc & 0xff) != SQLITE_READONLY && (rc & 0xff) != SQLITE_CANTOPEN) return;
    close();
    std::string uri = "file:";
    // In a URI, characters such as ? and # would end the path, so bytes outside the plain set
    // become percent escapes: ? is 0x3F, giving hex[3] and hex[15], or %3F. The unsigned char
    // keeps bytes above 127 from giving a negative index.
    for (unsigned char c : path_) {
        static const char* hex = "0123456789ABCDEF";
        if (std::isalnum(c) || std::strchr("/-_.~", c))
            uri += char(c);
        else
            uri += {'%', hex[c >> 4], hex[c & 15]};
    }
    uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK)
        throw OpenError("cannot read " + path_ + ": " + sqlite3_errmsg(db_));
}

// Sorts the outcome three ways: a reason means the file is broken and may be moved aside, null
// means it can be used, and an OpenError means it is locked, foreign or unreadable and stays where
// it is. The checks run in the order of object names, columns, then integrity.
std::optional<std::string> PrefsStore::damage() {
    const std::string refused = "cannot use " + path_ + " as the saved-progress store: ";
    auto held = [&] {
        return OpenError(refused + "another copy of the game holds it (locked for more than " +
                         std::to_string(kOpenWaitMs / 1000) + " s)");
    };
    // Only the game's table (its index, and SQLite's own objects) may be in the file.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name, tbl_name FROM sqlite_master", -1, &st, nullptr);
    bool has_prefs = false;
    std::string foreign;
    // A failed prepare skips the loop with its own code in rc, so the tests below handle prepare
    // and step errors alike. A full pass ends with SQLITE_DONE.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string table = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (name == "prefs") has_prefs = true;
        // The automatic index of the primary key passes since its tbl_name is prefs; SQLite's own
        // tables pass by their sqlite_ prefix. The first other name is kept for the message.
        if (table != "prefs" && name.rfind("sqlite_", 0) != 0 && foreign.empty()) foreign = name;
    }
    std::string error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (busy(rc)) throw held();
    if (damaged(rc)) return error;
    if (rc != SQLITE_DONE) throw OpenError(refused + error);
    if (!foreign.empty())
        throw OpenError(refused + "it is the database of another program (it holds \"" + foreign +
                        "\"; it was left untouched)");
    if (!has_prefs) return std::nullopt;  // an empty database: ours to fill

    std::vector<std::string> columns;
    sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &st, nullptr);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    if (busy(rc)) throw held();
    if (columns != std::vector<std::string>{"key", "type", "value"}) {
        std::string list;
        for (auto& c : columns) list += (list.empty() ? "" : ", ") + c;
        return "its prefs table has the columns (" + list + "), not (key, type, value)";
    }

    std::string verdict;
    sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr);
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (busy(rc)) throw held();
    if (rc != SQLITE_ROW) {
        if (damaged(rc)) return error;
        throw OpenError(refused + error);
    }
    if (verdict != "ok") {
        // SQLite lists every fault, one a line: the first is enough to say why.
        std::string first = verdict;
        // Given a heading, fault A and fault B on separate lines, this drops the heading and the
        // next line leaves fault A, at most 160 characters. If there is no newline, npos + 1 wraps
        // to 0 and the text stays whole.
        if (first.rfind("***", 0) == 0) first = first.substr(first.find('\n') + 1);  // a heading
        first = first.substr(0, std::min<size_t>(first.find('\n'), 160));
        return "integrity check: " + first;
    }
    return std::nullopt;
}

void PrefsStore::move_aside(const std::string& reason) {
    close();
    const std::string base = path_ + ".damaged-" + timestamp();
    std::string aside = base;
    int err = rename_no_replace(path_, aside);
    // A name taken in the same second gets -1, then -2, up to -999. Any other error ends the loop
    // at once, and aside holds the last name tried.
    for (int n = 1; err == EEXIST && n < 1000; ++n)
        err = rename_no_replace(path_, aside = base + "-" + std::to_string(n));
    if (err != 0)
        throw OpenError(path_ + " is not a valid store (" + reason + ") and could not be moved " +
                        "aside: " + std::strerror(err) + "; it was left as it is");
    // Its journal files belong to it: they go with it, never over anything.
    for (const char* ext : {"-wal", "-shm"}) {
        // SQLite finds these files by adding the suffix to the database name, so they take the
        // same new base, number included: a store moved to X-1 gets X-1-wal. A failure here is
        // logged and does not stop the start.
        std::error_code ec;
        if (std::filesystem::exists(path_ + ext, ec)) {
            if (int e = rename_no_replace(path_ + ext, aside + ext))
                say("PrefsStore: could not move " + path_ + ext + " aside: " + std::strerror(e),
                    true);
        }
    }
    say("PrefsStore: " + path_ + " is not a valid store (" + reason + "); moved it to " + aside +
            " and started a fresh store",
        true);
}

// Read-only may already be known from open_connection or turn up here when the first change is
// refused; either way the function ends in enter_read_only, and reads go on working.
void PrefsStore::prepare() {
    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    if (!read_only_) {
        int rc = exec("PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = exec("PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK) rc = exec(kSchema);
        if (busy(rc))
            throw OpenError("cannot use " + path_ +
                            " as the saved-progress store: another copy of the game holds it");
        if ((rc & 0xff) == SQLITE_READONLY)
            read_only_ = true;
        else if (rc != SQLITE_OK)
            throw OpenError("cannot set up " + path_ +
                            " as the saved-progress store: " + sqlite3_errmsg(db_));
    }
    // Read-only and new, there is no table yet: every read then comes from memory.
    if (sqlite3_prepare_v2(db_, "SELECT type, value FROM prefs WHERE key = ?1", -1, &select_,
                           nullptr) != SQLITE_OK)
        select_ = nullptr;
    if (!read_only_ && sqlite3_prepare_v2(db_,
                                          "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                                          "value = excluded.value",
                                          -1, &upsert_, nullptr) != SQLITE_OK)
        throw OpenError("cannot set up " + path_ + ": " + sqlite3_errmsg(db_));
    sqlite3_busy_timeout(db_, kWriteWaitMs);
    if (read_only_) enter_read_only(path_ + " is read-only");
}

// Reached from prepare() at opening and from write_rows() when a write is refused during play.
// Nothing clears read_only_ afterwards, so later writes stay in pending_, where reads still find
// them.
void PrefsStore::enter_read_only(const std::string& why) {
    read_only_ = true;
    notice_ = "Progress is not being saved: " + path_ + " is read-only";
    say("PrefsStore: " + why + "; the game plays on without saving", true);
}

void PrefsStore::say(const std::string& message, bool to_stderr) const {
    if (log_) log_->line(message);
    if (!log_ || (to_stderr && !log_->to_stderr())) std::fprintf(stderr, "%s\n", message.c_str());
}

// [SECTION] Typed reads ---------------------------------------------------------------------

void PrefsStore::set_key_namespace(std::string prefix, KeyFilter moves) {
    if (prefix.empty() || !moves) {
        ns_prefix_.clear();
        ns_moves_ = {};
        return;
    }
    ns_prefix_ = std::move(prefix);
    ns_moves_ = std::move(moves);
}

std::string PrefsStore::stored_key(std::string_view key) const {
    return std::string(moved_key(key));
}

// Returns either the caller's own view or one into key_scratch_, which the next moved key
// overwrites, so the result must be used or copied before another lookup. With the prefix m1/ and
// an accepted key stars, it reads m1/stars.
std::string_view PrefsStore::moved_key(std::string_view key) const {
    if (!ns_moves_ || !ns_moves_(key)) return key;
    key_scratch_.assign(ns_prefix_).append(key);
    return key_scratch_;
}

std::optional<PrefsStore::Stored> PrefsStore::read(std::string_view key) const {
    return read_stored(moved_key(key));
}

std::optional<PrefsStore::Stored> PrefsStore::read_stored(std::string_view key) const {
    // Memory comes first because a pending value is newer than the row in the file. The storage
    // class is filled in as SQLite would report it, so the getters treat both sources alike.
    if (auto it = pending_.find(key); it != pending_.end()) {
        const Pending& p = it->second;
        return Stored{p.is_int ? "int" : "float", p.is_int ? SQLITE_INTEGER : SQLITE_FLOAT,
                      p.int_value, p.float_value, ""};
    }
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Stored> result;
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        Stored s;
        const unsigned char* type = sqlite3_column_text(select_, 0);
        s.type = type ? reinterpret_cast<const char*>(type) : "";
        // Taken before the reads below, because sqlite3_column_type is undefined once the value
        // has been converted. Those reads convert other storage classes too, so the getters must
        // check storage before using the numbers.
        s.storage = sqlite3_column_type(select_, 1);
        s.int_value = sqlite3_column_int64(select_, 1);
        s.float_value = sqlite3_column_double(select_, 1);
        if (s.storage == SQLITE_BLOB)
            s.text = "a blob of " + std::to_string(sqlite3_column_bytes(select_, 1)) + " bytes";
        else if (s.storage == SQLITE_NULL)
            s.text = "NULL";
        else
            s.text = quoted(reinterpret_cast<const char*>(sqlite3_column_text(select_, 1)));
        result = std::move(s);
    } else if (rc != SQLITE_DONE && reported_.insert(std::string(key)).second) {
        say("PrefsStore: cannot read " + std::string(key) + " from " + path_ + ": " +
                sqlite3_errmsg(db_) + "; it reads as absent",
            false);
    }
    // A lookup stops at its row without running to the end, so without this reset the statement
    // would keep its read transaction open and hold back WAL checkpoints.
    sqlite3_reset(select_);
    return result;
}

void PrefsStore::bad_value(std::string_view key, const Stored& s, const char* wanted) const {
    if (!reported_.insert(std::string(key)).second) return;
    say("PrefsStore: saved key " + std::string(key) + " holds " + s.text + ", not " + wanted +
            "; it reads as the default",
        false);
}

int PrefsStore::get_int(std::string_view key) const {
    auto s = read(key);
    if (!s) return 0;
    constexpr double kLo = std::numeric_limits<int>::min(), kHi = std::numeric_limits<int>::max();
    if (s->storage == SQLITE_INTEGER && s->int_value >= kLo && s->int_value <= kHi)
        return static_cast<int>(s->int_value);
    // The truncated value is tested, not the raw one: 2147483647.9 truncates to 2147483647 and is
    // accepted, while 2147483648.0 is refused. isfinite comes first because converting NaN or
    // infinity to int is undefined.
    if (s->storage == SQLITE_FLOAT && std::isfinite(s->float_value) &&
        std::trunc(s->float_value) >= kLo && std::trunc(s->float_value) <= kHi)
        return static_cast<int>(s->float_value);
    bad_value(key, *s, "a 32-bit int");
    return 0;
}

std::optional<int64_t> PrefsStore::get_int64(std::string_view key) const {
    auto s = read(key);
    if (!s) return std::nullopt;
    if (s->storage == SQLITE_INTEGER) return s->int_value;
    // 2^63 is exactly representable; anything at or past it is not an int64.
    constexpr double kLimit = 9223372036854775808.0;
    // The upper test is strict and the lower is not, because -2^63 fits in an int64 and 2^63 does
    // not.
    if (s->storage == SQLITE_FLOAT && std::isfinite(s->float_value) &&
        std::trunc(s->float_value) >= -kLimit && std::trunc(s->float_value) < kLimit)
        return static_cast<int64_t>(s->float_value);
    bad_value(key, *s, "an int");
    return std::nullopt;
}

std::optional<float> PrefsStore::get_float(std::string_view key) const {
    auto s = read(key);
    if (!s) return std::nullopt;
    // Integers are accepted too, rounded to the nearest float: 16777217 reads as 16777216.
    double v = s->storage == SQLITE_INTEGER ? double(s->int_value) : s->float_value;
    if ((s->storage == SQLITE_INTEGER || s->storage == SQLITE_FLOAT) && std::isfinite(v) &&
        std::abs(v) <= std::numeric_limits<float>::max())
        return static_cast<float>(v);
    bad_value(key, *s, "a finite float");
    return std::nullopt;
}

std::optional<std::string> PrefsStore::type_of(std::string_view key) const {
    auto s = read(key);
    return s ? std::optional<std::string>(s->type) : std::nullopt;
}

bool PrefsStore::has_key(std::string_view key) const {
    return read(key).has_value();
}

// The set merges a key that is both pending and in the file, and gives the sorted order. Keys come
// out as stored, so a namespaced one shows its prefix.
std::vector<std::string> PrefsStore::keys() const {
    std::set<std::string> all;
    for (const auto& [key, value] : pending_) all.insert(key);
    sqlite3_stmt* st = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, "SELECT key FROM prefs", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* k = sqlite3_column_text(st, 0))
                all.insert(reinterpret_cast<const char*>(k));
    sqlite3_finalize(st);
    return {all.begin(), all.end()};
}

// [SECTION] Writes kept until the file takes them ---------------------------------------------

void PrefsStore::set_int(std::string_view key, int value) {
    put(key, {true, value, 0});
}

void PrefsStore::set_int64(std::string_view key, int64_t value) {
    put(key, {true, value, 0});
}

void PrefsStore::set_float(std::string_view key, float value) {
    put(key, {false, 0, value});
}

// A direct write is allowed only while pending_ is empty: otherwise an older pending value of the
// same key would later overwrite the new one in the file. With anything pending, the value joins
// the map, replacing that key's earlier one, and write_pending sends them together. Inside the
// retry interval or when read-only, the key just waits in memory.
void PrefsStore::put(std::string_view key, Pending p) {
    const bool can_write = !read_only_ && std::chrono::steady_clock::now() >= retry_after_;
    // With nothing held back, a write goes straight to the file: a save during play allocates
    // nothing of ours.
    bool tried = false;
    if (pending_.empty() && can_write) {
        if (write_rows(moved_key(key), &p)) return;
        // The direct write may already have waited for the lock; this flag keeps the call from
        // waiting a second time below.
        tried = true;
    }
    std::string stored(moved_key(key));
    if (auto it = pending_.find(stored); it != pending_.end())
        it->second = p;
    else
        pending_.emplace(std::move(stored), p);
    if (can_write && !tried) write_pending();
}

bool PrefsStore::retry_unsaved() {
    if (pending_.empty()) return true;
    if (read_only_ || std::chrono::steady_clock::now() < retry_after_) return false;
    return write_pending();
}

// The map is cleared only after the commit, so a failure leaves all the keys for the next try. A
// non-empty last_failure_ means a failure was logged earlier, so the recovery is logged too.
bool PrefsStore::write_pending() {
    if (pending_.empty()) return true;
    if (!write_rows({}, nullptr)) return false;
    if (!last_failure_.empty())
        say("PrefsStore: " + path_ + " takes writes again; wrote the keys kept in memory (" +
                std::to_string(pending_.size()) + ")",
            false);
    pending_.clear();
    last_failure_.clear();
    return true;
}

int PrefsStore::upsert(std::string_view key, const Pending& p) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, p.is_int ? "int" : "float", -1, SQLITE_STATIC);
    if (p.is_int)
        sqlite3_bind_int64(upsert_, 3, p.int_value);
    else
        sqlite3_bind_double(upsert_, 3, p.float_value);
    int rc = sqlite3_step(upsert_) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
    sqlite3_reset(upsert_);
    return rc;
}

bool PrefsStore::write_rows(std::string_view key, const Pending* one) {
    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    // IMMEDIATE takes the write lock at the start, so another writer shows up as busy here, after
    // the busy timeout, and not halfway through the rows.
    int rc = exec("BEGIN IMMEDIATE");
    if (one) {
        if (rc == SQLITE_OK) rc = upsert(key, *one);
    } else {
        for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it)
            rc = upsert(it->first, it->second);
    }
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc == SQLITE_OK) return true;
    std::string error = sqlite3_errmsg(db_);
    // Autocommit is off while a transaction is open. It is on when BEGIN failed or SQLite rolled
    // back by itself, and a ROLLBACK then would be an error. The message was copied first because
    // this call would replace it.
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    retry_after_ = std::chrono::steady_clock::now() + kRetryInterval;
    if ((rc & 0xff) == SQLITE_READONLY) {
        enter_read_only(path_ + " became read-only");
        return false;
    }
    // Repeated tries against one lock give the same text and are logged once; a different error is
    // logged again.
    if (error != last_failure_)
        say("PrefsStore: cannot write to " + path_ + " now (" + error +
                "); the unsaved keys are kept in memory and written later",
            false);
    last_failure_ = error;
    return false;
}

}  // namespace ls
