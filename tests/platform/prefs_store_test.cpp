/*
 * Checks the saved-settings store for what it returns, what it leaves in its SQLite file and what
 * it logs. Tests prepare the path first, by closing an earlier store, writing raw bytes or holding
 * a lock through a second SQLite connection, then open a store on it and compare values, file
 * bytes and log lines. Scopes matter throughout: a store writes its held-back keys when it is
 * destroyed, so the file is examined after the inner block ends. Tests that take away permissions
 * also drop root rights for the time the store is open, and give the directory its rights back at
 * the end.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

/// A connection of another program (or of a person with the sqlite3 tool) on the same file.
struct Raw {
    // sqlite3_open creates a database when none exists, which the cases below use to plant foreign
    // files. Used as a temporary, the connection closes at the end of the statement, before a
    // store opens the path.
    explicit Raw(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    // Closing a null handle does nothing, so a caller may close early and set db to null. SQLite
    // refuses to close while a statement is open, which is why one() finalizes its own.
    ~Raw() { sqlite3_close(db); }
    // Runs the statements of the string in order, stops at the first error and returns its SQLite
    // code, so a test can assert that it really got a lock.
    int exec(const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    /// The first column of the first row, as text ("" when none).
    std::string one(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        // An error, an empty result and an SQL NULL all give the empty string. The text belongs to
        // the statement, so it is copied before the statement is finalized.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Also reached when preparing failed; the pointer is then null, and finalizing null does
        // nothing.
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db = nullptr;
};

// Reads in binary mode so that files compare byte for byte; a file that cannot be opened gives an
// empty string.
std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> asides(const test::TempDir& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().find(".damaged-") != std::string::npos)
            out.push_back(e.path().string());
    // Directory iteration has no fixed order, so the names are sorted to give a stable list.
    std::sort(out.begin(), out.end());
    return out;
}

/// A store of ours that fails SQLite's integrity check: a page of its key index overwritten.
void make_damaged_store(const std::string& path) {
    Raw raw(path);
    // The table has the store's own columns, so it is damage and not a foreign layout that gets
    // judged. Three thousand long random keys spread the table and its index over many pages.
    raw.exec(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN "
        "('int','float')), value NOT NULL);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO prefs SELECT 'key_' || i || '_' || hex(randomblob(20)), 'int', i FROM n;");
    // Closed before the bytes are overwritten, so SQLite has no page left to write over them; the
    // null handle keeps the destructor from closing it twice.
    sqlite3_close(raw.db);
    raw.db = nullptr;
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Byte 4096 * 5 + 200 = 20680 lies in the sixth page when pages are 4096 bytes. The header on
    // the first page stays whole, so the file still opens as a database.
    f.seekp(4096 * 5 + 200);
    f << std::string(300, '\xff');
}

/// While alive, the process writes as an ordinary user (root writes read-only files too).
struct AsOrdinaryUser {
    // Changes the effective ids alone, so root can be taken back. The group goes first, because
    // once the user id is dropped the process may no longer change it; the destructor restores
    // them in the opposite order. When the tests do not run as root, both ends do nothing.
    AsOrdinaryUser() {
        if (geteuid() != 0) return;
        dropped = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~AsOrdinaryUser() {
        if (dropped && seteuid(0) == 0) (void)setegid(0);
    }
    bool dropped = false;
};

// A store built without a path works as well. get_int cannot tell a missing key from a stored
// zero, so has_key is the way to ask.
TEST(PrefsStore, AbsentIntsReadZeroAndHasKeyTellsWrittenZeroFromNeverWritten) {
    PrefsStore s;
    EXPECT_EQ(s.get_int("Cash"), 0);
    EXPECT_FALSE(s.has_key("ConsentSet"));
    s.set_int("ConsentSet", 0);
    EXPECT_TRUE(s.has_key("ConsentSet"));
    EXPECT_EQ(s.get_int("ConsentSet"), 0);
    s.set_int("Cash", 330);
    s.set_int("Cash", 120);
    EXPECT_EQ(s.get_int("Cash"), 120);
    EXPECT_FALSE(s.has_key("cash")) << "keys are case-sensitive";
}

// A key holds one value with one type: writing an int over a float replaces both, and leaves no
// second entry under the same name.
TEST(PrefsStore, FloatsAndIntsShareOneKeySpace) {
    PrefsStore s;
    s.set_float("G_Music", 0.75f);
    EXPECT_TRUE(s.has_key("G_Music"));
    EXPECT_EQ(s.type_of("G_Music"), "float");
    EXPECT_FLOAT_EQ(*s.get_float("G_Music"), 0.75f);
    s.set_int("G_Music", 2);
    EXPECT_EQ(s.type_of("G_Music"), "int");
    EXPECT_EQ(s.get_int("G_Music"), 2);
}

TEST(PrefsStore, ValuesSurviveReopening) {
    test::TempDir dir;
    std::string path = dir.file("nested/prefs.db");
    {
        PrefsStore s(path);
        s.set_int("levels_2_5", 1);
        s.set_float("Speed", 3.5f);
        // Larger than 2147483647, the top of a 32-bit int, so a value cut short on its way to the
        // file would show.
        s.set_int64("Cash64", 9'999'999'999);
    }
    PrefsStore again(path);
    EXPECT_EQ(again.get_int("levels_2_5"), 1);
    EXPECT_FLOAT_EQ(*again.get_float("Speed"), 3.5f);
    EXPECT_EQ(again.get_int64("Cash64"), 9'999'999'999);
    EXPECT_EQ(Raw(path).one("SELECT typeof(value) || ' ' || value FROM prefs WHERE key = 'Cash64'"),
              "integer 9999999999")
        << "a 64-bit int is the same INTEGER a 32-bit one is";
}

// The ways opening can end. Refused means the constructor threw; the other three leave a usable
// store.
enum class Opened { New, Used, MovedAside, Refused };

TEST(PrefsStore, WhatIsAtThePathDecidesWhetherItIsUsedMovedAsideOrRefused) {
    // make puts something at the path, or leaves it empty, before the store is opened there.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        Opened expected;
    };
    const Case cases[] = {
        {"nothing: a new store", [](const std::string&) {}, Opened::New},
        {"an empty file: a new store", [](const std::string& p) { std::ofstream{p}; }, Opened::New},
        {"the game's store: used with its keys",
         [](const std::string& p) { PrefsStore(p).set_int("Cash", 120); }, Opened::Used},
        {"a copy of a text file such as /etc/passwd: refused",
         [](const std::string& p) { fs::copy_file("/etc/passwd", p); }, Opened::Refused},
        {"another program's database: refused",
         [](const std::string& p) {
             Raw(p).exec("CREATE TABLE users(name TEXT); INSERT INTO users VALUES('ann');");
         },
         Opened::Refused},
        {"another program's database that has a prefs table too: refused",
         [](const std::string& p) {
             // Having a prefs table is not enough to count as the game's file: the extra table
             // marks it as somebody else's, so it must stay where it is.
             Raw(p).exec("CREATE TABLE prefs(key, type, value); CREATE TABLE users(name);");
         },
         Opened::Refused},
        {"a directory: refused, not moved", [](const std::string& p) { fs::create_directory(p); },
         Opened::Refused},
        {"a prefs table of other columns: moved aside",
         [](const std::string& p) { Raw(p).exec("CREATE TABLE prefs(name TEXT, val INT);"); },
         Opened::MovedAside},
        {"a store that fails its integrity check: moved aside", make_damaged_store,
         Opened::MovedAside},
        {"an SQLite header over garbage: moved aside",
         [](const std::string& p) {
             // The explicit length of 16 keeps the zero byte that ends SQLite's file signature;
             // built from the literal alone, the string would stop before it.
             std::ofstream(p, std::ios::binary)
                 << std::string("SQLite format 3\0", 16) << std::string(4000, '\xab');
         },
         Opened::MovedAside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.file("prefs.db");
        c.make(path);
        // Remembered so that a refused file can be shown unchanged and a moved one shown complete.
        // A directory has no bytes to compare.
        const std::string before = fs::is_regular_file(path) ? bytes(path) : "";
        Log log;
        Opened got = Opened::New;
        try {
            PrefsStore s(path, &log);
            // The order of the tests matters: after a move the path holds a fresh store without
            // Cash, which would pass for New if the moved file were not looked for first.
            got = !asides(dir).empty() ? Opened::MovedAside
                  : s.has_key("Cash")  ? Opened::Used
                                       : Opened::New;
            if (got == Opened::Used) {
                EXPECT_EQ(s.get_int("Cash"), 120);
            }
            // Whichever way it was opened, the store must take a write and report that it is
            // saving.
            s.set_int("Probe", 1);
            EXPECT_EQ(s.get_int("Probe"), 1);
            EXPECT_TRUE(s.saving());
        } catch (const PrefsStore::OpenError& e) {
            got = Opened::Refused;
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(got, c.expected);
        if (got == Opened::Refused) {
            EXPECT_TRUE(asides(dir).empty()) << "a refused file is not moved";
            if (fs::is_regular_file(path)) {
                EXPECT_EQ(bytes(path), before) << "nor changed";
            }
            // Merely switching a foreign database to write-ahead logging would alter it and leave
            // a file with this suffix beside it.
            EXPECT_FALSE(fs::exists(path + "-wal")) << "nor switched to WAL";
            EXPECT_TRUE(log.captured().empty());
        }
        if (got == Opened::MovedAside) {
            ASSERT_EQ(asides(dir).size(), 1u);
            EXPECT_EQ(bytes(asides(dir)[0]), before) << "the damaged bytes are kept";
            // One line, naming the new place, so that a player can find the old file; the path
            // itself now holds a healthy database.
            ASSERT_EQ(log.captured().size(), 1u);
            EXPECT_NE(log.captured()[0].find("moved it to " + asides(dir)[0]), std::string::npos)
                << log.captured()[0];
            EXPECT_EQ(Raw(path).one("PRAGMA integrity_check"), "ok");
        }
    }
}

TEST(PrefsStore, DamagedFilesWithinOneSecondAreEachKeptUnderTheirOwnName) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::vector<std::string> damaged;
    for (int i = 0; i < 3; ++i) {
        // Each round replaces the store made by the last with garbage of another letter. The
        // letters rise from a to c, so the list is already sorted for the comparison with the
        // sorted copies.
        damaged.push_back(std::string("SQLite format 3\0", 16) + std::string(4000, char('a' + i)));
        std::ofstream(path, std::ios::binary) << damaged.back();
        Log log;
        PrefsStore s(path, &log);
    }
    std::vector<std::string> kept;
    for (const std::string& a : asides(dir)) kept.push_back(bytes(a));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, damaged);
}

TEST(PrefsStore, ADamagedStoreThatCannotBeMovedAsideIsRefusedAndLeftAsItIs) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    std::ofstream(path, std::ios::binary)
        << std::string("SQLite format 3\0", 16) << std::string(4000, '\xab');
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // Renaming needs write permission on the directory, not on the file, so this is what stops the
    // move. The execute bits stay so that the file can still be reached.
    fs::permissions(dir.path, read_only | exec);
    fs::permissions(path, read_only);
    Log log;
    std::string error;
    {
        AsOrdinaryUser user;
        try {
            PrefsStore s(path, &log);
        } catch (const PrefsStore::OpenError& e) {
            error = e.what();
        }
    }
    EXPECT_NE(error.find("could not be moved aside"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(asides(dir).empty());
    // The log must not claim a move that did not happen.
    for (const std::string& l : log.captured())
        EXPECT_EQ(l.find("moved it"), std::string::npos) << l;
    // Put back after the user block has ended, so that the temporary directory can be emptied
    // again.
    fs::permissions(dir.path, fs::perms::owner_all);
}

TEST(PrefsStore, AStoreLockedAtStartIsHeldByAnotherCopyNotDamaged) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    PrefsStore(path).set_int("Cash", 120);
    Raw other(path);
    // A rollback journal held exclusive: nobody else can even read until it ends.
    ASSERT_EQ(other.exec("PRAGMA journal_mode=DELETE"), SQLITE_OK);
    // In write-ahead mode a reader gets past a writer, so the journal mode is changed first; with
    // a rollback journal the exclusive lock blocks even the first read. The store must take that
    // for a busy file, not a damaged one.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; UPDATE prefs SET value = 130 WHERE key = 'Cash';"),
              SQLITE_OK);
    Log log;
    std::string error;
    try {
        PrefsStore s(path, &log);
    } catch (const PrefsStore::OpenError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("another copy of the game holds it"), std::string::npos) << error;
    EXPECT_TRUE(asides(dir).empty());
    other.exec("COMMIT");
    // Once the lock is gone the same file opens and shows the other connection's 130, so nothing
    // was replaced.
    EXPECT_EQ(PrefsStore(path).get_int("Cash"), 130);
}

TEST(PrefsStore, AWriteToABusyStoreIsKeptInMemoryUntilTheFileIsFree) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    Log log;
    PrefsStore s(path, &log);
    s.set_int("Cash", 100);
    Raw other(path);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock
    auto start = std::chrono::steady_clock::now();
    s.set_int("Cash", 250);
    s.set_int("levels_0_1", 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
        << "the frame is not held up for the lock";
    EXPECT_EQ(s.get_int("Cash"), 250) << "the game reads what it wrote";
    // Counts the keys whose values have not reached the file, here Cash and levels_0_1. A retry
    // while the lock is held returns false and must not lose them.
    EXPECT_EQ(s.unsaved(), 2u);
    EXPECT_FALSE(s.retry_unsaved());
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(s.retry_unsaved());
    EXPECT_EQ(s.unsaved(), 0u);
    EXPECT_EQ(other.one("SELECT value FROM prefs WHERE key = 'Cash'"), "250");
    EXPECT_EQ(other.one("SELECT value FROM prefs WHERE key = 'levels_0_1'"), "1");
    // Logged once for two held-back writes and a failed retry, so a long lock does not fill the
    // log.
    EXPECT_EQ(log.count("PrefsStore: cannot write to " + path +
                        " now (database is locked); the unsaved keys are kept in memory and "
                        "written later"),
              1u);
}

TEST(PrefsStore, KeysStillUnsavedAtCloseAreWrittenThen) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        PrefsStore s(path);
        Raw other(path);
        other.exec("BEGIN IMMEDIATE");
        s.set_int("BuyItem_3", 1);
        EXPECT_EQ(s.unsaved(), 1u);
        // The lock ends before the store does, and no retry follows, so the value can reach the
        // file only through the store's destructor.
        other.exec("COMMIT");
    }
    EXPECT_EQ(PrefsStore(path).get_int("BuyItem_3"), 1);
}

TEST(PrefsStore, AReadOnlyStoreSaysSoOnceAndPlaysOnWithoutWriting) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    PrefsStore(path).set_int("Cash", 120);
    const std::string before = bytes(path);
    // Both the file and its directory are closed to writing, as SQLite would otherwise be able to
    // create its journal files beside the database.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    Log log;
    {
        AsOrdinaryUser user;
        PrefsStore s(path, &log);
        EXPECT_FALSE(s.saving());
        EXPECT_EQ(s.notice(), "Progress is not being saved: " + path + " is read-only");
        EXPECT_EQ(s.get_int("Cash"), 120);
        // Five writes go to memory and the last, 200 + 4, is read back. The log below must still
        // hold just the one line from opening.
        for (int i = 0; i < 5; ++i) s.set_int("Cash", 200 + i);
        EXPECT_EQ(s.get_int("Cash"), 204) << "the run goes on with what it wrote";
    }
    EXPECT_EQ(log.captured(),
              std::vector<std::string>{"PrefsStore: " + path +
                                       " is read-only; the game plays on without saving"});
    fs::permissions(dir.path, fs::perms::owner_all);
    EXPECT_EQ(bytes(path), before);
}

TEST(PrefsStore, AValueThatDoesNotFitItsReadReadsAsTheDefaultWithOneLineNamingTheKey) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    // Creates the file and its table, so that the raw rows can be inserted past the store's own
    // checks.
    PrefsStore(path).set_int("Probe", 1);
    Raw(path).exec(
        "INSERT INTO prefs VALUES ('Cash', 'int', 'abc'), ('Wide', 'int', 9999999999), "
        "('levels_0_3', 'int', x'01'), ('Far', 'float', 1e300), ('Inf', 'float', 1e999), "
        "('Neg', 'int', -5), ('Speed', 'float', 2.75)");
    struct Case {
        // get_int has no way to say that a value is missing and gives 0, while the two wider reads
        // return an empty optional.
        const char* key;
        int as_int;
        std::optional<int64_t> as_int64;
        std::optional<float> as_float;
        bool logged;
    };
    // Each read is judged by whether the value fits it. Wide, 9999999999, is too big for 32 bits
    // but fine for 64 bits and for a float; Far, 1e300, fits none of the three. Speed reads as 2
    // for the ints with its fraction dropped, and that is not worth a log line.
    const Case cases[] = {
        {"Cash", 0, std::nullopt, std::nullopt, true},
        {"Wide", 0, 9'999'999'999, 9'999'999'999.0f, true},
        {"levels_0_3", 0, std::nullopt, std::nullopt, true},
        {"Far", 0, std::nullopt, std::nullopt, true},
        {"Inf", 0, std::nullopt, std::nullopt, true},
        {"Neg", -5, -5, -5.0f, false},
        {"Speed", 2, 2, 2.75f, false},
    };
    Log log;
    PrefsStore s(path, &log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The second round repeats the three reads, six in total, and the key may still be logged
        // only once.
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(s.get_int(c.key), c.as_int);
            EXPECT_EQ(s.get_int64(c.key), c.as_int64);
            EXPECT_EQ(s.get_float(c.key), c.as_float);
            EXPECT_TRUE(s.has_key(c.key));
        }
        size_t lines =
            std::count_if(log.captured().begin(), log.captured().end(), [&](const std::string& l) {
                // The space after the key keeps a longer key that begins the same way from being
                // counted.
                return l.find("saved key " + std::string(c.key) + " ") != std::string::npos;
            });
        EXPECT_EQ(lines, c.logged ? 1u : 0u);
    }
    EXPECT_TRUE(
        log.contains("PrefsStore: saved key Cash holds 'abc', not a 32-bit int; it reads "
                     "as the default"));
    s.set_int("levels_0_3", 1);
    EXPECT_EQ(s.get_int("levels_0_3"), 1) << "a write mends the bad value";
}

TEST(PrefsStore, TwoStoresOnOneFileBothWrite) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    {
        // Each store is used by one thread, so what is tested is two connections competing for the
        // file, not one store shared between threads.
        PrefsStore a(path), b(path);
        std::thread t([&] {
            for (int i = 0; i < 200; ++i) a.set_int("a" + std::to_string(i), i + 1);
        });
        for (int i = 0; i < 200; ++i) b.set_int("b" + std::to_string(i), i + 1);
        // The thread uses a by reference, so it must finish before the block destroys the stores.
        t.join();
    }  // what the other's lock kept back is written at close at the latest
    PrefsStore again(path);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(again.get_int("a" + std::to_string(i)), i + 1);
        EXPECT_EQ(again.get_int("b" + std::to_string(i)), i + 1);
    }
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

TEST(PrefsKeyNamespace, moved_keys_live_under_the_prefix_and_the_rest_stay_shared) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        PrefsStore store(path);
        store.set_int("Cash", 500);
        store.set_int("Music", 1);
        // The function picks the keys that move under the prefix, here Cash alone; callers go on
        // using the plain names.
        store.set_key_namespace("Contracts.", [](std::string_view k) { return k == "Cash"; });
        EXPECT_EQ(store.get_int("Cash"), 0) << "the namespace starts empty";
        EXPECT_FALSE(store.has_key("Cash"));
        store.set_int("Cash", 70);
        // Replaces the 70 under the same prefixed key, type included, just as it would without a
        // namespace.
        store.set_float("Cash", 71.5f);
        store.set_int("Music", 0);
        EXPECT_EQ(store.get_float("Cash"), 71.5f);
        EXPECT_EQ(store.type_of("Cash"), "float");
        EXPECT_EQ(store.stored_key("Cash"), "Contracts.Cash");
        EXPECT_EQ(store.stored_key("Music"), "Music");
        EXPECT_EQ(store.key_namespace(), "Contracts.");
        store.clear_key_namespace();
        // The first value was never touched: the writes of 70 and 71.5 went to the prefixed key.
        EXPECT_EQ(store.get_int("Cash"), 500);
        EXPECT_EQ(store.get_int("Music"), 0) << "a key the namespace does not move is shared";
    }
    // What the file holds, as another program reads it.
    Raw raw(path);
    EXPECT_EQ(raw.one("SELECT value FROM prefs WHERE key = 'Cash'"), "500");
    EXPECT_EQ(raw.one("SELECT value FROM prefs WHERE key = 'Contracts.Cash'"), "71.5");
    // A prefix applied on top of an already prefixed name would leave rows like this.
    EXPECT_EQ(raw.one("SELECT count(*) FROM prefs WHERE key LIKE 'Contracts.Contracts.%'"), "0");
}

}  // namespace
}  // namespace ls
