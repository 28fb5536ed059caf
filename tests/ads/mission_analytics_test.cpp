// A completed mission's analytics file, through the real binary and the shipped scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/codecs.h"
#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

// The path starts from the shipped data even when a test plays on a modified copy, because the
// scenarios lie outside the data folder.
std::string scenario(const std::string& name) {
    return test::Harness::shipped_data() + "/../tests/mission/scenarios/" + name + ".txt";
}

/// (event name, key, value) of every line of an analytics file.
std::vector<std::array<std::string, 3>> read_events(const std::string& path) {
    // An event with several parameters gives one entry for each, and one without parameters gives
    // none. A file that cannot be opened yields an empty list, which the callers' own checks then
    // catch.
    std::vector<std::array<std::string, 3>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        Json j = Json::parse(line);
        for (auto& [k, v] : j["params"].items())
            out.push_back({j["name"], k, v.get<std::string>()});
    }
    return out;
}

// The two runs are separate processes that share the preferences file: the first picks the level,
// and the second starts directly in scene 5 and plays it. The events are read into memory before
// the temporary folder goes away.
std::vector<std::array<std::string, 3>> play_level_index_3(const std::string& data) {
    test::TempDir dir;
    std::string common = "--headless --data " + data + " --prefs " + dir.file("prefs.db") +
                         " --log " + dir.file("log") + " --analytics " + dir.file("events.jsonl");
    std::string out;
    EXPECT_EQ(test::run_binary(common + " --script " + scenario("pick_mode1_level4"), &out), 0)
        << out;
    // Hit the level's one enemy and wait for the completion sequence's last step.
    std::string play = dir.write("play.txt", "frames 1\nseconds 1\naim enemy 0\nfire\nseconds 3\n");
    EXPECT_EQ(test::run_binary(common + " --scene 5 --script " + play, &out), 0) << out;
    return read_events(dir.file("events.jsonl"));
}

TEST(MissionAnalytics, ACompletedMissionReportsStartCompletionThenTheInterstitial) {
    auto events = play_level_index_3(test::Harness::shipped_data());
    std::array<std::string, 3> start{"GamePlay", "GamePlayStartWithLevel", "=3"};
    std::array<std::string, 3> done{"GamePlay", "LevelCompleted", "=4"};  // the next level
    auto s = std::find(events.begin(), events.end(), start);
    auto d = std::find(events.begin(), events.end(), done);
    ASSERT_NE(s, events.end());
    ASSERT_NE(d, events.end());
    EXPECT_LT(s, d);
    // Guards the reads below, since the completion could be the last entry.
    ASSERT_NE(d + 1, events.end());
    EXPECT_EQ((*(d + 1))[0], "GamePlay");
    EXPECT_EQ((*(d + 1))[1], "Interstitial");
}

TEST(MissionAnalytics, WithoutAnAdServiceNoInterstitialEventIsReported) {
    // Works on a copy, so the shipped scenes stay untouched.
    test::TempDir copy;
    std::filesystem::copy(test::Harness::shipped_data(), copy.path,
                          std::filesystem::copy_options::recursive);
    // The gameplay scene needs the edit too, because the second run starts there without passing
    // the splash scene.
    for (const char* scene : {"/scenes/00_splash.json", "/scenes/05_gameplay.json"}) {
        std::string path = copy.path + scene;
        Json doc = Json::parse(std::ifstream(path));
        auto& objects = doc["objects"];
        // No increment in the loop header: erase() already returns the next element, and stepping
        // again would skip one.
        for (auto it = objects.begin(); it != objects.end();)
            it = it->value("name", "") == "AdService" ? objects.erase(it) : it + 1;
        std::ofstream(path) << doc.dump(1);
    }
    auto events = play_level_index_3(copy.path);
    std::array<std::string, 3> done{"GamePlay", "LevelCompleted", "=4"};  // the next level
    // Proves that the mission was completed; otherwise a run that failed early would also contain
    // no interstitial and pass.
    EXPECT_NE(std::find(events.begin(), events.end(), done), events.end());
    for (auto& e : events) EXPECT_NE(e[1], "Interstitial") << e[0] << " " << e[2];
}

}  // namespace
}  // namespace ls
