/*
 * Checks scenario scripts at two levels: ScriptRunner inside the test process on a Harness world,
 * and the built game started as a separate process. The in-process tests load a text or file, call
 * run() for the status and then read error(); a fault in the script shows up there rather than at
 * loading. The binary tests judge only the exit status and the printed output, where 1 stands for
 * a failed scenario or data check and 2 for bad options.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

TEST(ScriptRunner, PassingScenarioExitsZeroAndAFailedExpectationNamesItsLine) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "A" } ] })");
    ScriptRunner ok(h.world());
    ok.load_text(
        "# comment\nset-pref Cash int 120\nframes 3\nexpect-pref Cash 120\nexpect-active /A yes\n"
        "expect-pref Nothing absent\n");
    EXPECT_EQ(ok.run(), 0) << ok.error();

    ScriptRunner bad(h.world());
    bad.load_text("frames 1\n\nexpect-pref Cash 121\nframes 1\n", "s.txt");
    EXPECT_EQ(bad.run(), 1);
    EXPECT_EQ(bad.error(), "s.txt:3: expect-pref Cash 121: got 120");
}

TEST(ScriptRunner, BadLinesStopTheRunBeforeAnythingRuns) {
    test::Harness h;
    struct Case {
        const char* text;
        const char* error;
    };
    // The expected messages share one form: the name given to load_text, the line number from 1,
    // the line itself, then the reason. In the first case the valid line before the bad one shows
    // that the number follows the faulty line.
    const Case cases[] = {
        {"frames 1\nfly away\n", "t:2: fly away: unknown command \"fly\""},
        {"frames\n", "t:1: frames: expected 1 arguments, got 0"},
        {"frames 1 2\n", "t:1: frames 1 2: too many arguments"},
        {"frames abc\n", "t:1: frames abc: expected a whole number, got \"abc\""},
        {"network wifi\n", "t:1: network wifi: expected none, carrier or lan"},
    };
    for (const Case& c : cases) {
        ScriptRunner r(h.world());
        r.load_text(c.text, "t");
        EXPECT_EQ(r.run(), 1);
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(ScriptRunner, FilesOverTheSizeLimitAndLinesOverTheLengthLimitAreRefusedWithFileAndLine) {
    test::Harness h;
    test::TempDir dir;
    std::string lines;
    while (lines.size() <= ScriptRunner::kMaxFileBytes) lines += "frames 1\n";
    struct Case {
        std::string path;
        std::string error;
    };
    // The limits are tested from both sides. "expect-log " adds 11 characters to 4096 and is
    // refused, while "# " plus 4094 characters is exactly 4096 and passes. An empty error marks a
    // case that must run and return 0.
    const Case cases[] = {
        {dir.write("long_line.txt", "frames 1\n# ok\nexpect-log " +
                                        std::string(ScriptRunner::kMaxLineLength, 'x') + "\n"),
         dir.file("long_line.txt") + ":3: line longer than 4096 characters"},
        {dir.write("big.txt", lines),
         dir.file("big.txt") + ":116509: the scenario is larger than 1048576 bytes"},
        // Endless and without a newline: read up to the limit, never to the end.
        {"/dev/zero", "/dev/zero:1: the scenario is larger than 1048576 bytes"},
        {dir.write("just_right.txt",
                   "# " + std::string(ScriptRunner::kMaxLineLength - 2, 'x') + "\nframes 1\n"),
         ""},
    };
    for (const Case& c : cases) {
        ScriptRunner r(h.world());
        r.load_file(c.path);
        EXPECT_EQ(r.run(), c.error.empty() ? 0 : 1);
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(ScriptRunner, LogExpectationsSeeOnlyLinesSinceTheStart) {
    test::Harness h;
    // Written before either runner exists, so neither may see it. The first runner proves that its
    // absence is accepted, the second that asking for it fails.
    h.world().log().line("before");
    ScriptRunner r(h.world());
    r.load_text("expect-no-log before\n");
    EXPECT_EQ(r.run(), 0) << r.error();
    ScriptRunner again(h.world());
    again.load_text("expect-log before\n");
    EXPECT_EQ(again.run(), 1);
}

TEST(Binary, HelpListsEveryOptionAndBadOptionsExitTwo) {
    std::string out;
    EXPECT_EQ(test::run_binary("--help", &out), 0);
    for (const char* opt :
         {"--help", "--version", "--headless", "--data", "--prefs", "--log", "--analytics",
          "--seed", "--offline", "--frames", "--script", "--check-data", "--scene"})
        EXPECT_NE(out.find(opt), std::string::npos) << opt;
    // A negative count is a usage error: the output has to name the option and point to the help.
    EXPECT_EQ(test::run_binary("--frames -3", &out), 2);
    EXPECT_NE(out.find("--frames"), std::string::npos) << out;
    EXPECT_NE(out.find("longshot --help"), std::string::npos) << out;
    EXPECT_EQ(test::run_binary("--size 12", &out), 2);
}

// The runs share one store and their order matters: the first script saves 77, and the next two
// read it from new processes, so the value can only have come through the file.
TEST(Binary, HeadlessFramesAndSavedValuesAcrossRuns) {
    test::TempDir dir;
    std::string prefs = dir.file("prefs.db");
    // Begins with a space because it is appended directly to the options of each run.
    std::string common = " --headless --prefs " + prefs + " --log " + dir.file("log.txt") +
                         " --data " + test::Harness::shipped_data();
    std::string out;
    EXPECT_EQ(test::run_binary("--frames 120" + common, &out), 0) << out;
    std::string first = dir.write("first.txt", "set-pref Cash int 77\nframes 2\n");
    std::string second = dir.write("second.txt", "expect-pref Cash 77\n");
    std::string failing = dir.write("failing.txt", "frames 1\nexpect-pref Cash 78\n");
    EXPECT_EQ(test::run_binary("--script " + first + common, &out), 0) << out;
    EXPECT_EQ(test::run_binary("--script " + second + common, &out), 0) << out;
    EXPECT_EQ(test::run_binary("--script " + failing + common, &out), 1);
    EXPECT_NE(out.find("failing.txt:2: expect-pref Cash 78: got 77"), std::string::npos) << out;
}

TEST(Binary, CheckDataPassesOnShippedDataAndNamesTheFaultInABrokenCopy) {
    std::string out;
    EXPECT_EQ(test::run_binary("--check-data --data " + test::Harness::shipped_data(), &out), 0)
        << out;
    test::TempDir dir;
    // The whole tree is copied, so the scene replaced below is the only difference from the data
    // that has just passed.
    std::filesystem::copy(test::Harness::shipped_data(), dir.path,
                          std::filesystem::copy_options::recursive);
    // Valid JSON with a string where layer needs an integer, so the check must look at field types
    // and not just parse. The message has to lead from the file to the object and then to the
    // field.
    dir.write("scenes/00_splash.json", R"({ "objects": [ { "name": "Root", "layer": "x" } ] })");
    EXPECT_EQ(test::run_binary("--check-data --data " + dir.path, &out), 1);
    EXPECT_NE(out.find("00_splash.json: /Root: layer: expected an integer"), std::string::npos)
        << out;
}

}  // namespace
}  // namespace ls
