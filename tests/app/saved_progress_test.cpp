// The saved-progress store as the player meets it through the binary: a path that is not the
// game's store stops the game untouched, a read-only store plays on unsaved, stop signals end
// every kind of run with the store flushed, and killing a campaign at any moment loses nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;
constexpr size_t npos = std::string::npos;

/// Every row of the store as "key=value" by key; with the verdict of its integrity check.
struct StoreContents {
    // Stays empty when the check yields no row, for example because the file could not be opened,
    // so a comparison with "ok" also catches a store that cannot be read.
    std::string integrity;
    std::map<std::string, std::string> rows;
};

// Opens the file read-only, so looking at a store never creates a missing one. Return codes are
// not reported: a failed open or query ends as an empty integrity string and no rows, which the
// callers' expectations then reject.
StoreContents read_store(const std::string& path) {
    StoreContents out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // SQLite turns an integer into text when it is asked for text, so Cash stored as the integer
    // 120 comes back as "120" and the tests compare strings.
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Creates the database when the path does not exist yet, which the tests use to lay down their
// stores. A failing statement ends only this helper, as ASSERT_EQ returns from the function it
// stands in; the calling test is marked failed but goes on.
void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// Returns the exit status and replaces the text in out with what the game printed. The output goes
// to a temporary directory of its own, so it never adds a file to the directory whose contents a
// test counts.
int run(const std::vector<std::string>& args, std::string* out, bool as_nobody = false,
        double seconds = 120) {
    test::TempDir tmp;
    // Open to every account, so that the directory's permissions do not get in the way of a child
    // started with as_nobody.
    fs::permissions(tmp.path, fs::perms::all);
    std::string file = tmp.file("out.txt");
    // The wait comes before the read, so the text is complete when the tests search it.
    int rc = test::wait_binary(test::start_binary(args, file, {}, as_nobody), seconds);
    *out = test::read_text(file);
    return rc;
}

TEST(SavedProgressBinary, APathThatIsNotTheGamesStoreStopsTheGameWithStatusTwoAndIsLeftUntouched) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"a copy of /etc/passwd", [](const std::string& p) { fs::copy_file("/etc/passwd", p); },
         "it is not an SQLite database (it was left untouched)"},
        {"another program's database",
         [](const std::string& p) { exec(p, "CREATE TABLE notes(body TEXT);"); },
         "it is the database of another program"},
        {"a directory", [](const std::string& p) { fs::create_directory(p); }, "it is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        std::string path = dir.file("prefs.db");
        c.make(path);
        std::string before = test::read_text(path);
        std::string out;
        EXPECT_EQ(
            run({"--headless", "--frames", "5", "--prefs", path, "--log", dir.file("log")}, &out),
            2);
        EXPECT_NE(
            out.find("longshot: cannot use " + path + " as the saved-progress store: " + c.says),
            std::string::npos)
            << out;
        EXPECT_EQ(test::read_text(path), before);
        // Counts the entries of the top level only, so the directory case is one entry as well. A
        // backup copy or a journal left beside prefs.db would make it three.
        size_t files = std::distance(fs::directory_iterator(dir.path), fs::directory_iterator());
        EXPECT_EQ(files, 2u) << "the file and the log, nothing moved aside or added";
    }
}

TEST(SavedProgressBinary, AStoreHeldByAnotherCopyStopsTheGameWithStatusTwo) {
    test::TempDir dir;
    std::string path = dir.file("prefs.db");
    // In rollback-journal mode an exclusive transaction keeps other connections from reading too,
    // whereas in WAL mode they could still read. That is why the mode is set explicitly.
    exec(path,
         "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT "
         "NOT NULL CHECK(type IN ('int','float')), value NOT NULL);"
         "INSERT INTO prefs VALUES('Cash', 'int', 120);");
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // The lock and the uncommitted change from 120 to 130 are held for the whole run of the game.
    // The commit comes only after the game has ended, and finding 130 at the same path then shows
    // that the path still leads to the file this connection had open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE prefs SET value = 130", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    std::string out;
    EXPECT_EQ(run({"--headless", "--frames", "5", "--prefs", path, "--log", dir.file("log")}, &out),
              2);
    EXPECT_NE(out.find("another copy of the game holds it"), std::string::npos) << out;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(read_store(path).rows["Cash"], "130") << "nothing was moved aside or replaced";
}

TEST(SavedProgressBinary, AReadOnlyStoreIsReportedOnceAndTheRunPlaysOnWithoutSaving) {
    test::TempDir dir;
    fs::permissions(dir.path, fs::perms::all);
    std::string path = dir.file("prefs.db");
    exec(path,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN "
         "('int','float')), value NOT NULL); INSERT INTO prefs VALUES('Cash', 'int', 120);");
    // Only the file loses its write permission; the directory stays writable. The game is started
    // with as_nobody below because root is not held back by permission bits.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string before = test::read_text(path);
    // Each value is expected right after it is set, so the run passes only if changes still count
    // within the session, although the file must keep its old bytes.
    std::string script = dir.write("s.txt",
                                   "set-pref Cash int 500\nexpect-pref Cash 500\nframes 30\n"
                                   "set-pref Cash int 600\nexpect-pref Cash 600\n");
    std::string out;
    EXPECT_EQ(run({"--headless", "--prefs", path, "--log", dir.file("log"), "--analytics",
                   dir.file("events"), "--script", script},
                  &out, true),
              0)
        << out;
    std::string notice = "PrefsStore: " + path + " is read-only; the game plays on without saving";
    size_t first = out.find(notice);
    EXPECT_NE(first, std::string::npos) << out;
    // If the notice is missing, first is npos and first + 1 wraps to 0; the second search then
    // covers the whole text and finds nothing either, so only the check above fails.
    EXPECT_EQ(out.find(notice, first + 1), std::string::npos) << "said once: " << out;
    EXPECT_EQ(out.find("cannot write"), std::string::npos) << "no write is tried: " << out;
    EXPECT_EQ(test::read_text(path), before);
}

TEST(SavedProgressBinary, SigintAndSigtermEndEveryKindOfRunAtTheNextFrameWithTheStoreFlushed) {
    test::TempDir dir;
    // The frame count is so high that the signal, not the end of the script, is meant to finish
    // the run.
    std::string forever = dir.write("forever.txt", "set-pref Cash int 777\nframes 100000000\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {"--frames", {"--headless", "--frames", "100000000"}, {}},
        {"--script", {"--headless", "--script", forever}, {}},
        {"--autoplay", {"--headless", "--autoplay"}, {}},
        {"the window",
         {"--script", forever},
         {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"}},
    };
    for (const Case& c : cases)
        for (int sig : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.what) + (sig == SIGINT ? " SIGINT" : " SIGTERM"));
            std::string prefs = dir.file("prefs.db"), log = dir.file("game.log");
            // Each run needs a fresh store and log. A log left from the previous run would already
            // contain the awaited line and end the wait at once, and an old store could supply the
            // 777 checked below.
            fs::remove(prefs);
            fs::remove(log);
            std::vector<std::string> args = c.args;
            for (const char* a : {"--prefs", prefs.c_str(), "--log", log.c_str()})
                args.push_back(a);
            std::string out = dir.file("out.txt");
            // The log is polled every 20 ms, at most 1000 times, so the wait is about 20 seconds
            // before the signal is sent regardless.
            int pid = test::start_binary(args, out, c.env);
            // Until the game plays: the first scene has started.
            for (int i = 0; i < 1000 && test::read_text(log).find("Start Function") == npos; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(pid, sig);
            // The shell convention for a run ended by a signal: 130 for SIGINT (2) and 143 for
            // SIGTERM (15). The printed line checked next shows that the game handled the signal
            // itself.
            EXPECT_EQ(test::wait_binary(pid, 20), 128 + sig) << test::read_text(out);
            std::string text = test::read_text(out);
            EXPECT_NE(text.find(sig == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"),
                      std::string::npos)
                << text;
            StoreContents store = read_store(prefs);
            EXPECT_EQ(store.integrity, "ok");
            EXPECT_FALSE(store.rows.empty()) << "the first frames' keys are in the file";
            // The mode is found at args[1], behind --headless. Changing the order of arguments in
            // the table would silently switch off this check and the autoplay one.
            if (c.args[1] == "--script") {
                EXPECT_EQ(store.rows["Cash"], "777");
            }
            if (c.args[1] == "--autoplay") {
                EXPECT_NE(text.find(sig == SIGINT ? "autoplay: stopped: interrupted by SIGINT"
                                                  : "autoplay: stopped: interrupted by SIGTERM"),
                          std::string::npos)
                    << text;
            }
        }
}

/// Unlock flags and bought items: progress that must never go back.
std::map<std::string, std::string> progress(const StoreContents& s) {
    std::map<std::string, std::string> out;
    // rfind with position 0 tests for a prefix. A row such as levels_2_0 with value 1 is kept,
    // while Cash or a flag set back to 0 is left out and so counts as lost.
    for (auto& [key, value] : s.rows)
        if ((key.rfind("levels_", 0) == 0 || key.rfind("BuyItem_", 0) == 0) && value == "1")
            out[key] = value;
    return out;
}

// Every round plays on from the same store and ends with SIGKILL, which a process cannot catch, so
// nothing can be flushed on the way out. What survives is what had already reached the file.
TEST(SavedProgressBinary, ACampaignKilledAtRandomMomentsKeepsEveryUnlockedLevelAndBoughtItem) {
    test::TempDir dir;
    std::string prefs = dir.file("prefs.db");
    // Progress from an earlier session, as the game writes it.
    exec(prefs,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN "
         "('int','float')), value NOT NULL); INSERT INTO prefs VALUES "
         "('BuyItem_2', 'int', 1), ('levels_2_0', 'int', 1), ('levels_2_1', 'int', 1);");
    std::random_device device;
    // Printed with each failure, so the same sequence of delays can be drawn again.
    const unsigned seed = device();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> after_ms(300, 4000);
    // Starts with the three flags inserted above, which is why the last check asks for more than
    // three.
    std::map<std::string, std::string> kept = progress(read_store(prefs));
    const auto start = std::chrono::steady_clock::now();
    int kills = 0;
    // The delays alone can add up to 48 seconds (12 times 4), so the time limit may end the loop
    // before the twelfth kill.
    while (kills < 12 && std::chrono::steady_clock::now() - start < std::chrono::seconds(40)) {
        int pid = test::start_binary({"--headless", "--autoplay", "--prefs", prefs, "--log",
                                      dir.file("game.log"), "--analytics", dir.file("events")},
                                     dir.file("out.txt"));
        std::this_thread::sleep_for(std::chrono::milliseconds(after_ms(random)));
        kill(pid, SIGKILL);
        // The killed process must be gone before the store is read and before the next round opens
        // it.
        test::wait_binary(pid, 10);
        ++kills;
        StoreContents now = read_store(prefs);
        ASSERT_EQ(now.integrity, "ok") << "after kill " << kills << ", seed " << seed;
        std::map<std::string, std::string> have = progress(now);
        // Looking up a missing key yields an empty string, which differs from "1", so a vanished
        // row fails like a changed one.
        for (auto& [key, value] : kept)
            EXPECT_EQ(have[key], value) << key << " lost at kill " << kills << ", seed " << seed;
        // Flags gained in this round become part of what the next round must preserve.
        kept = have;
    }
    EXPECT_GE(kills, 5);
    EXPECT_GT(kept.size(), 3u) << "the runs made progress of their own between the kills";
}

}  // namespace
}  // namespace ls
