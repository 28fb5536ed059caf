/*
 * Checks how audio sources arrive at their volume, position, pan and output route by loading small
 * JSON scenes into a test harness, stepping the world and reading the results back. The playback
 * tests change a source, the listener or a mixer, call h.step() to advance time, then compare with
 * numbers worked out by hand. Output levels are whole numbers where 128 is full gain, and they are
 * checked just when a sound device is open. The clip tests play nothing: they load descriptions
 * and inspect the synthesised samples or the text of the exception thrown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "support/harness.h"

namespace ls {
namespace {

// A parameter is addressed by its "exposed" name, which may differ from the group's: Effects
// answers to "BG_Sound". Effects sits at -6 dB, a gain of 10^(-6/20), about 0.501, while Music
// gives no volume of its own.
const char* kMixer = R"({ "type": "AudioMixer", "name": "Mix", "fields": { "groups": [
    { "name": "Master" },
    { "name": "Music", "parent": "Master", "exposed": "Music" },
    { "name": "Effects", "parent": "Master", "volume": -6, "exposed": "BG_Sound" } ] } })";

struct Audio : ::testing::Test {
    test::Harness h;
    // "Click" follows the listener; "Music" ignores its volume and its pause.
    void SetUp() override {
        // The mixer text is spliced in as the first entry of the asset array, so the piece after
        // it has to begin with a comma. Both sources play the same 1 s clip, which keeps their
        // times comparable.
        h.load(std::string(R"({ "assets": [ )") + kMixer + R"(,
              { "type": "AudioClip", "name": "Beep", "fields": { "duration": 1 } } ],
            "objects": [
              { "name": "Click", "components": [ { "type": "AudioSource", "fields": {
                  "clip": "Beep", "output": "Mix/Effects" } } ] },
              { "name": "Music", "components": [ { "type": "AudioSource", "fields": {
                  "clip": "Beep", "loop": true, "volume": 0.5, "output": "Mix/Music",
                  "ignoreListenerVolume": true, "ignoreListenerPause": true } } ] } ] })");
    }
    // Looked up by path on each call, so no reference is stored in the fixture.
    AudioSource& click() { return h.get<AudioSource>("/Click"); }
    AudioSource& music() { return h.get<AudioSource>("/Music"); }
    AudioSystem& audio() { return AudioSystem::of(h.world()); }
};

TEST_F(Audio, ListenerVolumeSilencesSourcesThatFollowItButNotOnesThatIgnoreIt) {
    click().play();
    music().play();
    audio_listener().set_volume(0);
    h.step();
    EXPECT_FLOAT_EQ(click().effective_volume(), 0.0f);
    EXPECT_FLOAT_EQ(music().effective_volume(), 0.5f);
    EXPECT_TRUE(click().is_playing()) << "a silenced source still plays";

    audio_listener().set_volume(1);
    // Read without a step in between: effective_volume() follows the listener at once, whereas the
    // output levels below are read after another step.
    EXPECT_NEAR(click().effective_volume(), std::pow(10.0f, -6 / 20.0f), 1e-4);
    // The skip returns from the test here, but the volume checks above have already run and still
    // count if they fail.
    if (!audio().device_open()) GTEST_SKIP() << "no sound device here";
    h.step();
    // 128 x 0.501187 is 64.15, rounded to 64. Music reaches the same level by another route: its
    // own volume of 0.5 with no cut from its group.
    EXPECT_EQ(audio().output_level(click()), static_cast<int>(std::lround(128 * 0.501187f)));
    EXPECT_EQ(audio().output_level(music()), 64);
}

TEST_F(Audio, ListenerPauseHoldsFollowersWhileSourcesThatIgnoreItPlayOn) {
    click().play();
    music().play();
    // Six steps make 0.1 s, so a step is 1/60 s.
    h.step(6);  // 0.1 s
    audio_listener().set_paused(true);
    h.step(30);  // 0.5 s more
    EXPECT_NEAR(click().time(), 0.1f, 1e-3);
    // Music ran through both stretches, 0.1 + 0.5 s, while Click stayed where the listener's pause
    // caught it.
    EXPECT_NEAR(music().time(), 0.6f, 1e-3);
    EXPECT_TRUE(click().is_playing()) << "held by the listener, not paused itself";
    EXPECT_FALSE(click().is_audible());

    audio_listener().set_paused(false);
    // Click resumes at 0.1 s and would reach 1.1 s, past its end, so it stops. Music goes from 0.6
    // to 1.6 s and wraps to 0.6 s.
    h.step(60);  // the 1 s clip ends for the one-shot; the loop wraps
    EXPECT_FALSE(click().is_playing());
    EXPECT_TRUE(music().is_playing());
    EXPECT_NEAR(music().time(), 0.6f, 1e-3);
}

TEST_F(Audio, PauseUnpauseAndStopKeepOrRewindThePosition) {
    music().play();
    h.step(30);
    music().pause();
    // These 30 steps must add nothing: the position stays at the 0.5 s reached before the pause.
    h.step(30);
    EXPECT_FALSE(music().is_playing());
    EXPECT_NEAR(music().time(), 0.5f, 1e-3);
    music().unpause();
    // Resuming goes on from the held position, 0.5 + 0.1 s, rather than from the start.
    h.step(6);
    EXPECT_NEAR(music().time(), 0.6f, 1e-3);
    music().stop();
    EXPECT_FALSE(music().is_playing());
    EXPECT_EQ(music().time(), 0.0f);
    music().unpause();  // only a paused source resumes
    EXPECT_FALSE(music().is_playing());
}

TEST_F(Audio, MixerParametersAreSetAndReadByNameAndDriveTheOutput) {
    // Both sources are routed into this one mixer, so the BG_Sound change further down reaches
    // Click although the mixer was fetched through Music.
    AudioMixer& mix = *music().output.mixer;
    // Starts at a value that no parameter is given, so a read that reports success without writing
    // would show.
    float db = 1;
    EXPECT_TRUE(mix.set_float("Music", -20));
    EXPECT_TRUE(mix.get_float("Music", db));
    EXPECT_FLOAT_EQ(db, -20);
    // -20 dB is a gain of 0.1, times the source's own 0.5.
    EXPECT_NEAR(music().effective_volume(), 0.05f, 1e-4);

    EXPECT_FALSE(mix.set_float("Volume", 0)) << "unknown names are refused";
    EXPECT_FALSE(mix.get_float("Master", db)) << "a group name is not a parameter";
    // A refused read leaves the caller's variable alone, so it still holds the -20 from before.
    EXPECT_FLOAT_EQ(db, -20);

    EXPECT_TRUE(mix.set_float("BG_Sound", -500));
    EXPECT_TRUE(mix.get_float("BG_Sound", db));
    EXPECT_FLOAT_EQ(db, -80) << "clamped to silence";
    // Compared exactly: -80 dB would come to a gain of 0.0001 by the formula, but the floor counts
    // as full silence.
    EXPECT_EQ(click().effective_volume(), 0.0f);

    music().play();
    h.step();
    if (!audio().device_open()) GTEST_SKIP() << "no sound device here";
    EXPECT_EQ(audio().output_level(music()), 6);  // 0.5 x 0.1 x 128
    // 0 dB is a gain of 1, which brings the level back to 0.5 x 128 = 64.
    mix.set_float("Music", 0);
    h.step();
    EXPECT_EQ(audio().output_level(music()), 64);
}

TEST(SpatialAudio, WorldSoundsFallWithDistanceAndPanToTheirSideOfTheActiveCamera) {
    test::Harness h;
    // The camera looks along +Z from the origin, so +X is its right.
    h.load(R"({ "assets": [ { "type": "AudioClip", "name": "Beep", "fields": { "duration": 5 } } ],
        "objects": [
          { "name": "Eyes", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
          { "name": "Near", "position": [3, 0, 0], "components": [ { "type": "AudioSource",
              "fields": { "clip": "Beep", "spatial": true, "minDistance": 5, "maxDistance": 200 } } ] },
          { "name": "Left", "position": [-20, 0, 0], "components": [ { "type": "AudioSource",
              "fields": { "clip": "Beep", "spatial": true, "minDistance": 5, "maxDistance": 200 } } ] },
          { "name": "Ahead", "position": [0, 0, 100], "components": [ { "type": "AudioSource",
              "fields": { "clip": "Beep", "spatial": true, "minDistance": 5, "maxDistance": 200 } } ] },
          { "name": "Beyond", "position": [0, 0, 400], "components": [ { "type": "AudioSource",
              "fields": { "clip": "Beep", "spatial": true, "minDistance": 5, "maxDistance": 200 } } ] },
          { "name": "Flat", "position": [-50, 0, 0], "components": [ { "type": "AudioSource",
              "fields": { "clip": "Beep" } } ] } ] })");
    for (const char* p : {"/Near", "/Left", "/Ahead", "/Beyond", "/Flat"})
        h.get<AudioSource>(p).play();
    h.step();
    // The expected gain is minDistance / distance, at most 1, with the distance held at
    // maxDistance: Beyond is 400 away but counts as 200, so 5 / 200 = 0.025. Pan runs from -1 for
    // full left to 1 for full right.
    struct Case {
        const char* path;
        float gain, pan;
    } cases[] = {
        {"/Near", 1.0f, 1.0f},      // within minDistance: full level, on the right
        {"/Left", 0.25f, -1.0f},    // 5 / 20, on the left
        {"/Ahead", 0.05f, 0.0f},    // 5 / 100, straight ahead
        {"/Beyond", 0.025f, 0.0f},  // held at its level at maxDistance
        {"/Flat", 1.0f, 0.0f},      // a 2D source ignores where it is
    };
    AudioSystem& audio = AudioSystem::of(h.world());
    for (auto& c : cases) {
        auto& s = h.get<AudioSource>(c.path);
        EXPECT_NEAR(s.distance_gain(), c.gain, 1e-4) << c.path;
        EXPECT_NEAR(s.pan(), c.pan, 1e-4) << c.path;
        // Checked inside the loop instead of skipping the test, so that gain, pan and the camera
        // turn below are still tested without a device. Ahead, for example, gives 128 x 0.05 =
        // 6.4, rounded to 6.
        if (audio.device_open()) {
            EXPECT_EQ(audio.output_level(s), static_cast<int>(std::lround(128 * c.gain))) << c.path;
        }
    }

    // The ears go where the camera goes: turned around, left and right swap.
    h.at("/Eyes").transform().set_local_rotation(glm::quat(glm::vec3(0, glm::pi<float>(), 0)));
    // After the half turn about Y the sources have not moved, but +X is now on the camera's left,
    // so the signs of both pans flip.
    h.step();
    EXPECT_LT(h.get<AudioSource>("/Near").pan(), -0.99f);
    EXPECT_GT(h.get<AudioSource>("/Left").pan(), 0.99f);
    EXPECT_NEAR(h.get<AudioSource>("/Near").effective_volume(), 1.0f, 1e-6)
        << "the switches and volumes stay apart from the distance";
}

TEST(MidiMusic, TheLastTuneStartedHoldsTheStreamAtItsLevelAndTheOtherPlaysSynthesised) {
    // The dummy driver of headless runs skips MIDI; the disk driver mixes for real, into a file.
    test::TempDir dir;
    // Copied into a string because the pointer from getenv may not survive the setenv calls below.
    std::string was = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    // Puts the driver variable back on every way out, including the early returns made by
    // GTEST_SKIP. It is declared before the harness, so it is destroyed after it and the harness
    // shuts down with the disk driver still selected. An empty saved value means the variable is
    // removed.
    struct Restore {
        std::string driver;
        ~Restore() {
            driver.empty() ? unsetenv("SDL_AUDIODRIVER")
                           : setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        }
    } restore{was};
    // Both variables have to be set before the harness is built, because SDL reads them when it
    // opens its audio. The temporary folder was declared first and so outlives the harness that
    // writes into it.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
    test::Harness h(test::Harness::shipped_data());
    h.load(R"({ "objects": [
        { "name": "Menu", "components": [ { "type": "AudioSource", "fields": {
            "clip": "menu_music", "loop": true, "volume": 0.5, "output": "MainMixer/Music" } } ] },
        { "name": "Mode", "components": [ { "type": "AudioSource", "fields": {
            "clip": "city_music", "loop": true } } ] } ] })");
    auto& menu = h.get<AudioSource>("/Menu");
    auto& mode = h.get<AudioSource>("/Mode");
    AudioSystem& audio = AudioSystem::of(h.world());
    menu.play();
    h.step();
    if (!audio.device_open()) GTEST_SKIP() << "no sound device here";
    // Without a sound font the tune takes the synthesised path, so the log line decides which
    // outcome to expect; the stream checks below would not apply.
    if (h.logged("audio: no General MIDI sound font at /usr/share/sounds/sf2/TimGM6mb.sf2; "
                 "music plays synthesised")) {
        EXPECT_FALSE(audio.on_music_stream(menu));
        GTEST_SKIP() << "no sound font: the melodies play synthesised";
    }
    EXPECT_TRUE(audio.on_music_stream(menu));
    EXPECT_EQ(audio.output_level(menu), 64);
    menu.output.mixer->set_float("Music", -80);
    h.step();
    EXPECT_EQ(audio.output_level(menu), 0) << "the music slider still rules";

    // Starting the second tune takes the stream from the first, which goes on playing without it.
    mode.play();
    h.step();
    EXPECT_TRUE(audio.on_music_stream(mode));
    EXPECT_FALSE(audio.on_music_stream(menu)) << "one stream: the earlier tune falls back";
    EXPECT_TRUE(menu.is_playing());
    mode.pause();
    h.step();
    EXPECT_FALSE(audio.on_music_stream(mode)) << "paused, as the music switch does";
}

TEST(AudioClip, SynthesisedLengthsFollowTheDescription) {
    test::Harness h;
    h.load(R"({ "assets": [
        { "type": "AudioClip", "name": "Tone", "fields": { "duration": 0.2, "wave": "Square" } },
        { "type": "AudioClip", "name": "Shot", "fields": { "kind": "Gunshot" } },
        { "type": "AudioClip", "name": "Boom", "fields": { "kind": "Explosion", "duration": 2 } },
        { "type": "AudioClip", "name": "Key", "fields": { "kind": "Typing", "sampleRate": 8000 } },
        { "type": "AudioClip", "name": "Tune", "fields": { "kind": "Melody", "tempo": 120,
          "notes": ["C4 1", "R 0.5", "F#3 2", "Bb2"], "volume": 0.5 } } ], "objects": [] })");
    struct Case {
        const char* name;
        size_t samples;
    } cases[] = {{"Tone", 4410}, {"Shot", 7718}, {"Boom", 44100}, {"Key", 400}, {"Tune", 49613}};
    for (auto& c : cases) {
        auto clip = h.world().assets().find_as<AudioClip>(c.name);
        ASSERT_TRUE(clip) << c.name;
        // pcm() has to come before the loop below, which reads the samples field that synthesis
        // fills.
        EXPECT_EQ(clip->pcm().size(), c.samples) << c.name;
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.01f) << c.name << " is not silent";
        EXPECT_LE(peak, clip->volume + 1e-6f) << c.name;
    }
    EXPECT_NEAR(h.world().assets().find_as<AudioClip>("Tune")->length(), 2.25f, 1e-3);
}

// Each message is matched as a fragment of the exception text. In the first case "C4" is valid
// without a length, so the error must point at notes[1] and not at the first note.
TEST(AudioClip, BadDescriptionsNameTheAssetAndField) {
    struct Case {
        const char* asset;
        const char* message;
    } cases[] = {
        {R"({ "type": "AudioClip", "name": "Tune", "fields": { "kind": "Melody",
             "notes": ["C4", "H4 1"] } })",
         "asset Tune: notes[1]: bad note \"H4 1\""},
        {R"({ "type": "AudioClip", "name": "Tone", "fields": { "frequency": 5 } })",
         "asset Tone: frequency: must be in 20-20000 Hz"},
        {R"({ "type": "AudioMixer", "name": "M", "fields": { "groups": [
             { "name": "A", "parent": "B" } ] } })",
         "asset M: groups[0].parent: no group \"B\""},
    };
    // Each case gets its own harness, so a load that failed halfway cannot affect the next.
    for (auto& c : cases) {
        test::Harness h;
        try {
            h.load(std::string(R"({ "assets": [ )") + c.asset + R"( ], "objects": [] })");
            // Reached just when the load did not throw, which is itself the failure.
            ADD_FAILURE() << "loaded: " << c.asset;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    test::Harness h;
    try {
        // The mixer loads correctly here and the fault lies in the object that refers to it, so
        // the message has to start from the object's path and field instead of an asset name.
        h.load(std::string(R"({ "assets": [ )") + kMixer + R"( ], "objects": [
            { "name": "S", "components": [ { "type": "AudioSource",
              "fields": { "output": "Mix/Voices" } } ] } ] })");
        ADD_FAILURE() << "loaded an output to a missing group";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "/S: AudioSource.output: mixer \"Mix\" has no group \"Voices\""),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace ls
