// The README's examples work as printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/harness.h"

namespace ls {
namespace {

std::string readme() {
    return test::read_text(std::string(LONGSHOT_TEST_DATA_DIR) + "/../README.md");
}

TEST(Readme, TheScenarioExampleRunsAsPrinted) {
    std::string text = readme();
    size_t section = text.find("## Scenarios");
    ASSERT_NE(section, std::string::npos);
    // The example's fence names no language, so the search is for three backticks and a newline, 4
    // characters, which are then skipped.
    size_t open = text.find("```\n", section);
    ASSERT_NE(open, std::string::npos);
    size_t close = text.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    test::TempDir dir;
    std::string script = dir.write("example.txt", text.substr(open + 4, close - open - 4));
    std::string out;
    EXPECT_EQ(
        test::run_binary("--headless --prefs :memory: --log /dev/null --script " + script, &out), 0)
        << out;
}

TEST(Readme, EveryScenarioFileItNamesExists) {
    std::string text = readme();
    // Takes paths in backticks that start with tests/ and end in .txt or in a slash, so folders
    // count too. The first group is the path without the backticks.
    std::regex named(R"(`(tests/[^`]+(\.txt|/))`)");
    int seen = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it, ++seen)
        EXPECT_TRUE(
            std::filesystem::exists(std::string(LONGSHOT_TEST_DATA_DIR) + "/../" + (*it)[1].str()))
            << (*it)[1];
    // Without this the test would pass on a README where the pattern matches nothing.
    EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace ls
