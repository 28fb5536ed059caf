// The command line refuses what it cannot use: numbers out of range, sizes no window can have,
// a screenshot without a window; each error names the option and the value given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"
#include "support/harness.h"

namespace ls {
namespace {

// The outcome of one parse. An empty exit_code means that the game would go on and run with
// options; a value means that it would stop with that status.
struct Parsed {
    std::optional<int> exit_code;
    std::string error;
    Options options;
};

Parsed parse(std::vector<std::string> args) {
    // The program name goes in first because parse_options expects it at argv[0]. It also has to
    // go in before the pointers are taken, as an insert can move the strings they point to.
    args.insert(args.begin(), "longshot");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p;
    // The capture wraps this one call, so error holds just what parse_options printed to stderr.
    testing::internal::CaptureStderr();
    p.exit_code = parse_options(int(argv.size()), argv.data(), p.options);
    p.error = testing::internal::GetCapturedStderr();
    return p;
}

TEST(Options, ValuesOutOfRangeStopWithAnErrorNamingTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // a part of the error
    };
    // The numbers lie just outside each range or have something left over behind them. The second
    // seed is 2^64, one more than 64 bits can hold, and must be refused rather than wrap round to
    // 0. "12abc" and "1,2,3,4," start well but do not end there, so a parser that stops at the
    // first bad character would let them through.
    const Case cases[] = {
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 1000000000, got \"0\""},
        {{"--frames", "-1"}, "--frames: expected a whole number from 1 to 1000000000, got \"-1\""},
        {{"--frames", "1000000001"}, "got \"1000000001\""},
        {{"--frames", "1e3"}, "--frames: expected a whole number"},
        {{"--frames", "12abc"}, "got \"12abc\""},
        {{"--seed", "-5"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got \"-5\""},
        {{"--seed", "18446744073709551616"}, "--seed: expected a whole number"},
        {{"--size", "12"}, "--size: expected WxH from 320x240 to 7680x4320, got \"12\""},
        {{"--size", "319x240"}, "--size: expected WxH from 320x240 to 7680x4320, got \"319x240\""},
        {{"--size", "320x239"}, "got \"320x239\""},
        {{"--size", "7681x4320"}, "got \"7681x4320\""},
        {{"--size", "7680x4321"}, "got \"7680x4321\""},
        {{"--size", "-800x600"}, "got \"-800x600\""},
        {{"--size", "800x600x2"}, "got \"800x600x2\""},
        {{"--scene", "64"}, "--scene: expected a whole number from 0 to 63, got \"64\""},
        {{"--safe-area", "1,2,3"}, "--safe-area: expected L,T,R,B insets"},
        {{"--safe-area", "1,2,3,-4"}, "got \"1,2,3,-4\""},
        {{"--safe-area", "1,2,3,4,"}, "got \"1,2,3,4,\""},
        {{"--headless", "--screenshot", "a.png"},
         "--screenshot a.png: needs a window, so it cannot be used with --headless"},
        {{"--check-data", "--screenshot", "a.png"}, "cannot be used with --check-data"},
        {{"--data", "/nonexistent-longshot-data"}, "--data: Directory does not exist"},
        {{"--prove", "x:1"}, "--prove x:1: needs SEED:RANK"},
        {{"--prove", "7:0"}, "--prove 7:0: needs SEED:RANK"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        std::string args;
        for (const auto& a : c.args) args += a + " ";
        // Bad usage stops with 2, which sets it apart from --help, which stops with 0.
        EXPECT_EQ(p.exit_code, 2) << args;
        EXPECT_NE(p.error.find(c.expected), std::string::npos) << args << "\n" << p.error;
        EXPECT_NE(p.error.find("longshot --help"), std::string::npos) << args;
    }
}

// The accepted side of the limits above: a check that is off by one fails here or there. The
// larger size is written with a capital X, which is taken as well, and insets of 0 are allowed.
TEST(Options, ValuesAtTheEndsOfTheirRangesAreTaken) {
    Parsed small = parse({"--frames", "1", "--seed", "0", "--size", "320x240"});
    ASSERT_FALSE(small.exit_code) << small.error;
    EXPECT_EQ(small.options.frames, 1);
    EXPECT_EQ(small.options.seed, 0u);
    EXPECT_EQ(small.options.width, 320);
    EXPECT_EQ(small.options.height, 240);

    Parsed large = parse({"--frames", "1000000000", "--seed", "18446744073709551615", "--size",
                          "7680X4320", "--safe-area", "80,0,0,0", "--screenshot", "a.png"});
    ASSERT_FALSE(large.exit_code) << large.error;
    EXPECT_EQ(large.options.frames, 1000000000);
    EXPECT_EQ(large.options.seed, 18446744073709551615u);
    EXPECT_EQ(large.options.width, 7680);
    EXPECT_EQ(large.options.height, 4320);
}

TEST(Options, HelpGroupsTheOptionsIntoPlayTestingAndPaths) {
    Parsed p;
    // Help goes to stdout while parse captures stderr, so the two captures can be nested without
    // getting in each other's way.
    testing::internal::CaptureStdout();
    p = parse({"--help"});
    std::string help = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.exit_code, 0);
    // The leading newline ties each heading to the start of a line, so the same word inside a
    // description is not taken for one.
    size_t play = help.find("\nPlay:"), testing = help.find("\nTesting and scripted runs:"),
           paths = help.find("\nPaths:");
    ASSERT_NE(play, std::string::npos) << help;
    ASSERT_NE(testing, std::string::npos) << help;
    ASSERT_NE(paths, std::string::npos) << help;
    // Each option sits under its own group's heading.
    auto under = [&](const char* option, size_t group) {
        size_t at = help.find(std::string("\n  ") + option);  // where it is listed
        // The nearest heading behind this group, or npos for the last group, which then reaches to
        // the end of the text.
        size_t next = std::min({play > group ? play : std::string::npos,
                                testing > group ? testing : std::string::npos,
                                paths > group ? paths : std::string::npos});
        // An option that is not listed has at == npos, which is not below next, so it fails here
        // without a check of its own.
        return at > group && at < next;
    };
    for (const char* o : {"--fullscreen", "--size", "--offline", "--seed"})
        EXPECT_TRUE(under(o, play)) << o;
    for (const char* o : {"--headless", "--frames", "--script", "--autoplay", "--screenshot",
                          "--check-data", "--scene", "--safe-area", "--realtime"})
        EXPECT_TRUE(under(o, testing)) << o;
    // The space after "--log" keeps it from matching the line of --log-stderr.
    for (const char* o : {"--data", "--prefs", "--log ", "--log-stderr", "--analytics"})
        EXPECT_TRUE(under(o, paths)) << o;
    EXPECT_EQ(help.find("--prove"), std::string::npos) << "the game's own option is not offered";
}

// The folder exists, so it passes the check that turns away a missing one; it is the start of the
// game that finds no scenes in it. Hence this runs the binary instead of parse.
TEST(Options, ADataFolderWithoutScenesIsNamedInsteadOfPlayingNothing) {
    test::TempDir empty;
    std::string out;
    EXPECT_EQ(
        test::run_binary(
            "--headless --frames 1 --prefs :memory: --log /dev/null --data " + empty.path, &out),
        2);
    EXPECT_NE(out.find("no scenes found in " + empty.path), std::string::npos) << out;
}

}  // namespace
}  // namespace ls
