/*
 * Checks how a level's surroundings are set up: fog values, the one active scenery root,
 * background music that obeys a saved preference, and a camera effect that draws through a fog
 * material. Each case builds its own harness, loads a JSON scene and steps once before it reads
 * the results. The fog values are read from render_settings(), which is reached without going
 * through the harness.
 */
#include <gtest/gtest.h>

#include "fx/FogShader.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "support/harness.h"

namespace ls {
namespace {

// The argument is pasted into the JSON unchanged, so a name must bring its own quotes, as in
// "\"Beach\"", while 9 goes in as a number.
std::string scene(const std::string& environment) {
    return R"({ "assets": [ { "type": "AudioClip", "name": "BeachTune", "fields": {
                "kind": "Tone", "duration": 30 } } ],
      "objects": [
        { "name": "Env", "components": [ { "type": "FogController", "fields": {
            "environment": )" +
           environment + R"(, "Env_": ["/City", "/Desert", "/Subway", "/Beach"],
            "fogStartDistance": 40, "fogEndDistance": 400, "fogColor": [0.7, 0.75, 0.8, 1],
            "BGM": "/Music#AudioSource", "SuggestedBgm": "BeachTune" } } ] },
        { "name": "Music", "components": [ { "type": "AudioSource", "fields": {
            "loop": true } } ] },
        { "name": "City", "active": false }, { "name": "Desert", "active": false },
        { "name": "Subway", "active": false }, { "name": "Beach", "active": false } ] })";
}

// Names are joined in a fixed order, so a result of exactly "Beach" also proves that the other
// three roots are inactive, and an empty result that none is active.
std::string active_roots(test::Harness& h) {
    std::string out;
    for (const char* n : {"City", "Desert", "Subway", "Beach"})
        if (h.at(std::string("/") + n).active_self()) out += n;
    return out;
}

TEST(FogController, SetsTheFogActivatesTheRootAndPlaysMusicOnlyWhenSwitchedOn) {
    struct Case {
        int music;
        bool plays;
    };
    // The value 7 shows that only 1 switches the music on, not just anything other than zero. The
    // clip is expected in all three cases, even when nothing plays.
    for (Case c : {Case{1, true}, Case{0, false}, Case{7, false}}) {
        SCOPED_TRACE(c.music);
        test::Harness h;
        h.world().prefs().set_int("Music", c.music);
        h.load(scene("\"Beach\""));
        h.step();
        AudioSource& bgm = h.get<AudioSource>("/Music");
        EXPECT_EQ(bgm.is_playing(), c.plays);
        ASSERT_TRUE(bgm.clip);
        EXPECT_EQ(bgm.clip->name(), "BeachTune");
        EXPECT_EQ(active_roots(h), "Beach");
        RenderSettings& fog = render_settings();
        EXPECT_TRUE(fog.fog);
        EXPECT_EQ(fog.fog_start, 40);
        EXPECT_EQ(fog.fog_end, 400);
        EXPECT_EQ(fog.fog_color, (Color{0.7f, 0.75f, 0.8f, 1}));
    }
}

TEST(FogController, MusicOffStopsAPlayingSourceAndAnUnknownEnvironmentActivatesNothing) {
    test::Harness h;
    h.world().prefs().set_int("Music", 0);
    h.load(scene("9"));
    // Playing is started before the first step, so the silence afterwards shows that the source
    // was stopped and not merely left unstarted.
    h.get<AudioSource>("/Music").play();
    h.step();
    EXPECT_FALSE(h.get<AudioSource>("/Music").is_playing());
    EXPECT_EQ(active_roots(h), "");
}

TEST(FogShader, TheCameraRendersDepthAndPassesItsImageThroughTheFogMaterial) {
    test::Harness h;
    h.load(R"({ "assets": [ { "type": "Material", "name": "ScreenFog", "fields": {
                  "shader": "Fog" } } ],
      "objects": [ { "name": "Cam", "components": [ { "type": "Camera" },
          { "type": "FogShader", "fields": { "_mat": "ScreenFog",
            "_fogColor": [0.5, 0.6, 0.7, 1] } } ] } ] })");
    h.step();
    Camera& camera = h.get<Camera>("/Cam");
    EXPECT_TRUE(camera.depth_texture);
    ASSERT_TRUE(camera.post_material);
    EXPECT_EQ(camera.post_material->get_color("_FogColor"), (Color{0.5f, 0.6f, 0.7f, 1}));

    // The component's colour is changed while it runs; the material follows because the colour is
    // handed over again on the next step.
    h.at("/Cam").get_component<FogShader>()->_fogColor = Color::red();
    h.step();
    EXPECT_EQ(camera.post_material->get_color("_FogColor"), Color::red()) << "the next frame";

    // No step follows: disabling the component must take the material off the camera at once.
    h.at("/Cam").get_component<FogShader>()->set_enabled(false);
    EXPECT_FALSE(camera.post_material);
}

}  // namespace
}  // namespace ls
