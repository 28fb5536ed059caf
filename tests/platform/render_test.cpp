/*
 * Checks that scenes loaded from JSON give the expected render state: per-renderer material
 * copies, particle effect lifetimes, and the fog, sky and main camera a scene sets. Each test owns
 * a harness, loads a scene into its world, then reads components back by object path. Particle
 * tests advance simulated time through the harness, so the order of the steps matters: each check
 * depends on the time already run. The fog and sky settings are reached through a global accessor,
 * so the last test loads a second scene to show that nothing carries over.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "support/harness.h"

namespace ls {
namespace {

// A fragment, not a whole document: callers put "{ " before it and ", \"objects\"" after it. Gun
// names Camo as its texture, and its black emission is the value the materials test later expects
// to find unchanged.
const char* kAssets = R"("assets": [
    { "type": "Texture", "name": "Camo", "fields": { "pattern": "Camo" } },
    { "type": "Material", "name": "Gun", "fields": { "mainTexture": "Camo",
      "color": [0.5, 0.5, 0.5, 1], "colors": { "_EmissionColor": [0, 0, 0, 1] } } },
    { "type": "Material", "name": "Sky", "fields": { "shader": "Skybox",
      "floats": { "_Rotation": 0 } } } ])";

TEST(Materials, ARenderersOwnCopyLeavesTheSharedMaterialAlone) {
    test::Harness h;
    // Both of A's slots name Gun, so a copy made for slot 0 can be told apart from slot 1, which
    // must still point at the shared asset.
    h.load(std::string("{ ") + kAssets + R"(, "objects": [
        { "name": "A", "components": [ { "type": "MeshRenderer",
          "fields": { "mesh": "Capsule", "materials": ["Gun", "Gun"] } } ] },
        { "name": "B", "components": [ { "type": "SkinnedMeshRenderer",
          "fields": { "materials": ["Gun"] } } ] } ] })");
    auto shared = h.world().assets().find_as<Material>("Gun");
    auto& a = h.get<MeshRenderer>("/A");
    auto& b = h.get<SkinnedMeshRenderer>("/B");
    EXPECT_EQ(h.at("/B").get_component<MeshRenderer>(), nullptr) << "the kinds stay apart";

    Material* own = a.material(0);
    ASSERT_NE(own, nullptr);
    own->set_main_color(Color::red());
    own->set_color("_EmissionColor", Color::white());
    own->set_main_texture_offset({0.25f, 0});
    EXPECT_EQ(a.material(0), own) << "asking again gives the same copy";
    EXPECT_TRUE(own->is_instance());
    EXPECT_EQ(own->instance_of(), "Gun");
    EXPECT_EQ(own->main_texture, shared->main_texture);

    EXPECT_EQ(shared->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(shared->get_color("_EmissionColor"), Color::black());
    EXPECT_EQ(shared->main_texture_offset, glm::vec2(0));
    EXPECT_EQ(a.shared_material(1), shared.get()) << "other slots stay shared";
    EXPECT_EQ(b.shared_material(0), shared.get());

    // The copy was taken before this write, so it has no _Glow, while B, still on the shared
    // asset, reads 2.
    shared->set_float("_Glow", 2);  // a change to the shared asset reaches its users only
    EXPECT_EQ(b.shared_material(0)->get_float("_Glow"), 2.0f);
    EXPECT_FALSE(own->has_float("_Glow"));
    // Asking for the whole list gives every slot its own copy: slot 0 keeps the one it already
    // had, and slot 1 becomes an instance here.
    std::vector<Material*> all = a.materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], own);
    EXPECT_TRUE(all[1]->is_instance());
    EXPECT_EQ(shared->get_float("_Glow"), 2.0f);
}

// Blast waits for play() because playOnAwake is false, while Smoke loops and starts with the
// scene. The scene is loaded anew for each test.
struct Particles : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        h.load(R"({ "objects": [
            { "name": "Blast", "position": [0, 1, 0], "components": [ { "type": "ParticleEffect",
              "fields": { "preset": "Explosion", "playOnAwake": false } } ] },
            { "name": "Smoke", "components": [ { "type": "ParticleEffect",
              "fields": { "preset": "Smoke", "loop": true } } ] } ] })");
    }
    ParticleEffect& blast() { return h.get<ParticleEffect>("/Blast"); }
    ParticleEffect& smoke() { return h.get<ParticleEffect>("/Smoke"); }
};

TEST_F(Particles, AnEffectPlaysItsBurstRunsOutAndStops) {
    EXPECT_FALSE(blast().is_playing());
    EXPECT_TRUE(blast().particles().empty());
    blast().play();
    EXPECT_TRUE(blast().is_playing());
    // Taken before any step, so the 70 particles come from play() itself and anything above that
    // later comes from continued emission.
    size_t burst = blast().particles().size();
    EXPECT_EQ(burst, 70u);
    h.step(6);
    EXPECT_GT(blast().particles().size(), burst) << "it keeps emitting for its duration";
    float spread = 0;
    for (auto& p : blast().particles())
        spread = std::max(spread, glm::length(p.position - glm::vec3(0, 1, 0)));
    EXPECT_GT(spread, 0.2f) << "particles fly out from the effect's position";

    // An effect that runs out passes through two states: after this wait it no longer emits but
    // still counts as playing, and after 1.5 more seconds the last particle is gone and it stops.
    h.seconds(0.8f);
    EXPECT_FALSE(blast().is_emitting());
    EXPECT_TRUE(blast().is_playing()) << "until its last particle dies";
    h.seconds(1.5f);
    EXPECT_FALSE(blast().is_playing());
    EXPECT_TRUE(blast().particles().empty());
}

TEST_F(Particles, LoopingEffectsPlayUntilStoppedAndFreezeWithTime) {
    EXPECT_TRUE(smoke().is_playing()) << "plays on awake";
    h.seconds(10);
    EXPECT_TRUE(smoke().is_playing());
    smoke().stop();
    // Unlike running out, stop() ends is_playing at once, and is_alive reports the particles still
    // fading.
    EXPECT_FALSE(smoke().is_playing());
    EXPECT_TRUE(smoke().is_alive()) << "stopped smoke fades out";
    size_t left = smoke().particles().size();
    // At scale 0 the particles must not age. The 5 frozen seconds exceed the 4 that later empty
    // the effect, so ageing on unscaled time would change the count.
    h.world().time().set_scale(0);
    h.seconds(5);
    EXPECT_EQ(smoke().particles().size(), left);
    h.world().time().set_scale(1);
    h.seconds(4);
    EXPECT_FALSE(smoke().is_alive());

    smoke().play();
    h.step();
    // Passing true also drops the live particles, so there is no fade to wait for.
    smoke().stop(true);
    EXPECT_TRUE(smoke().particles().empty());
    blast().play();
    h.at("/Blast").set_active(false);
    EXPECT_FALSE(blast().is_playing()) << "deactivation stops an effect";
}

TEST(RenderSettings, ASceneSetsFogAndSkyAndTheNextSceneStartsFromDefaults) {
    test::Harness h;
    h.load(std::string("{ ") + kAssets + R"(, "objects": [
        { "name": "Env", "components": [ { "type": "SceneRenderSettings", "fields": {
          "sky": "Sky", "fog": true, "fogColor": [0.8, 0.8, 0.9, 1], "fogStart": 50,
          "fogEnd": 150 } } ] },
        { "name": "Cam", "tag": "MainCamera", "components": [ { "type": "Camera",
          "fields": { "fieldOfView": 40, "depthTexture": true, "postMaterial": "Gun" } } ] } ] })");
    RenderSettings& s = render_settings();
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.sky->name(), "Sky");
    // Fog rises linearly from fogStart to fogEnd and is clamped: 25 lies before 50 and gives 0,
    // 100 gives (100 - 50) / (150 - 50) = 0.5, and 400 lies past 150 and gives 1.
    EXPECT_FLOAT_EQ(s.fog_amount(25), 0);
    EXPECT_FLOAT_EQ(s.fog_amount(100), 0.5f);
    EXPECT_FLOAT_EQ(s.fog_amount(400), 1);
    // ASSERT rather than EXPECT, because the next line dereferences the main camera.
    ASSERT_EQ(Camera::main(), &h.get<Camera>("/Cam"));
    EXPECT_EQ(Camera::main()->post_material->name(), "Gun");

    h.load(R"({ "objects": [ { "name": "Plain" } ] })");
    EXPECT_FALSE(render_settings().fog);
    EXPECT_EQ(render_settings().sky, nullptr);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace ls
