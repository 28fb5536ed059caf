/*
 * Checks components that keep something going by themselves: a swinging gate, a throbbing coin, a
 * scrolling texture, a random skin and a repeating sound. Tests advance simulated time to just
 * before or after an expected event and compare angles, scale, offsets or play counts. For the
 * gate and the coin they also count the tweens on the object, which shows that calls do not pile
 * up and that a loop is still alive.
 */
#include <gtest/gtest.h>

#include "fx/OffsetMaterial.h"
#include "fx/Tweening.h"
#include "platform/audio/audio_source.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "support/harness.h"

namespace ls {
namespace {

float yaw(test::Harness& h, const std::string& path) {
    return h.at(path).transform().local_euler_angles().y;
}

struct Swing : ::testing::Test {
    // The harness is declared further down, but members are constructed before the constructor's
    // body runs, so it can already load a scene here.
    Swing() {
        h.load(R"({ "objects": [ { "name": "Gate", "components": [ { "type": "Tweening",
            "fields": { "FistPosition": [0, 0, 0], "SecondPosition": [0, 60, 0] } } ] } ] })");
    }
    test::Harness h;
    Tweening& mover() { return h.get<Tweening>("/Gate"); }
};

// Ticks come every 6 s from 1 s on: 1, 7 and 13. The tick at 1 s starts a swing out, the way back
// is still running at 7 s, and so the next swing out has to wait until 13 s, 12 s after the first.
TEST_F(Swing, OutHoldBackAndTheSkippedTickMakeATwelveSecondCycle) {
    h.seconds(0.9f);
    EXPECT_FALSE(mover().swinging());
    h.seconds(0.2f);  // 1.1 s: the first tick started the swing out
    EXPECT_TRUE(mover().swinging());
    h.seconds(2.0f);  // 3.1 s: arrived, holding
    EXPECT_FALSE(mover().swinging());
    EXPECT_NEAR(yaw(h, "/Gate"), 60, 1e-3);
    h.seconds(3.0f);  // 6.1 s: swinging back
    EXPECT_TRUE(mover().swinging());
    h.seconds(2.0f);  // 8.1 s: at rest; the 7 s tick found the swing under way and was skipped
    EXPECT_FALSE(mover().swinging());
    EXPECT_NEAR(yaw(h, "/Gate"), 0, 1e-3);
    h.seconds(4.8f);  // 12.9 s
    EXPECT_FALSE(mover().swinging());
    h.seconds(0.2f);  // 13.1 s: the next swing
    EXPECT_TRUE(mover().swinging());
}

TEST_F(Swing, ASecondCallDuringASwingStartsNothingAndStopFreezesTheMoverForGood) {
    h.step();
    mover().GoToSecondPos();
    mover().GoToSecondPos();
    mover().GoToFirstPos();
    // Three calls leave one tween: the first starts it, and the other two, one of them in the
    // opposite direction, are ignored while it runs.
    EXPECT_EQ(tweens().count(h.at("/Gate")), 1);
    h.seconds(0.3f);  // mid-swing, before the back-out overshoot
    mover().StopMove();
    float frozen = yaw(h, "/Gate");
    // The bounds prove that the gate was caught in motion. At rest at either end it would read 0
    // or 60, and the later check for a frozen angle would prove little.
    EXPECT_GT(frozen, 10);
    EXPECT_LT(frozen, 60);
    h.seconds(20);
    mover().GoToSecondPos();
    mover().GoToFirstPos();
    h.seconds(5);
    EXPECT_NEAR(yaw(h, "/Gate"), frozen, 1e-4) << "left where the pause caught it";
    EXPECT_FALSE(mover().is_scheduled());
}

TEST(PunchScale, ThrobsAroundItsScaleForEver) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "Coin", "scale": [2, 2, 2],
        "components": [ { "type": "PunchScale_M" } ] } ] })");
    float largest = 0;
    // The peak lies somewhere inside the throb, so the scale is sampled after each of 540 frames,
    // 9 s in all. A quarter on top of the authored scale of 2 gives the limit of 2.5.
    for (int i = 0; i < 60 * 9; ++i) {
        h.step();
        largest = std::max(largest, h.at("/Coin").transform().local_scale().x);
    }
    EXPECT_GT(largest, 2.1f);
    EXPECT_LE(largest, 2.5f + 1e-3f) << "out by up to a quarter";
    EXPECT_EQ(tweens().count(h.at("/Coin")), 1) << "still looping";
}

TEST(OffsetMaterial, ScrollsOneFullWidthInEightySecondsOfPhysicsSteps) {
    test::Harness h;
    h.load(R"({ "assets": [ { "type": "Material", "name": "Road" } ], "objects": [
        { "name": "Belt", "components": [
            { "type": "MeshRenderer", "fields": { "materials": ["Road"] } },
            { "type": "OffsetMaterial" } ] } ] })");
    // 4000 steps of 0.02 s make 80 s, so each step moves the texture by 1 / 4000, or 0.00025.
    h.step(4000, 0.02f);
    glm::vec2 offset = h.get<MeshRenderer>("/Belt").shared_material(0)->main_texture_offset;
    EXPECT_NEAR(offset.x, 1.0f, 1e-3);
    EXPECT_EQ(offset.y, 0.0f);
    h.world().time().set_scale(0);
    h.step(100, 0.02f);
    EXPECT_EQ(h.get<OffsetMaterial>("/Belt").offset(), offset.x) << "no physics steps when frozen";
}

TEST(RandomTexture, ASingleTextureIsAlwaysChosen) {
    // With one texture the choice must not depend on the random seed, so several seeds have to
    // give the same result.
    for (uint64_t seed : {1u, 2u, 3u}) {
        test::Harness h("", seed);
        h.load(R"({ "assets": [ { "type": "Material", "name": "Skin" },
                                { "type": "Texture", "name": "Only" } ], "objects": [
            { "name": "Car", "components": [
                { "type": "MeshRenderer", "fields": { "materials": ["Skin"] } },
                { "type": "RandomTexture", "fields": { "textures": ["Only"] } } ] } ] })");
        h.step();
        auto& texture = h.get<MeshRenderer>("/Car").shared_material(0)->main_texture;
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->name(), "Only");
    }
}

TEST(Invoke, PlaysFiveSecondsAfterStartThenEveryFifteen) {
    test::Harness h;
    h.load(R"({ "objects": [ { "name": "Birds", "components": [
        { "type": "AudioSource" }, { "type": "Invoke" } ] } ] })");
    auto plays = [&] { return h.get<AudioSource>("/Birds").play_count(); };
    // The checks fall at 4.9, 5.1, 19.9 and 20.1 s, on both sides of the first two sounds. The
    // last, at 50.1 s, adds those of 35 and 50 s, which makes four.
    h.seconds(4.9f);
    EXPECT_EQ(plays(), 0u);
    h.seconds(0.2f);
    EXPECT_EQ(plays(), 1u);
    h.seconds(14.8f);
    EXPECT_EQ(plays(), 1u);
    h.seconds(0.2f);
    EXPECT_EQ(plays(), 2u);
    h.seconds(30);
    EXPECT_EQ(plays(), 4u);
}

}  // namespace
}  // namespace ls
