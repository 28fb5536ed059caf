/*
 * Checks Log through the files it leaves in a temporary directory: rollover at a size limit,
 * appending across runs, text kept as given, and folding of repeated lines. Each test lets its Log
 * go out of scope before reading the file, since closing can still write, as with the count of an
 * open run. The in-memory capture is checked apart from the file, because it keeps every line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

TEST(Log, AFileThatKeepsGrowingRollsOverAndKeepsOnlyTheNewestLines) {
    test::TempDir dir;
    const fs::path file = dir.file("game.log");
    const size_t limit = 4096;
    {
        Log log(file.string(), false, limit);
        // The number makes each line differ from the last, so nothing is folded. The text alone
        // comes to 36,890 bytes, about nine times the limit, which is enough to roll over
        // repeatedly.
        for (int i = 0; i < 2000; ++i) log.line("Level Win=True " + std::to_string(i));
        EXPECT_EQ(log.captured().size(), 2000u);  // the capture is not the file's business
    }
    EXPECT_LE(fs::file_size(file), limit);
    EXPECT_TRUE(fs::exists(dir.file("game.1.log")));
    EXPECT_TRUE(fs::exists(dir.file("game.2.log")));
    EXPECT_FALSE(fs::exists(dir.file("game.3.log")));

    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    EXPECT_NE(last.find("Level Win=True 1999"), std::string::npos) << last;
}

TEST(Log, ASecondRunAppendsToTheSameFile) {
    test::TempDir dir;
    const fs::path file = dir.file("game.log");
    { Log(file.string()).line("first run"); }
    { Log(file.string()).line("second run"); }
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find("first run"), std::string::npos);
    EXPECT_NE(all.find("second run"), std::string::npos);
}

// The date takes ten characters and a space, so the time starts at index 11 and the next space
// ends it. Without such a space, find gives npos, npos + 1 wraps to 0 and the whole line is kept.
std::vector<std::string> file_lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    // Each file line is "<date> <time> <text>".
    for (std::string l; std::getline(in, l);) out.push_back(l.substr(l.find(' ', 11) + 1));
    return out;
}

TEST(Log, LinesWithBracesAreWrittenAsGiven) {
    test::TempDir dir;
    const fs::path file = dir.file("game.log");
    const std::vector<std::string> lines = {
        R"(data/scenes/x.json: /Enemy1: "name": expected a string, got {"a": 0})", "{}",
        "{0} {:>9}", "}{"};
    {
        Log log(file.string());
        for (const std::string& l : lines) log.line(l);
    }
    EXPECT_EQ(file_lines(file), lines);
}

TEST(Log, IdenticalLinesInARowAreFoldedInTheFileButTheCaptureKeepsEveryOne) {
    test::TempDir dir;
    const fs::path file = dir.file("game.log");
    {
        Log log(file.string());
        // The first line is written and the other 999 are folded. The capture holds 1000 + 1 + 1 +
        // 2 = 1004 lines.
        for (int i = 0; i < 1000; ++i) log.line("Level Win=True");
        log.line("Next level");
        log.line("Level Win=True");
        log.line("x");
        log.line("x");
        EXPECT_EQ(log.count("Level Win=True"), 1001u);
        EXPECT_EQ(log.captured().size(), 1004u);
    }  // a run still open is counted when the log closes
    EXPECT_EQ(file_lines(file), (std::vector<std::string>{
                                    "Level Win=True", "last line repeated 999 times", "Next level",
                                    "Level Win=True", "x", "last line repeated 1 times"}));
}

}  // namespace
}  // namespace ls
