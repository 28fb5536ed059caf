/*
 * Checks how Analytics gets recorded events into a file of JSON lines. custom_event puts an event
 * in memory and counts it as pending, and flush appends the pending ones to the file, as does the
 * end of the object's life. The failure tests make the write impossible or cut it short and check
 * that the events stay pending, so that a later flush can write them. The last test checks that
 * the file's size is kept under a limit by moving older lines to numbered files.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/analytics.h"
#include "platform/codecs.h"
#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

TEST(Analytics, FlushAppendsEventsAsJsonLinesAndKeepsThemInMemory) {
    test::TempDir dir;
    std::string file = dir.file("state/longshot/analytics.jsonl");
    test::Harness h;
    {
        Analytics a(h.world(), file, true);
        a.custom_event("GamePlay", {{"LevelCompleted", "=3"}});
        EXPECT_EQ(a.pending(), 1u);
        a.flush();
        a.custom_event("MainMenu", {{"Quote\"d", "None"}});
        // events() still holds the flushed event, while pending() counts just those not yet
        // written.
        EXPECT_EQ(a.events().size(), 2u);
        EXPECT_EQ(a.events()[0].params.at("LevelCompleted"), "=3");
    }  // the second event is flushed at the end
    std::ifstream in(file);
    std::string l1, l2, rest;
    std::getline(in, l1);
    std::getline(in, l2);
    // A failed third read proves that the file has exactly two lines, so the first event was not
    // written again at the end.
    EXPECT_FALSE(std::getline(in, rest));
    // Compares parsed values, so key order and spacing do not matter. The time is 0 because the
    // world was never stepped.
    EXPECT_EQ(Json::parse(l1), Json::parse(R"({"time":0,"name":"GamePlay",
        "params":{"LevelCompleted":"=3"}})"));
    EXPECT_EQ(Json::parse(l2)["params"]["Quote\"d"], "None");
}

TEST(Analytics, AFileThatCannotBeWrittenIsReportedOnceAndEventsStayInMemory) {
    test::TempDir dir;
    // A plain file stands where the path needs a folder, so opening anything below it fails
    // whatever the user's permissions.
    std::string blocker = dir.write("not-a-folder", "");
    test::Harness h;
    Analytics a(h.world(), blocker + "/analytics.jsonl", false);
    a.custom_event("GamePlay", {{"k", "v"}});
    a.flush();
    a.flush();
    a.custom_event("GamePlay", {{"k", "w"}});
    a.flush();
    EXPECT_EQ(a.pending(), 2u);
    size_t reports = 0;
    // rfind with position 0 is a prefix test, and its true or false adds 1 or 0. Three flushes
    // fail, yet one report is expected.
    for (auto& l : h.log()) reports += l.rfind("Analytics: cannot write", 0) == 0;
    EXPECT_EQ(reports, 1u);
}

// The disk fills up half-way through a flush: what was written of that batch is taken back, and
// the next flush writes every event exactly once.
TEST(Analytics, AFlushCutShortIsWrittenWholeAndOnceByTheNext) {
    test::TempDir dir;
    std::string file = dir.file("analytics.jsonl");
    test::Harness h;
    Analytics a(h.world(), file, false);
    a.custom_event("First", {{"k", "v"}});
    a.flush();
    const auto first_size = std::filesystem::file_size(file);
    for (int i = 0; i < 50; ++i) a.custom_event("Batch", {{"n", std::to_string(i)}});

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the size limit. Ignored, the
    // write fails with an error that flush can handle.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Lowers just the soft limit; the hard limit stays, so the old value can be put back without
    // extra rights.
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(first_size + 300);  // room for a few lines of the batch only
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    a.flush();
    // Restored before the checks, because the limit holds for every file the process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(a.pending(), 50u);
    EXPECT_EQ(std::filesystem::file_size(file), first_size);

    a.flush();
    EXPECT_EQ(a.pending(), 0u);
    std::ifstream in(file);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) names.push_back(Json::parse(line)["name"]);
    // One event from the first flush plus the batch of 50: a lost line would give fewer, and a
    // leftover or repeated one more.
    ASSERT_EQ(names.size(), 51u);
    EXPECT_EQ(names.front(), "First");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Batch"), 50);
}

TEST(Analytics, AFileThatKeepsGrowingRollsOverAsTheLogDoes) {
    test::TempDir dir;
    test::Harness h;
    const size_t limit = 2048;
    {
        Analytics a(h.world(), dir.file("analytics.jsonl"), false, limit);
        // At a little over 60 bytes a line, about 32 events fill the 2048-byte limit, so 300
        // events fill it around nine times. That is enough for both older files to exist and for a
        // third to appear if one were kept.
        for (int i = 0; i < 300; ++i) {
            a.custom_event("GamePlay", {{"LevelCompleted", "=" + std::to_string(i)}});
            a.flush();
        }
    }
    EXPECT_LE(std::filesystem::file_size(dir.file("analytics.jsonl")), limit);
    EXPECT_TRUE(std::filesystem::exists(dir.file("analytics.1.jsonl")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("analytics.2.jsonl")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("analytics.3.jsonl")));
    std::ifstream in(dir.file("analytics.jsonl"));
    std::string line, last;
    while (std::getline(in, line)) last = line;
    EXPECT_EQ(Json::parse(last)["params"]["LevelCompleted"], "=299") << "the newest events stay";
}

}  // namespace
}  // namespace ls
