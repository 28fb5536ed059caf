/*
 * Records missions, plays them back in a fresh world and checks that outcome, shots and bodies
 * come out the same. The recording side is driven by the autoplay bot or by scenario commands; the
 * playback side feeds the recorded input and frame times into World::step until ReplayPlayback is
 * done. The game keeps process-wide instances, so the recording world has to be destroyed before a
 * playback can start. Other tests cover which files the recorder keeps, the panels' button, an
 * encoding that does not depend on padding bytes, and the refusal of damaged or foreign files.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <regex>

#include "autoplay/autoplay.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_setup.h"
#include "kits/weapon_behavior.h"
#include "mission/Levels.h"
#include "options.h"
#include "platform/physics/collider.h"
#include "platform/world.h"
#include "replay/replay.h"
#include "replay/replay_watch.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {

// Readable failures: what was struck and where a body ended, not their bytes.
void PrintTo(const ReplayShot& s, std::ostream* os) {
    *os << "shot at frame " << s.frame << " on " << s.hit;
}
// GoogleTest finds PrintTo through the namespace of its argument, so both overloads have to stand
// in ls itself and not in the unnamed namespace below.
void PrintTo(const ReplayBody& b, std::ostream* os) {
    *os << b.path << " at (" << b.position.x << ", " << b.position.y << ", " << b.position.z << ")";
}

namespace {

namespace fs = std::filesystem;

// The store is in memory, so a world made from these options starts without saved progress and
// leaves none behind. Worlds that only play back pass an empty replays_dir.
Options game_options(const std::string& replays_dir) {
    Options o;
    o.headless = true;
    o.data_dir = LONGSHOT_TEST_DATA_DIR;
    o.prefs_path = ":memory:";
    o.replays_dir = replays_dir;
    return o;
}

// A directory is listed in no particular order. Sorting by name puts our replays in order of age,
// because their leading number is padded to a fixed width.
std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Binary mode keeps the bytes as they are, which the checksum cases need.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The bot plays the first four levels from a fresh store, into a replays folder that already
/// holds older replays of ours and files that are not ours.
struct RecordedMissions : ::testing::Test {
    static constexpr int kOlder = 25;
    // Static because the missions are played once for the whole suite. The tests share this folder
    // and must leave its replays subfolder as they found it.
    static inline test::TempDir* dir = nullptr;
    static inline std::vector<AttemptRecord> attempts;
    static constexpr int kMissions = 4;  // level 4 leaves the physics clock part-way in a step
    static inline std::vector<std::string> recorded;  // the bot's missions, oldest first

    static std::string replays() { return dir->file("replays"); }

    // Seeds the folder, plays, then collects the new files. The recorder has to be installed
    // before the first scene loads, so that the first mission is recorded too.
    static void SetUpTestSuite() {
        dir = new test::TempDir;
        fs::create_directories(replays());
        // The numbers 1 to 25 padded to 13 digits sort before the names of new recordings, so
        // these files are the oldest and the first to go.
        for (int i = 0; i < kOlder; ++i)
            dir->write(fmt::format("replays/mission-{:013d}-1-1.lsreplay", i + 1), "old\n");
        // Near misses of our naming: letters where digits belong, and a further extension behind
        // ours. The recorder has to leave them alone.
        for (const char* foreign : {"notes.txt", "mission-mine.lsreplay", "mission-1.lsreplay.bak"})
            dir->write(std::string("replays/") + foreign, "not the recorder's\n");
        auto world = make_world(game_options(replays()));
        install_replay_recorder(*world, game_options(replays()));
        ASSERT_TRUE(world->load_scene_now(0));
        AutoplayConfig config;
        config.stop_after_levels = kMissions;
        Autoplay bot(*world, config);
        ASSERT_EQ(bot.run(), 0) << bot.summary();
        attempts = bot.attempts();
        // Takes the names that fit our pattern but lack the run of zeros that marks the seeded
        // files. files_in sorts, so the list runs from oldest to newest and lines up with the
        // bot's attempts.
        for (const std::string& f : files_in(replays()))
            if (std::regex_match(f, std::regex("mission-[0-9-]+\\.lsreplay")) &&
                f.rfind("mission-00000", 0) != 0)
                recorded.push_back(dir->file("replays/" + f));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
};

TEST_F(RecordedMissions, EachMissionPlayedBackHeadlessEndsWithTheSameOutcomeShotsAndBodies) {
    // The loop indexes both lists with the same i, so their lengths have to agree first.
    ASSERT_EQ(recorded.size(), size_t(kMissions));
    ASSERT_EQ(attempts.size(), size_t(kMissions));
    for (size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(recorded[i]);
        Replay r = read_replay_file(recorded[i]);
        EXPECT_EQ(r.mode, 1);
        EXPECT_EQ(r.level, int(i) + 1);
        EXPECT_EQ(r.outcome, "won");
        // The bot counts its shots separately from the recorder, so this checks the recording
        // itself before it is used as the yardstick for the playback.
        EXPECT_EQ(int(r.shots.size()), attempts[i].shots);
        // With no bodies recorded, the comparison of bodies below would hold without proving
        // anything.
        ASSERT_FALSE(r.bodies.empty());
        // Later missions start after earlier ones: nothing of that history may leak into them.
        auto world = make_world(game_options(""));
        ReplayPlayback playback(*world, r);
        // The world may only be stepped after a successful start. Each step then uses the recorded
        // frame time, not a fixed one, because physics depends on how time was cut up.
        ASSERT_TRUE(playback.start());
        while (!playback.done()) world->step(playback.next_delta());
        EXPECT_EQ(playback.watch().outcome(), "won");
        EXPECT_EQ(playback.watch().shots(), r.shots);
        EXPECT_EQ(playback.watch().bodies(), r.bodies);
        EXPECT_TRUE(playback.differences().empty());
    }
}

TEST_F(RecordedMissions, TheCommandLinePlaysAReplayWithoutTouchingTheSavedProgress) {
    ASSERT_FALSE(recorded.empty());
    // Nothing creates this file beforehand, so finding it after the run would mean that playback
    // wrote to the player's store.
    std::string prefs = dir->file("untouched.db");
    std::string out;
    EXPECT_EQ(
        test::run_binary(
            "--headless --log /dev/null --prefs " + prefs + " --replay " + recorded.back(), &out),
        0)
        << out;
    // The last recording is the bot's final mission, so the level is kMissions and the shots are
    // those of its last attempt.
    EXPECT_TRUE(std::regex_search(
        out, std::regex(fmt::format("replay .*: mode 1 level {}, \\d+ frames: won, {} shots, \\d+ "
                                    "bodies \\(as recorded\\)",
                                    kMissions, attempts.back().shots))))
        << out;
    EXPECT_FALSE(fs::exists(prefs)) << "a watched replay saves nothing";
}

// 25 seeded files and 4 recorded ones make 29, so with 20 kept the 9 oldest have to go, among them
// number 1.
TEST_F(RecordedMissions, TheFolderKeepsTheNewestTwentyOfOursAndNothingElseIsTouched) {
    std::vector<std::string> names = files_in(replays());
    int ours = 0;
    for (const std::string& n : names)
        ours += std::regex_match(n, std::regex("mission-[0-9-]+\\.lsreplay"));
    EXPECT_EQ(ours, int(kKeptReplays));
    for (const std::string& f : recorded) EXPECT_TRUE(fs::exists(f)) << "the newest stay";
    EXPECT_FALSE(fs::exists(dir->file("replays/mission-0000000000001-1-1.lsreplay")));
    // Compares the content as well, so a foreign file that was emptied or rewritten would also be
    // noticed.
    for (const char* foreign : {"notes.txt", "mission-mine.lsreplay", "mission-1.lsreplay.bak"})
        EXPECT_EQ(slurp(dir->file(std::string("replays/") + foreign)), "not the recorder's\n");
}

// -- The panels' button -------------------------------------------------------------------------

TEST(WatchReplay, TheWinAndFailPanelsPlayTheMissionJustRecorded) {
    // The same mission with a single shot, once at an enemy and once at the sky, leads to the two
    // panels.
    const struct {
        const char* aim;
        const char* panel;
        const char* outcome;
    } cases[] = {{"enemy 0", "LevelComplete", "won"}, {"sky", "LevelFailed", "failed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        test::TempDir dir;
        auto world = make_world(game_options(dir.file("replays")));
        install_replay_recorder(*world, game_options(dir.file("replays")));
        // The progress has to be in the store before the gameplay scene loads, since that is when
        // the mission is picked from it.
        PrefsStore& p = world->prefs();
        p.set_int(progress_keys::FirstPlay, 1);
        p.set_int(progress_keys::Tutorial, 1);
        p.set_int(progress_keys::SceneNumber, 1);
        p.set_int(progress_keys::Level_Number, 4);
        p.set_int(progress_keys::RateUsDone, 1);  // no rate-us prompt over the panel
        ASSERT_TRUE(world->load_scene_now(scene_flow::kGameplay));
        std::vector<std::string> watched;
        // Takes the place of starting the game on a replay: it notes the file and reports success.
        ReplayWatch::launcher() = [&](const std::string& f) { return watched.push_back(f), true; };
        ScriptRunner r(*world);
        install_script_commands(r);
        // Plays the mission to its panel, checks that the panel's button is there, then clicks it.
        // The 2.5 seconds give the shot time to land and the panel time to open.
        r.load_text(
            fmt::format("seconds 1\naim {}\nfire\nseconds 2.5\nexpect-active "
                        "/Canvas/Dialogs/{}/WatchReplay yes\nclick "
                        "/Canvas/Dialogs/{}/WatchReplay\n",
                        c.aim, c.panel, c.panel));
        int rc = r.run();
        // The launcher is process-wide and refers to the local watched, so it is cleared before
        // the assertion below can leave the test early.
        ReplayWatch::launcher() = nullptr;
        ASSERT_EQ(rc, 0) << r.error();
        const std::string last = world->system<ReplayRecorder>()->last_file();
        // Exactly one launch, with the file just written.
        ASSERT_EQ(watched, std::vector<std::string>{last});
        Replay replay = read_replay_file(last);
        EXPECT_EQ(replay.outcome, c.outcome);
        EXPECT_EQ(replay.shots.size(), 1u);
        // The store counts modes from 0 and the replay from 1, so the saved 1 comes back as 2. The
        // level reads 4 on both sides here.
        EXPECT_EQ(replay.mode, 2);
        EXPECT_EQ(replay.level, 4);
    }
}

// -- Scenarios --------------------------------------------------------------------------------

/// The yaw and pitch that turn `aim` onto `target`. [degrees: right, up]
glm::vec2 turn_onto(const Transform& aim, const glm::vec3& target) {
    // Normalized because rise takes the arcsine of y, which is the elevation only for a vector of
    // length 1.
    glm::vec3 f = aim.forward(), d = glm::normalize(target - aim.position());
    // Measured from +Z towards +X, so (0, 0, 1) gives 0 and (1, 0, 0) gives 90, a turn to the
    // right.
    auto heading = [](const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); };
    auto rise = [](const glm::vec3& v) { return glm::degrees(std::asin(v.y)); };
    return {heading(d) - heading(f), rise(d) - rise(f)};
}

/// A recording world in the mission of saved `mode` and `level`, reached from the first scene as a
/// replay starts (its ads manager and sounds stay for the mission); null when a load failed.
std::unique_ptr<World> recording_mission(test::TempDir& dir, int mode, int level) {
    auto world = make_world(game_options(dir.file("replays")));
    install_replay_recorder(*world, game_options(dir.file("replays")));
    // The first scene is loaded before the progress is written and the mission opened; going
    // straight to the mission would leave out what that scene sets up, and a playback would start
    // from another state.
    if (!world->load_scene_now(scene_flow::kFirstScene)) return nullptr;
    PrefsStore& p = world->prefs();
    // First play and tutorial are marked as done so that the mission itself comes up, and the
    // rating prompt is marked as done so that it cannot cover the end panel.
    p.set_int(progress_keys::FirstPlay, 1);
    p.set_int(progress_keys::Tutorial, 1);
    p.set_int(progress_keys::SceneNumber, mode);
    p.set_int(progress_keys::Level_Number, level);
    p.set_int(progress_keys::RateUsDone, 1);
    if (!world->load_scene_now(scene_flow::kGameplay)) return nullptr;
    return world;
}

TEST(ScriptedReplay, AScenariosScopeZoomAndFirePlayBackToTheSameMission) {
    // Scoped at the closest zoom with breath held, turned onto the enemy and fired: the recording
    // has to carry the scope (its sway), the zoom and the shot for the replay to end the same.
    test::TempDir dir;
    // Level 2: no civilians in the line.
    auto world = recording_mission(dir, 0, 1);
    ASSERT_TRUE(world);
    // Each call makes a new runner, but scope, zoom and aim live in the world and carry on from
    // one script to the next. A failed script is reported without ending the test.
    auto run = [&](const std::string& text) {
        ScriptRunner r(*world);
        install_script_commands(r);
        r.load_text(text);
        EXPECT_EQ(r.run(), 0) << r.error();
    };
    // Zooming two steps in and one back puts changes in both directions into the recording. The
    // frames after it let the view take up the zoom before the aim is measured.
    run("seconds 1\nscope on\nzoom 2\nzoom -1\nframes 3\n");
    ASSERT_TRUE(Levels::Instance.get());
    // The middle of enemy 0's body (its origin is at its feet).
    Levels& levels = *Levels::Instance.get();
    WeaponBehavior& weapon = *levels.WeaponBehaviorComponent;
    ASSERT_FALSE(levels.EnemyArray.empty());
    SceneObject& enemy = *levels.EnemyArray[0];
    glm::vec3 at = enemy.transform().position() + glm::vec3(0, 1.1f, 0);
    // The collider's center is given in its own space, so it has to be transformed into the world.
    // Without a collider the point 1.1 above the feet is used.
    if (auto* body = enemy.get_component_in_children<Collider>())
        at = body->transform().transform_point(body->center);
    // Measured from the transform that the weapon aims with, or from the weapon itself if it has
    // none, and only after the scope commands, so the turn starts from where the aim stands now.
    glm::vec2 turn = turn_onto((weapon.aim ? *weapon.aim : weapon.object()).transform(), at);
    run(fmt::format("turn {} {} 1\nfire\nseconds 3\n", turn.x, turn.y));
    // A copy, because the recorder belongs to the world that is destroyed further down. An empty
    // name means that no replay was written, so the mission had not ended.
    const std::string last = world->system<ReplayRecorder>()->last_file();
    ASSERT_FALSE(last.empty()) << "the mission ended with a panel";
    Replay recorded = read_replay_file(last);
    // One shot is required before shots[0] is read in the next message.
    ASSERT_EQ(recorded.shots.size(), 1u);
    EXPECT_EQ(recorded.outcome, "won") << "the shot " << recorded.shots[0].hit;
    // Played back as the game does, in a world alone: the recording's would still hold the
    // process's single-instance handles (its game manager, its sounds).
    world.reset();

    // This world has no recorder installed, so playing a replay does not write another one.
    auto again = make_world(game_options(""));
    ReplayPlayback playback(*again, recorded);
    ASSERT_TRUE(playback.start());
    while (!playback.done()) again->step(playback.next_delta());
    EXPECT_EQ(playback.watch().outcome(), recorded.outcome);
    EXPECT_EQ(playback.watch().shots(), recorded.shots);
    EXPECT_EQ(playback.watch().bodies(), recorded.bodies);
    // Adds one failure for each difference, so the output lists them all and not just the first.
    for (const std::string& d : playback.differences()) ADD_FAILURE() << d;
}

// Here the runner finds the enemy itself. The replay can only repeat that turn if the command
// moves the aim through the input, because input is what the recording holds.
TEST(ScriptedReplay, TheAimCommandTurnsThroughTheRecordedInput) {
    // Aimed and fired by the scenario's own commands: the replay turns onto the enemy too, and
    // wins as the run did.
    test::TempDir dir;
    auto world = recording_mission(dir, 1, 4);
    ASSERT_TRUE(world);
    ScriptRunner r(*world);
    install_script_commands(r);
    r.load_text("seconds 1\naim enemy 0\nfire\nseconds 2.5\n");
    ASSERT_EQ(r.run(), 0) << r.error();
    const std::string last = world->system<ReplayRecorder>()->last_file();
    ASSERT_FALSE(last.empty()) << "the mission ended with a panel";
    Replay recorded = read_replay_file(last);
    ASSERT_EQ(recorded.outcome, "won");
    world.reset();

    auto again = make_world(game_options(""));
    ReplayPlayback playback(*again, recorded);
    ASSERT_TRUE(playback.start());
    while (!playback.done()) again->step(playback.next_delta());
    EXPECT_EQ(playback.watch().outcome(), "won");
    EXPECT_EQ(playback.watch().shots(), recorded.shots);
    for (const std::string& d : playback.differences()) ADD_FAILURE() << d;
}

// A fail has to play back just as faithfully as a win, both inside this process and through the
// command line.
TEST(ScriptedReplay, AMissedLastShotPlaysBackToTheSameFail) {
    test::TempDir dir;
    auto world = recording_mission(dir, 1, 4);
    ASSERT_TRUE(world);
    ScriptRunner r(*world);
    install_script_commands(r);
    // Turned up as far as the aim goes (through the input, as a replay turns it): a miss.
    r.load_text("seconds 1\nturn 0 60 1\nfire\nseconds 2.5\n");
    ASSERT_EQ(r.run(), 0) << r.error();
    const std::string last = world->system<ReplayRecorder>()->last_file();
    ASSERT_FALSE(last.empty()) << "the mission ended with a panel";
    Replay recorded = read_replay_file(last);
    ASSERT_EQ(recorded.outcome, "failed");
    {
        // While the recording's world stands, its game manager would judge the playback's end.
        auto beside = make_world(game_options(""));
        // start refuses while another world's game manager is alive. That is why the world is
        // reset below before the real playback.
        EXPECT_FALSE(ReplayPlayback(*beside, recorded).start());
    }
    world.reset();

    auto again = make_world(game_options(""));
    ReplayPlayback playback(*again, recorded);
    ASSERT_TRUE(playback.start());
    while (!playback.done()) again->step(playback.next_delta());
    for (const std::string& d : playback.differences()) ADD_FAILURE() << d;
    std::string out;
    // Exit status 0 means that the playback matched the recording, so a replay of a failed mission
    // still succeeds.
    EXPECT_EQ(test::run_binary("--headless --log /dev/null --replay " + last, &out), 0) << out;
    EXPECT_NE(out.find(": failed, 1 shots"), std::string::npos) << out;
}

// -- The file's input encoding ------------------------------------------------------------------

/// An input state made in memory that held `fill`: its members set, its padding as it was.
InputState state_over(unsigned char fill, void (*set)(InputState&)) {
    // Raw bytes with the alignment of InputState, so that the object can be built right on top of
    // them.
    alignas(InputState) unsigned char memory[sizeof(InputState)];
    std::memset(memory, fill, sizeof memory);
    // Built without parentheses or braces: the members take their defaults, but the object is not
    // zeroed first, so the padding keeps the fill.
    InputState* s = new (memory) InputState;
    set(*s);
    return *s;  // copied as bytes, padding included
}

TEST(ReplayText, TheSameInputIsWrittenTheSameWhateverTheMemoryHeldAndReadsBackAsItWas) {
    // One state left at its defaults and one with many kinds of members set. 1e-3f has no exact
    // binary form, so it reads back equal only if the text keeps every bit of the float.
    void (*const states[])(InputState&) = {
        [](InputState&) {},
        [](InputState& s) {
            s.c_pressed = true, s.pointer = {640.5f, -3}, s.released[2] = true;
            s.aim_delta = {-0.25f, 1e-3f}, s.wheel = -2, s.hold_breath = true;
            s.nav[int(NavKey::Press)] = true, s.last_kind = InputKind::Controller;
        },
    };
    for (auto set : states) {
        // The header fields need some value for the text to be read back; their content does not
        // matter here.
        Replay r;
        r.game_version = "1", r.mode = r.level = 1, r.level_hash = "0";
        r.random_state = "0", r.outcome = "won";
        // Two frames that are equal in each member but differ in their padding, 0x00 against 0xa5.
        // A writer that compared raw bytes would see two different frames and write two runs of 1
        // instead of one run of 2.
        r.frames = {{1.0f / 60, 0, state_over(0x00, set)}, {1.0f / 60, 0, state_over(0xa5, set)}};
        std::string zeroed = write_replay_text(r);
        EXPECT_NE(zeroed.find("\nframe 2 "), std::string::npos) << "one run of equal frames\n"
                                                                << zeroed;
        // With the 0xa5 frame first, it is the one whose state gets written for the run. The same
        // text shows that no padding byte reaches the file.
        std::swap(r.frames[0], r.frames[1]);
        EXPECT_EQ(write_replay_text(r), zeroed);
        Replay back = read_replay_text(zeroed, "t");
        // The run of 2 is opened up again into two separate frames on reading.
        ASSERT_EQ(back.frames.size(), 2u);
        EXPECT_EQ(write_replay_text(back), zeroed);
        InputState want{};
        set(want);
        EXPECT_EQ(back.frames[1].input.aim_delta, want.aim_delta);
        EXPECT_EQ(back.frames[1].input.last_kind, want.last_kind);
    }
}

// -- Refusals ------------------------------------------------------------------------------------

uint64_t fnv1a(const std::string& s) {
    // Has to give the same value as the checksum in the replay file, start value included. If the
    // two drift apart, the resealed files fail on their checksum and not on the fault that each of
    // them is meant to show.
    uint64_t h = 1469598103934665603ull;
    // Read as unsigned char so that a byte from 0x80 up is not widened as a negative number. The
    // product wraps at 64 bits, which is well defined for unsigned values.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

/// `text` with `from` replaced by `to` and its checksum made right again: a well-formed file
/// with other content.
std::string resealed(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    // Reports an edit that found nothing to replace; the file would otherwise stay valid and the
    // case would fail for an unclear reason. Only the first match is replaced.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    // Cuts off the old closing line. The search runs from the back because "end " could also occur
    // earlier, and the checksum covers everything before that line.
    text.resize(text.rfind("end "));
    return text + fmt::format("end {:016x}\n", fnv1a(text));
}

TEST_F(RecordedMissions, DamagedAndForeignReplaysAreRefusedNamingTheFileAndWhatIsWrong) {
    ASSERT_FALSE(recorded.empty());
    std::string good = slurp(recorded.front());
    Replay r = read_replay_text(good, "good");
    // The whole first frame line without its newlines, so that it can be found and swapped as one
    // piece.
    std::string first_frame = good.substr(good.find("\nframe ") + 1);
    first_frame.resize(first_frame.find('\n'));
    std::string flipped = good;
    // "\nshot " is 6 characters, so this is the first digit of the frame number. Flipping the
    // lowest bit of an ASCII digit gives another digit, 4 to 5 or 9 to 8, so the line still reads
    // well and just the checksum tells.
    flipped[good.find("\nshot ") + 6] ^= 1;  // another digit in the frame of a shot
    std::string hash = r.level_hash;
    const std::string kHeader = fmt::format("LSREPLAY {} ", Replay::kFormat);
    // The first frame with byte `at` of its input state set to `hex`.
    auto frame_with_byte = [&](size_t at, const char* hex) {
        std::string f = first_frame;
        // The state is the last field of the line, two hex digits to a byte: byte 42 starts 84
        // characters into it.
        f.replace(f.rfind(' ') + 1 + 2 * at, 2, hex);
        return f;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    };
    // The first three are damaged without a new checksum. The edits made through resealed carry a
    // correct one, so the reader gets past it and has to find the fault itself. The huge frame
    // count has to be refused as a number, before anyone makes room for that many frames.
    const Case cases[] = {
        {"a changed byte", flipped, "checksum does not match"},
        {"a file cut short", good.substr(0, good.size() / 2), "cut short"},
        {"no end of line at all", good.substr(0, good.size() - 1), "cut short"},
        {"not a replay", "hello\n", "not a replay file"},
        {"another format", resealed(good, kHeader, "LSREPLAY 7 "), "replay format 7"},
        {"the raw-bytes format before", resealed(good, kHeader, "LSREPLAY 1 "),
         "replay format 1, this game reads format 2 (recorded by an older game)"},
        {"a switch neither on nor off", resealed(good, first_frame, frame_with_byte(0, "02")),
         "neither on nor off"},
        {"an unknown device", resealed(good, first_frame, frame_with_byte(42, "07")),
         "unknown kind of device"},
        {"another input layout", resealed(good, "\ninput ", "\ninput 1"), "bytes of input"},
        {"a hostile frame count", resealed(good, first_frame, "frame 999999999999 0x1p-6 2 00"),
         "not a whole number from 1 to"},
        {"a state of the wrong size", resealed(good, first_frame, "frame 1 0x1p-6 2 00ff"),
         "hex digits"},
        {"an unknown line", resealed(good, "\nseed ", "\nsneed "), "unknown line 'sneed'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only ReplayError is caught; an exception of another type ends the test as a failure.
        try {
            read_replay_text(c.text, "bad.lsreplay");
            ADD_FAILURE() << "accepted";
        } catch (const ReplayError& e) {
            // The message has to open with the file's name and a line number.
            EXPECT_TRUE(std::regex_search(e.what(), std::regex("^bad\\.lsreplay:\\d+: ")))
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    // Well formed, but of another game or other level data: refused before anything is played.
    const std::pair<std::string, std::string> foreign[] = {
        {resealed(good, kHeader + r.game_version, kHeader + "9.9.9"),
         "recorded by version 9.9.9 of the game, this is version " + r.game_version},
        {resealed(good, hash, "00000000deadbeef"), "recorded on other level data"},
        {flipped, "checksum does not match"},
    };
    for (const auto& [text, why] : foreign) {
        // Written next to the replays folder and not into it, so the files that the other tests
        // count stay the same.
        std::string file = dir->write("foreign.lsreplay", text);
        std::string out;
        EXPECT_EQ(test::run_binary("--headless --log /dev/null --replay " + file, &out), 2) << out;
        EXPECT_NE(out.find("longshot: replay refused: " + file), std::string::npos) << out;
        EXPECT_NE(out.find(why), std::string::npos) << out;
        // The summary line of a finished playback contains "frames:", so its absence shows that
        // the refusal came first.
        EXPECT_EQ(out.find("frames:"), std::string::npos) << "nothing was played: " << out;
    }
}

}  // namespace
}  // namespace ls
