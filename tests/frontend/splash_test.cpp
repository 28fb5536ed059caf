/*
 * Loads a one-object scene that types a loading text into its own Text, plays a sound for each
 * character and then moves on to scene 1. Each case calls enter to build scene 0 with a chosen
 * SceneTime, then advances the harness clock and reads the text or the scene index. Typing and the
 * scene change run on separate clocks, so a SceneTime of 10 lets the text finish while 1.5 cuts it
 * short.
 */
#include "frontend/Splash.h"

#include <fmt/format.h>

#include "frontend_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui_text.h"

namespace ls {
namespace {

struct SplashScreen : test::FrontendTest {
    void enter(float scene_time) {
        load_as(0, fmt::format(R"({{ "objects": [
            {{ "name": "Loading", "components": [ {{ "type": "Text", "fields": {{ "text": "authored" }} }}, {{ "type": "AudioSource" }},
                {{ "type": "Splash", "fields": {{ "textComp": "/Loading#Text", "SceneTime": {} }} }} ] }} ] }})",
                               scene_time));
    }
    std::string text() { return h.get<Text>("/Loading").text; }
};

TEST_F(SplashScreen, TypesTheTwentyFourCharacterTextIn2Point6Seconds) {
    EXPECT_EQ(std::string(Splash::kLoadingText).size(), 24u);
    enter(10);
    h.step();  // start
    EXPECT_EQ(h.get<Splash>("/Loading").objective_text, " LOADING\nPLEASE WAIT\n...");
    EXPECT_EQ(text(), "authored") << "nothing changes before the first 0.2 s";
    h.seconds(0.21f);
    EXPECT_EQ(text(), " ");
    // The first character comes at 0.2 s and another each 0.1 s, so 1.01 s gives 9: the space,
    // LOADING and the line break.
    h.seconds(0.8f);
    EXPECT_EQ(text(), " LOADING\n");
    h.seconds(1.55f);  // 2.56 s in: the last character's pause is still running
    EXPECT_EQ(text(), " LOADING\nPLEASE WAIT\n...");
    EXPECT_EQ(h.get<Splash>("/Loading").message, Splash::kLoadingText);
    EXPECT_EQ(h.get<AudioSource>("/Loading").play_count(), 24u) << "one sound per character";
    EXPECT_EQ(scene(), 0);
}

TEST_F(SplashScreen, StepsToTheMainMenuAfterSceneTimeEvenWithTheTextIncomplete) {
    // Set before the load, so the scale of 1 read after one step can only come from entering the
    // scene.
    h.world().time().set_scale(0);  // arriving from a paused mission
    enter(1.5f);
    h.step();
    EXPECT_FLOAT_EQ(h.world().time().scale(), 1.0f);
    h.seconds(1.45f);
    EXPECT_EQ(scene(), 0);
    EXPECT_EQ(text(), " LOADING\nPLEA") << "13 characters by 1.45 s";
    h.seconds(0.1f);
    EXPECT_EQ(scene(), 1);
}

TEST_F(SplashScreen, ASceneTimeOfZeroLoadsTheMenuAtTheEndOfTheFirstFrameBeforeAnyCharacter) {
    enter(0);
    h.step();
    EXPECT_EQ(scene(), 1);
}

}  // namespace
}  // namespace ls
