// The saved-value reader: a one-key store whose value has the storage class, declared type and
// bytes the input gives, read back through every typed read.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include "fuzz_entry.h"
#include "platform/prefs_store.h"

namespace {

// The store's own table, as a saved file has it.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK(type IN ('int','float')), value NOT NULL)";

void bind_value(sqlite3_stmt* st, uint8_t how, const uint8_t* bytes, size_t n) {
    int64_t i = 0;
    double d = 0;
    std::memcpy(&i, bytes, std::min(n, sizeof i));
    std::memcpy(&d, bytes, std::min(n, sizeof d));
    switch (how % 4) {
        case 0:
            sqlite3_bind_int64(st, 2, i);
            break;
        case 1:
            sqlite3_bind_double(st, 2, d);
            break;
        case 2:
            sqlite3_bind_text(st, 2, reinterpret_cast<const char*>(bytes), static_cast<int>(n),
                              SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_blob(st, 2, bytes, static_cast<int>(n), SQLITE_TRANSIENT);
            break;
    }
}

/// Writes the store file; false when SQLite refuses the value (a NaN, for one).
bool write_store(const std::string& path, const uint8_t* data, size_t size) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    if (ok)
        ok = sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES('K', ?1, ?2)", -1, &st, nullptr) ==
             SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, data[0] & 1 ? "int" : "float", -1, SQLITE_STATIC);
        bind_value(st, data[1], data + 2, size - 2);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const std::string path = ls::fuzz::scratch_file("prefs.db");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((path + suffix).c_str());
    if (write_store(path, data, size)) {
        ls::PrefsStore store(path);
        store.get_int("K");
        store.get_int64("K");
        store.get_float("K");
        store.type_of("K");
        store.has_key("K");
        // A write over the bad value, then the read the game does next.
        store.set_int("K", store.get_int("K") / 2);
        store.get_int("K");
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((path + suffix).c_str());
    return 0;
}
