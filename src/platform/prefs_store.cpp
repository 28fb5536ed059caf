#include "platform/prefs_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "platform/log.h"

namespace ls {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value NOT NULL)";

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

PrefsStore::PrefsStore(const std::string& path, Log* log) : path_(path), log_(log) {
    open_or_recover();
}

PrefsStore::~PrefsStore() {
    close();
}

void PrefsStore::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PrefsStore::open_file() {
    if (path_ != ":memory:") {
        std::filesystem::path p(path_);
        std::error_code ec;
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 10000);
    auto exec = [&](const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") || !exec(kSchema))
        return false;
    // A table of the right name but the wrong shape is as damaged as garbage bytes.
    if (sqlite3_prepare_v2(db_, "SELECT type, value FROM prefs WHERE key = ?1", -1, &select_,
                           nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                           "value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    return ok;
}

void PrefsStore::open_or_recover() {
    if (open_file()) return;
    std::string reason = db_ ? sqlite3_errmsg(db_) : "cannot open";
    close();
    if (path_ == ":memory:") throw std::runtime_error("PrefsStore: in-memory store failed");
    // Move the damaged file (and its journal files) aside; nothing is ever deleted.
    std::string aside = path_ + ".damaged-" + timestamp();
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    for (const char* ext : {"-wal", "-shm"}) {
        std::error_code ignore;
        if (std::filesystem::exists(path_ + ext))
            std::filesystem::rename(path_ + ext, aside + ext, ignore);
    }
    std::string msg = "PrefsStore: " + path_ + " is not a valid store (" + reason +
                      "); moved it to " + aside + " and started a fresh store";
    if (log_)
        log_->line(msg);
    else
        std::fprintf(stderr, "%s\n", msg.c_str());
    if (ec || !open_file())
        throw std::runtime_error("PrefsStore: cannot start a fresh store at " + path_);
}

int PrefsStore::get_int(std::string_view key) const {
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int result = 0;
    if (sqlite3_step(select_) == SQLITE_ROW) result = sqlite3_column_int(select_, 1);
    sqlite3_reset(select_);
    return result;
}

std::optional<float> PrefsStore::get_float(std::string_view key) const {
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<float> result;
    if (sqlite3_step(select_) == SQLITE_ROW)
        result = static_cast<float>(sqlite3_column_double(select_, 1));
    sqlite3_reset(select_);
    return result;
}

std::optional<std::string> PrefsStore::type_of(std::string_view key) const {
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> result;
    if (sqlite3_step(select_) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
    sqlite3_reset(select_);
    return result;
}

bool PrefsStore::has_key(std::string_view key) const {
    return type_of(key).has_value();
}

void PrefsStore::write(std::string_view key, const char* type, double value, bool as_int,
                       int int_value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
    if (as_int)
        sqlite3_bind_int(upsert_, 3, int_value);
    else
        sqlite3_bind_double(upsert_, 3, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) {
        std::string msg =
            "PrefsStore: write of " + std::string(key) + " failed: " + sqlite3_errmsg(db_);
        if (log_)
            log_->line(msg);
        else
            std::fprintf(stderr, "%s\n", msg.c_str());
    }
}

void PrefsStore::set_int(std::string_view key, int value) {
    write(key, "int", 0, true, value);
}

void PrefsStore::set_float(std::string_view key, float value) {
    write(key, "float", value, false, 0);
}

}  // namespace ls
