/*
 * Checks how SoundsManager turns stored switches, toggles, sliders, cues and scene changes into
 * playing sources, mixer levels and stored values, and how DontDestroy keeps one music source
 * across scenes. Scenes are assembled as JSON text from small helper functions and loaded under a
 * chosen scene index, since the index decides which track is used. Stored values have to be set
 * before the scene that contains the manager is loaded, because it reads them as it starts. Both
 * components publish a static instance that outlives scene loads, so a test may load an empty
 * scene and still find the manager's sources under /Sounds.
 */
#include "audio/SoundsManager.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "../frontend/frontend_fixture.h"
#include "audio/DontDestroy.h"
#include "frontend/MainMenuController.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui_slider.h"
#include "platform/ui_toggle.h"

namespace ls {
namespace {

// Only a fragment of a JSON object: the scene builders place it in front of "objects". It is
// passed to fmt as an argument, not as the format string, so its braces are single. Music is
// authored at -6 dB, a level several tests rely on when nothing is stored.
constexpr const char* kAssets = R"(
    "assets": [
      { "type": "AudioMixer", "name": "TestMixer", "fields": { "groups": [
          { "name": "Master" },
          { "name": "Music", "parent": "Master", "volume": -6, "exposed": "Music" },
          { "name": "Effects", "parent": "Master", "volume": 0, "exposed": "BG_Sound" } ] } },
      { "type": "AudioClip", "name": "test_tone", "fields": { "kind": "Tone", "duration": 2 } },
      { "type": "AudioClip", "name": "test_tune", "fields": { "kind": "Tone", "duration": 5 } } ])";

std::string source(const char* name, const char* group, const char* clip = "test_tone") {
    // The doubled braces come out as single ones. The arguments run name, clip, group, which is
    // not the order of the function's parameters.
    return fmt::format(
        R"({{ "name": "{}", "components": [ {{ "type": "AudioSource", "fields": {{
            "clip": "{}", "output": "TestMixer/{}" }} }} ] }})",
        name, clip, group);
}

std::string toggle(const char* name, const char* handler, bool on) {
    // The handler path is absolute, so the switch works only in a scene whose root is called
    // Sounds and holds the manager.
    return fmt::format(R"({{ "name": "{}", "components": [ {{ "type": "AnchoredRect" }},
        {{ "type": "Toggle", "fields": {{ "isOn": {}, "onValueChanged": [
            {{ "call": "/Sounds#SoundsManager.{}" }} ] }} }} ] }})",
                       name, on ? "true" : "false", handler);
}

std::string slider(const char* name, const char* handler) {
    // The authored value is 0 while the mixer's Music group starts at -6, so slider and mixer
    // agree only once a level has been stored or the slider moved. The lower end, -80, is where
    // stored levels are clamped.
    return fmt::format(R"({{ "name": "{}", "components": [ {{ "type": "AnchoredRect" }},
        {{ "type": "Slider", "fields": {{ "minValue": -80, "maxValue": 0, "value": 0,
            "onValueChanged": [ {{ "call": "/Sounds#SoundsManager.{}" }} ] }} }} ] }})",
                       name, handler);
}

/// A sound manager with every source, toggle and slider; toggles authored `toggles_on`.
std::string manager_scene(bool toggles_on = true) {
    // The placeholders are filled by position: the assets, eight sources, then three toggles and
    // two sliders inside Settings. Adding a child means adding a placeholder and its argument at
    // the same place. Settings starts inactive, so the manager has to reach its toggles and
    // sliders while they are hidden.
    return fmt::format(
        R"({{ {}, "objects": [ {{ "name": "Sounds", "components": [
        {{ "type": "SoundsManager", "fields": {{
            "MainMenuMusic": "Menu#AudioSource", "GamePlayMusic": "Game#AudioSource",
            "MusicSource": "Menu#AudioSource",
            "ButtonSound": "Click#AudioSource", "PlayButtonSound": "Play#AudioSource",
            "N_P_ButtonSound": "NextPrevious#AudioSource",
            "LevelComplete_DS": "Complete#AudioSource", "LevelFail_DS": "Fail#AudioSource",
            "PickupSound": "Pickup#AudioSource", "Settings": "Settings",
            "MusicToggle": "Settings/Music#Toggle", "SoundToggle": "Settings/Sound#Toggle",
            "VibrationToggle": "Settings/Vibration#Toggle",
            "SoundsSlider": "Settings/SoundsLevel#Slider", "MusicSlider": "Settings/MusicLevel#Slider",
            "Audio_Mixer": "TestMixer" }} }} ],
        "children": [ {}, {}, {}, {}, {}, {}, {}, {},
          {{ "name": "Settings", "active": false, "children": [ {}, {}, {}, {}, {} ] }} ] }} ] }})",
        kAssets, source("Menu", "Music", "test_tune"), source("Game", "Music", "test_tune"),
        source("Click", "Effects"), source("Play", "Effects"), source("NextPrevious", "Effects"),
        source("Complete", "Effects"), source("Fail", "Effects"), source("Pickup", "Effects"),
        toggle("Music", "MusicController", toggles_on),
        toggle("Sound", "SoundController", toggles_on),
        toggle("Vibration", "VibrationController", toggles_on),
        slider("SoundsLevel", "SetSoundsLevel"), slider("MusicLevel", "SetMusicLevel"));
}

struct Sounds : test::FrontendTest {
    // Loads the scene and steps one frame, so the manager has started by the time its reference is
    // returned. Values a test wants to be read at start must be stored before this call.
    SoundsManager& enter(int index = 1, bool toggles_on = true) {
        load_as(index, manager_scene(toggles_on));
        h.step();
        return sounds();
    }
    // Goes through the static instance, not a path, so it yields the live manager after further
    // scenes have been loaded too.
    SoundsManager& sounds() { return *SoundsManager::instance; }
    AudioSource& src(const std::string& name) { return h.get<AudioSource>("/Sounds/" + name); }
    Toggle& toggle(const std::string& name) { return h.get<Toggle>("/Sounds/Settings/" + name); }
    float listener() { return audio_listener().volume(); }
};

TEST_F(Sounds, TheFirstRunStoresEverySwitchOnAndPlaysTheMenuMusic) {
    // The toggles are authored off on purpose: finding them on afterwards shows that the first run
    // set them, not the scene.
    auto& s = enter(1, false);
    for (const char* key : {"Music", "Sound", "Vibration", "FirstTime"})
        EXPECT_EQ(prefs().get_int(key), 1) << key;
    EXPECT_EQ(s.MusicSource.get(), &src("Menu"));
    EXPECT_TRUE(src("Menu").is_playing());
    // Being exempt from the listener's volume lets the music go on when the Sound switch, which
    // works by setting that volume to 0, is off.
    EXPECT_TRUE(src("Menu").ignore_listener_volume);
    EXPECT_TRUE(src("Menu").ignore_listener_pause);
    for (const char* t : {"Music", "Sound", "Vibration"}) EXPECT_TRUE(toggle(t).is_on) << t;
    EXPECT_FLOAT_EQ(listener(), 1);
}

TEST_F(Sounds, StoredSwitchesAreAppliedAndOddValuesLeftAlone) {
    // Marks the first run as done; without it the manager would store every switch as 1 and the
    // values below would be lost.
    prefs().set_int("FirstTime", 1);
    prefs().set_int("Music", 0);
    prefs().set_int("Sound", 0);
    // 7 is neither on nor off. The toggle keeps its authored state and the stored number is not
    // tidied up to 0 or 1.
    prefs().set_int("Vibration", 7);
    enter(1, true);
    EXPECT_FALSE(src("Menu").is_playing());
    EXPECT_FALSE(toggle("Music").is_on);
    EXPECT_FALSE(toggle("Sound").is_on);
    EXPECT_FLOAT_EQ(listener(), 0);
    EXPECT_TRUE(toggle("Vibration").is_on) << "as authored";
    EXPECT_EQ(prefs().get_int("Vibration"), 7);
    EXPECT_EQ(prefs().get_int("Music"), 0);

    prefs().set_int("Music", 2);
    enter(1, false);
    EXPECT_FALSE(src("Menu").is_playing()) << "neither started";
    EXPECT_FALSE(toggle("Music").is_on);
}

TEST_F(Sounds, TheMusicRuleNeverStartsMusicThatIsStoredOff) {
    enum Start { Stopped, Playing };
    struct Case {
        int music;
        bool is_play;
        Start start;
        bool playing_after;
    };
    prefs().set_int("FirstTime", 1);
    auto& s = enter();
    // With 1 stored, the music follows the argument. With 0 it ends up silent whatever is asked.
    // With 2 a request to play changes nothing, so a stopped track stays stopped and a playing one
    // goes on, while a request to stop is still obeyed.
    for (Case c : {Case{1, true, Stopped, true}, Case{1, false, Playing, false},
                   Case{0, true, Stopped, false}, Case{0, true, Playing, false},
                   Case{0, false, Playing, false}, Case{2, true, Stopped, false},
                   Case{2, true, Playing, true}, Case{2, false, Playing, false}}) {
        SCOPED_TRACE(fmt::format("Music {} IsPlay {} from {}", c.music, c.is_play,
                                 c.start == Playing ? "playing" : "stopped"));
        prefs().set_int("Music", c.music);
        // Stopping first gives each case a known start, whatever the one before left behind.
        src("Menu").stop();
        if (c.start == Playing) src("Menu").play();
        s.OnMusicSource(c.is_play);
        EXPECT_EQ(src("Menu").is_playing(), c.playing_after);
    }
}

TEST_F(Sounds, CuesPlayTheirSourcesAndTheOutcomesPauseTheMusic) {
    auto& s = enter();
    struct Case {
        SoundsLocation cue;
        const char* source;
    };
    for (Case c :
         {Case{SoundsLocation::pickup, "Pickup"}, Case{SoundsLocation::ButtonSound, "Click"},
          Case{SoundsLocation::PlayBtnSoun, "Play"},
          Case{SoundsLocation::N_P_BtnSoun, "NextPrevious"}}) {
        SCOPED_TRACE(c.source);
        // The play count is compared instead of is_playing, so that a source still sounding from
        // earlier could not pass for a new start.
        uint64_t before = src(c.source).play_count();
        s.Play_Sound(c.cue);
        EXPECT_EQ(src(c.source).play_count(), before + 1);
    }
    // From here the cues alternate between pausing and resuming: LevelComplete, LevelFail and
    // Pause hold the music, and Resume, GamePlayMusic and MainMenu bring it back. Each check
    // therefore depends on the state the previous cue left.
    s.Play_Sound(SoundsLocation::LevelComplete);
    EXPECT_TRUE(src("Complete").is_playing());
    EXPECT_TRUE(src("Menu").is_paused());
    s.Play_Sound(SoundsLocation::Resume);
    EXPECT_TRUE(src("Menu").is_playing());
    s.Play_Sound(SoundsLocation::LevelFail);
    EXPECT_TRUE(src("Fail").is_playing());
    EXPECT_TRUE(src("Menu").is_paused());
    s.Play_Sound(SoundsLocation::GamePlayMusic);
    EXPECT_TRUE(src("Menu").is_playing());
    s.Play_Sound(SoundsLocation::Pause);
    EXPECT_TRUE(src("Menu").is_paused());
    s.Play_Sound(SoundsLocation::MainMenu);
    EXPECT_TRUE(src("Menu").is_playing());

    // Numbers that match no cue, 10 and -1, must neither play the click nor disturb the running
    // music.
    uint64_t clicks = src("Click").play_count();
    s.Play_Sound(static_cast<SoundsLocation>(10));
    s.PlaySoundByNumber(-1);
    EXPECT_EQ(src("Click").play_count(), clicks);
    EXPECT_TRUE(src("Menu").is_playing());
}

TEST_F(Sounds, WithSoundOffClicksAreSilentWhileTheMusicPlays) {
    prefs().set_int("FirstTime", 1);
    prefs().set_int("Music", 1);
    prefs().set_int("Sound", 0);
    auto& s = enter();
    s.Play_Sound(SoundsLocation::ButtonSound);
    // The source does run; it is the listener volume of 0 that makes it inaudible, which is why
    // both values are checked.
    EXPECT_TRUE(src("Click").is_playing());
    EXPECT_FLOAT_EQ(src("Click").effective_volume(), 0);
    EXPECT_TRUE(src("Menu").is_playing());
    // The authored -6 dB is a gain of about 0.5, so 0.4 leaves room below it while still ruling
    // out a muted track.
    EXPECT_GT(src("Menu").effective_volume(), 0.4f);
}

TEST_F(Sounds, TheTogglesStoreTheSwitchesAndOnlyVibrationOnVibrates) {
    auto& s = enter();
    Device& d = h.world().device();
    toggle("Music").set_is_on(false);
    // The toggle's change handler does both jobs: it writes the preference and pauses the track.
    EXPECT_EQ(prefs().get_int("Music"), 0);
    EXPECT_TRUE(src("Menu").is_paused());
    s.Play_Sound(SoundsLocation::MainMenu);
    EXPECT_TRUE(src("Menu").is_paused()) << "a cue does not override the switch";
    toggle("Music").set_is_on(true);
    EXPECT_TRUE(src("Menu").is_playing());

    toggle("Sound").set_is_on(false);
    EXPECT_EQ(prefs().get_int("Sound"), 0);
    EXPECT_FLOAT_EQ(listener(), 0);
    toggle("Sound").set_is_on(true);
    EXPECT_FLOAT_EQ(listener(), 1);

    // Counted relative to the start. Switching on vibrates once by itself, giving one more, and
    // the explicit call then gives two more. Switching off, and a call while the switch is off,
    // add nothing.
    int before = d.vibrate_count();
    toggle("Vibration").set_is_on(false);
    EXPECT_EQ(d.vibrate_count(), before);
    EXPECT_EQ(prefs().get_int("Vibration"), 0);
    s.PlayVibration();
    EXPECT_EQ(d.vibrate_count(), before);
    toggle("Vibration").set_is_on(true);
    EXPECT_EQ(d.vibrate_count(), before + 1);
    s.PlayVibration();
    EXPECT_EQ(d.vibrate_count(), before + 2);
}

TEST_F(Sounds, TheSlidersDriveTheMixerAndTheOutputAndAreStored) {
    enter();
    h.get<Slider>("/Sounds/Settings/SoundsLevel").set_value(-80);
    h.get<Slider>("/Sounds/Settings/MusicLevel").set_value(-20);
    // Starts at 1, a level outside the sliders' range of -80 to 0, so a call that left it
    // unwritten could not look like a result.
    float db = 1;
    ASSERT_TRUE(sounds().Audio_Mixer->get_float("BG_Sound", db));
    EXPECT_FLOAT_EQ(db, -80);
    ASSERT_TRUE(sounds().Audio_Mixer->get_float("Music", db));
    EXPECT_FLOAT_EQ(db, -20);
    // The stored keys differ from the mixer's parameter names: the sounds level is G_Sound in the
    // preferences but BG_Sound in the mixer, and the music level is G_Music against Music.
    EXPECT_EQ(prefs().get_float("G_Sound"), -80);
    EXPECT_EQ(prefs().get_float("G_Music"), -20);
    sounds().Play_Sound(SoundsLocation::ButtonSound);
    // The slider's lowest position counts as complete silence, not as the tiny gain that -80 dB
    // would give by formula.
    EXPECT_FLOAT_EQ(src("Click").effective_volume(), 0);
    EXPECT_NEAR(src("Menu").effective_volume(), db_to_gain(-20), 1e-4);
    // The device channels follow (the tests' dummy audio driver opens a device too).
    h.step();
    AudioSystem& audio = AudioSystem::of(h.world());
    ASSERT_TRUE(audio.device_open());
    EXPECT_EQ(audio.output_level(src("Click")), 0);
    // At -20 dB the gain is 0.1, so on a scale of 128 the level is 12.8; the tolerance of 1
    // accepts it rounded either way.
    EXPECT_NEAR(audio.output_level(src("Menu")), 128 * db_to_gain(-20), 1.0);
}

TEST_F(Sounds, TheStoredLevelsAreReadBackOntoTheSlidersAndTheMixer) {
    struct Case {
        const char* what;
        std::optional<float> stored;  // G_Music; G_Sound is stored as 10 dB lower
        float music_db;               // what the slider and mixer show afterwards
    };
    const Case cases[] = {
        {"nothing stored keeps the authored levels", std::nullopt, -6},
        {"a stored level comes back", -20, -20},
        {"a level below the slider is clamped to it", -500, -80},
        {"a value that is no number is ignored", std::nanf(""), -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own harness, so neither a kept manager nor a value stored by the case
        // before can reach it.
        test::Harness run{test::Harness::shipped_data()};
        if (c.stored) {
            run.world().prefs().set_float("G_Music", *c.stored);
            // Storing a different number for sounds would reveal the two keys being mixed up: -20
            // for music goes with -30 for sounds.
            run.world().prefs().set_float("G_Sound", *c.stored - 10);
        }
        run.load(manager_scene());
        run.step();
        auto mixer = run.world().assets().find_as<AudioMixer>("TestMixer");
        float db = 1;
        ASSERT_TRUE(mixer->get_float("Music", db));
        EXPECT_FLOAT_EQ(db, c.music_db);
        Slider& music = run.get<Slider>("/Sounds/Settings/MusicLevel");
        // The slider is compared only where a usable level was stored. In the other two cases it
        // may rightly differ from the mixer, having been authored at 0 against -6.
        if (c.stored && std::isfinite(*c.stored)) {
            EXPECT_FLOAT_EQ(music.value, c.music_db);
        }
        float sound_db = 1;
        ASSERT_TRUE(mixer->get_float("BG_Sound", sound_db));
        float sound_slider = run.get<Slider>("/Sounds/Settings/SoundsLevel").value;
        if (c.stored && std::isfinite(*c.stored)) {
            // Compared with each other instead of with a number: for -30 both show -30, and for
            // -510 both show the clamped -80.
            EXPECT_FLOAT_EQ(sound_db, sound_slider);
        }
        // Reading back writes nothing: the stored value stays as it was.
        if (c.stored && std::isfinite(*c.stored)) {
            // The clamped case is the telling one: slider and mixer show -80, yet -500 is still
            // what is stored.
            EXPECT_FLOAT_EQ(*run.world().prefs().get_float("G_Music"), *c.stored);
        }
    }
}

TEST_F(Sounds, TheTrackFollowsTheMainMenuAndGameplayScenes) {
    enter(0);  // the first scene keeps the authored source
    auto& s = sounds();
    EXPECT_EQ(s.MusicSource.get(), &src("Menu"));
    // An empty scene is enough, because the manager and its sources survive the load; only the
    // index 5 makes it gameplay.
    load_as(5, R"({ "objects": [] })");
    EXPECT_EQ(s.MusicSource.get(), &src("Game"));
    EXPECT_FALSE(src("Menu").is_playing()) << "the menu track is stopped";
    EXPECT_TRUE(src("Game").ignore_listener_volume);
    EXPECT_FALSE(src("Game").is_playing()) << "gameplay starts it with its cue";
    // Started here so that the next load can show a playing track carrying on through a scene that
    // is neither menu nor gameplay.
    s.Play_Sound(SoundsLocation::GamePlayMusic);
    load_as(2, R"({ "objects": [] })");
    EXPECT_EQ(s.MusicSource.get(), &src("Game")) << "other scenes keep the last track";
    EXPECT_TRUE(src("Game").is_playing());
    load_as(1, R"({ "objects": [] })");
    EXPECT_EQ(s.MusicSource.get(), &src("Menu"));
    EXPECT_FALSE(src("Game").is_playing());
}

TEST_F(Sounds, OneManagerForTheRunWithItsSettingsPanel) {
    auto& first = enter(0);
    load_as(1, R"({ "objects": [ { "name": "Menu", "components": [ { "type": "MainMenuController",
        "fields": { "MainMenu": ["/Buttons"] } } ] }, { "name": "Buttons", "active": false } ] })");
    h.step();
    EXPECT_EQ(SoundsManager::instance.get(), &first);
    first.SettingsPanel();
    EXPECT_TRUE(h.at("/Sounds/Settings").active_in_hierarchy());
    // Hidden again first, so that finding it visible after SettingsPanelOk is that call's doing.
    h.at("/Buttons").set_active(false);
    first.SettingsPanelOk();
    EXPECT_FALSE(h.at("/Sounds/Settings").active_in_hierarchy());
    EXPECT_TRUE(h.at("/Buttons").active_in_hierarchy()) << "the live menu is shown again";

    // The first scene again, with its own copy: the copy removes itself.
    load_as(0, manager_scene());
    // The duplicate needs a frame to remove itself; checked earlier, it could still be among the
    // kept roots.
    h.step();
    EXPECT_EQ(SoundsManager::instance.get(), &first);
    EXPECT_EQ(h.world().kept_roots().size(), 1u);
}

TEST_F(Sounds, TheStartLogLineNamesEachScene) {
    // The number in a scene's name is not its index: index 1 is 02_MainMenu.
    h.load_scene(0);
    h.step();
    EXPECT_TRUE(h.logged("Start Function   00_Splash"));
    h.load_scene(1);
    EXPECT_TRUE(h.logged("Start Function   02_MainMenu"));
}

// -- The music holder ---------------------------------------------------------------------------

std::string holder_scene() {
    // The holder's own AudioSource is authored without a clip, so whatever clip the tests find on
    // it was put there by the holder. PlayBtnSound points to a child instead, which leaves the
    // music source free.
    return fmt::format(R"({{ {}, "objects": [ {{ "name": "Holder", "components": [
        {{ "type": "AudioSource" }},
        {{ "type": "DontDestroy", "fields": {{ "MainMenuClip": "test_tune", "GamePlayClip": "test_tone",
            "PlayBtnSound": "Whoosh#AudioSource" }} }} ],
        "children": [ {} ] }} ] }})",
                       kAssets, source("Whoosh", "Effects"));
}

TEST_F(Sounds, TheHolderLoadsTheMenuClipAndSwitchesClipsOnSceneLoads) {
    prefs().set_int("Music", 1);
    load_as(1, holder_scene());
    h.step();
    auto& holder = *DontDestroy::instance;
    AudioSource& s = *holder.audioSource;
    EXPECT_EQ(s.clip->name(), "test_tune");
    EXPECT_FALSE(s.is_playing()) << "loaded, not played";
    load_as(5, R"({ "objects": [] })");
    EXPECT_EQ(s.clip->name(), "test_tone");
    EXPECT_TRUE(s.is_playing());
    EXPECT_FLOAT_EQ(s.volume, 1);

    // With the switch off, a scene load still changes the clip and plays it, but at volume 0.
    // Silence here has to be read from the volume, not from is_playing.
    prefs().set_int("Music", 0);
    load_as(1, R"({ "objects": [] })");
    EXPECT_EQ(s.clip->name(), "test_tune");
    EXPECT_TRUE(s.is_playing()) << "it keeps running silently";
    EXPECT_FLOAT_EQ(s.volume, 0);
    // The clip changed with the scene, so the position must start over and not carry on from the
    // gameplay clip.
    EXPECT_FLOAT_EQ(s.time(), 0) << "played from the start";
}

TEST_F(Sounds, ALaterHolderRemovesItselfAndPlayUsesTheLiveOnesSound) {
    load_as(0, holder_scene());
    h.step();
    // Kept as a plain pointer, so that after the second load the instance can be compared with the
    // very object that came first.
    DontDestroy* first = DontDestroy::instance.get();
    load_as(0, holder_scene());
    h.step(2);
    EXPECT_EQ(DontDestroy::instance.get(), first);
    EXPECT_EQ(h.world().kept_roots().size(), 1u);

    load_as(
        1,
        R"({ "objects": [ { "name": "Menu", "components": [ { "type": "MainMenuController" } ] } ] })");
    h.step();
    // This menu has no reference to any sound in its scene, so the sound can only be reached
    // through the holder kept from scene 0.
    h.get<MainMenuController>("/Menu").PlayBtn();
    EXPECT_TRUE(first->PlayBtnSound->is_playing());
}

}  // namespace
}  // namespace ls
