// The shipped front-end scenes played through their widgets, as the scenario runner clicks them.
#include <filesystem>
#include <fstream>

#include "audio/SoundsManager.h"
#include "frontend_fixture.h"
#include "game_setup.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "script_runner.h"

namespace ls {
namespace {

// Plays scripts on the shipped scenes. run() builds a new runner on the same world each time, so a
// script carries on from wherever the test's earlier scripts and calls left the game.
struct SceneFlow : test::FrontendTest {
    /// Runs scenario lines on the shipped scenes; fails the test with the runner's message.
    void run(const std::string& script) {
        ScriptRunner r(h.world());
        install_script_commands(r);
        r.load_text(script, "flow");
        // A failed ASSERT_EQ returns from run() and not from the test, so the checks that a test
        // makes after the script still execute.
        ASSERT_EQ(r.run(), 0) << r.error();
    }
    void start_at(int index) { h.load_scene(index); }
};

TEST_F(SceneFlow, FreshInstallFromTheSplashToTheMainMenu) {
    prefs().set_int("Demo", 1);  // the demo is the mission's; here the splash shows
    start_at(0);
    // The splash is still up after 2.9 s and must give way within another 0.2 s. The frame after
    // the change lets the menu scene start before its panels are checked.
    run(R"(
frames 1
expect-active /ActualGame yes
expect-active /DemoGame no
seconds 2.9
expect-scene 00_Splash
until-scene 02_MainMenu 0.2
frames 1
expect-active /Canvas/SafeArea/PrivacyPanel yes
expect-active /Canvas/SafeArea/Menu no
expect-active /Canvas/SafeArea/ConsentPanel yes
expect-active /Canvas/SafeArea/ExperiencePanel yes
expect-pref Consent 1
expect-pref FirstTime 1
)");
}

TEST_F(SceneFlow, TheFirstRunPanelsAreAnsweredTopFirstAndLeadToPlay) {
    start_at(1);
    // Consent, experience and privacy are answered in that order, and the menu is expected back
    // only after the last of them.
    run(R"(
frames 1
click /Canvas/SafeArea/ConsentPanel/Accept
expect-pref ConsentSet 1
click /Canvas/SafeArea/ExperiencePanel/Agree
click /Canvas/SafeArea/PrivacyPanel/Accept
expect-pref Privacy 1
expect-active /Canvas/SafeArea/Menu yes
click /Canvas/SafeArea/Menu/Play
expect-scene 03_ModeSelection
)");
}

TEST_F(SceneFlow, TheMainMenusPanelsOpenAndCloseThroughTheirButtons) {
    // These values are stored before the load so that the menu's own buttons can be clicked from
    // the first frame, without first-run questions to answer.
    prefs().set_int("Privacy", 1);
    prefs().set_int("Consent", 1);
    prefs().set_int("ConsentSet", 0);
    start_at(1);
    // Reading the policy also closes its panel, so the script goes on to the menu buttons without
    // clicking Accept.
    run(R"(
frames 1
click /Canvas/SafeArea/Menu/Privacy
expect-active /Canvas/SafeArea/PrivacyPanel yes
click /Canvas/SafeArea/PrivacyPanel/ReadPolicy
expect-url https://longshot.example.org/privacy
expect-active /Canvas/SafeArea/Menu yes
click /Canvas/SafeArea/Menu/RateUs
expect-url https://longshot.example.org/store
click /Canvas/SafeArea/Menu/Exit
expect-active /Canvas/SafeArea/ExitPanel yes
expect-active /Canvas/SafeArea/Menu no
click /Canvas/SafeArea/ExitPanel/No
expect-active /Canvas/SafeArea/Menu yes
click /Canvas/SafeArea/Menu/Exit
click /Canvas/SafeArea/ExitPanel/Yes
)");
    EXPECT_TRUE(h.world().device().quit_requested());
}

TEST_F(SceneFlow, ModeSelectionPicksAModeAndGoesOnOrBack) {
    start_at(2);
    // The mode buttons are named from 1 but stored from 0, so Mode3 gives a SceneNumber of 2.
    run(R"(
frames 1
click /Canvas/SafeArea/Modes/Mode3
expect-pref SceneNumber 2
expect-active /Canvas/SafeArea/Modes/Mode3/Marker yes
click /Canvas/SafeArea/Modes/Mode2
expect-pref SceneNumber 1
expect-active /Canvas/SafeArea/Modes/Mode3/Marker no
click /Canvas/SafeArea/Play
expect-scene 04_CharacterStore
)");
    start_at(2);
    run("frames 1\nclick /Canvas/SafeArea/Back\nexpect-scene 02_MainMenu\n");
}

TEST_F(SceneFlow, TheStoresLoadingReachesTheLevelSelectionInSevenSeconds) {
    start_at(3);
    // The +1 is relative: it leads from scene index 3 to index 4. The two scene checks bracket the
    // change, which has not happened at 6.9 s and is done by 7.1 s.
    run(R"(
frames 1
loading +1 5
seconds 6.9
expect-scene 04_CharacterStore
seconds 0.2
expect-scene 02-selection
)");
}

TEST_F(SceneFlow, LevelSelectionOpensTheModesLevelsAndStartsThePickedOne) {
    // Mode index 1 makes the screen open Mode2 and not Mode1. With the levels_1_1 entry Level2 can
    // be picked while Level3 keeps its lock. Level_Number counts from 1, unlike SceneNumber, so
    // picking Level2 stores 2.
    prefs().set_int("SceneNumber", 1);
    prefs().set_int("levels_1_1", 1);
    start_at(4);
    run(R"(
frames 1
expect-active /Canvas/SafeArea/Panel/Levels/Mode2 yes
expect-active /Canvas/SafeArea/Panel/Levels/Mode1 no
expect-active /Canvas/SafeArea/Panel/Levels/Mode2/Level3/Lock yes
click /Canvas/SafeArea/Panel/Levels/Mode2/Level2
expect-pref Level_Number 2
expect-active /Canvas/SafeArea/Panel/Levels/Mode2/Level2/Marker yes
click /Canvas/SafeArea/Briefing/Play
expect-active /Loading/Overlay yes
seconds 3.9
expect-scene 02-selection
seconds 0.2
expect-scene 03-gameplay
)");
}

TEST_F(SceneFlow, HoldingTheBackKeyWalksBackToTheMainMenusExitConfirmation) {
    prefs().set_int("Privacy", 1);
    prefs().set_int("Consent", 1);
    prefs().set_int("ConsentSet", 1);
    start_at(4);
    // The key goes down once and is released at the very end. Each screen therefore reacts to the
    // held key as it comes up, and one press crosses two scene changes before it opens the exit
    // panel.
    run(R"(
frames 1
key back down
frames 1
expect-scene 03_ModeSelection
frames 1
expect-scene 02_MainMenu
frames 2
expect-active /Canvas/SafeArea/ExitPanel yes
key back up
)");
}

TEST_F(SceneFlow, CheckDataReportsAContainerThatDoesNotMatchTheButtonSlots) {
    namespace fs = std::filesystem;
    // The test damages a scene file, so it works on a copy in its own directory and leaves the
    // shipped data alone.
    fs::copy(test::Harness::shipped_data(), dir.path + "/data", fs::copy_options::recursive);
    std::string scene = dir.path + "/data/scenes/04_level_selection.json";
    std::ifstream in(scene);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Drop the ninth button of the second mode (one line of the file).
    auto mode2 = text.find("\"name\": \"Mode2\", \"active\": false, \"components\"");
    // rfind goes back from the name to the line break before it, and the erase runs from there up
    // to the next line break, so one whole line goes and its neighbours stay separate. Starting
    // the search at mode2 keeps it from matching a Level9 earlier in the file.
    auto ninth = text.rfind('\n', text.find("\"name\": \"Level9\"", mode2));
    ASSERT_NE(ninth, std::string::npos);
    text.erase(ninth, text.find('\n', ninth + 1) - ninth);
    std::ofstream(scene) << text;
    std::string out;
    // The data check must fail with exit code 1 and name the container by its index, 1 for the
    // second mode, together with both counts.
    EXPECT_EQ(test::run_binary("--check-data --data " + dir.path + "/data", &out), 1) << out;
    EXPECT_NE(out.find("LevelBtnsContainer[1] (/Canvas/SafeArea/Panel/Levels/Mode2) holds 9 level "
                       "buttons but levelButton has 10 slots"),
              std::string::npos)
        << out;
}

TEST_F(SceneFlow, TheSettingsPanelOfTheFirstSceneServesTheMainMenu) {
    prefs().set_int("Demo", 1);
    prefs().set_int("Privacy", 1);
    prefs().set_int("Consent", 1);
    prefs().set_int("ConsentSet", 1);
    // Starts at the first scene and not at the menu, because the SoundManager object with the
    // settings panel comes from there and is carried over into the menu scene.
    start_at(0);
    // Switching vibration off and on again gives one vibration in all, not one for each toggle.
    run(R"(
until-scene 02_MainMenu 4
frames 1
click /Canvas/SafeArea/Menu/Settings
expect-active /SoundManager/Settings yes
expect-active /Canvas/SafeArea/Menu no
toggle /SoundManager/Settings/Music off
expect-pref Music 0
toggle /SoundManager/Settings/Vibration off
toggle /SoundManager/Settings/Vibration on
expect-vibrations 1
slide /SoundManager/Settings/MusicLevel -30
click /SoundManager/Settings/Ok
expect-active /SoundManager/Settings no
expect-active /Canvas/SafeArea/Menu yes
)");
    // The level is stored and reaches the mixer although the music switch is off: the switch
    // pauses the track, while the slider sets the volume it will have later.
    EXPECT_EQ(prefs().get_float("G_Music"), -30);
    auto& menu_music = h.get<AudioSource>("/SoundManager/Music/MainMenu");
    EXPECT_TRUE(menu_music.is_paused());
    float db = 0;
    h.world().assets().find_as<AudioMixer>("MainMixer")->get_float("Music", db);
    EXPECT_FLOAT_EQ(db, -30);
}

TEST_F(SceneFlow, TheMenuTrackPlaysInTheMenuAndTheGameplayTrackReplacesIt) {
    prefs().set_int("Demo", 1);
    start_at(0);
    run("until-scene 02_MainMenu 4\nframes 1\n");
    auto& menu_music = h.get<AudioSource>("/SoundManager/Music/MainMenu");
    auto& game_music = h.get<AudioSource>("/SoundManager/Music/GamePlay");
    EXPECT_TRUE(menu_music.is_playing());
    // Both references point into the SoundManager object, which outlives this load, so they can
    // still be used after the scene change.
    h.world().load_scene(5);
    h.step();
    EXPECT_FALSE(menu_music.is_playing());
    EXPECT_EQ(SoundsManager::instance->MusicSource.get(), &game_music);
}

TEST_F(SceneFlow, TheFirstRunScenariosPassInTheHeadlessGame) {
    // By pointer, and by controller alone (no click from the splash to the mission, or to a
    // contract).
    for (const char* name :
         {"/first_run.txt", "/controller_only.txt", "/contracts_by_controller.txt"}) {
        std::string scenario = std::string(LONGSHOT_FRONTEND_SCENARIOS) + name;
        std::string out;
        // Each scenario runs in a process of its own with preferences held in memory, so it starts
        // as a first run and leaves nothing behind for the next one.
        EXPECT_EQ(test::run_binary("--headless --prefs :memory: --script " + scenario, &out), 0)
            << name << "\n"
            << out;
    }
}

TEST_F(SceneFlow, TheKeyboardAloneTakesTheControllersRouteToTheMission) {
    // The controller's route with each button swapped for its key: arrows, Enter, Escape.
    std::string text =
        test::read_text(std::string(LONGSHOT_FRONTEND_SCENARIOS) + "/controller_only.txt");
    // Without this check an unreadable file would give an empty scenario, which has no step that
    // could fail.
    ASSERT_FALSE(text.empty());
    const std::pair<std::string, std::string> keys[] = {
        {"pad a\n", "key enter tap\n"},   {"pad b\n", "key back tap\n"},
        {"pad up\n", "key up tap\n"},     {"pad down\n", "key down tap\n"},
        {"pad left\n", "key left tap\n"}, {"pad right\n", "key right tap\n"}};
    // Each pattern includes its line break, so a longer button name that begins with the same
    // letters is not matched. No replacement contains its own pattern, so searching again from the
    // same place ends.
    for (const auto& [pad, key] : keys)
        for (size_t at = text.find(pad); at != std::string::npos; at = text.find(pad, at))
            text.replace(at, pad.size(), key);
    // A button without a pair in the table would leave its line in place, and the run would no
    // longer be by keyboard alone.
    ASSERT_EQ(text.find("\npad "), std::string::npos);
    std::string scenario = dir.write("keyboard_only.txt", text);
    std::string out;
    EXPECT_EQ(test::run_binary("--headless --prefs :memory: --script " + scenario, &out), 0) << out;
}

}  // namespace
}  // namespace ls
