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

}  // namespace
}  // namespace ls
