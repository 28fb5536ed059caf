/*
 * Each test loads a small JSON scene, sets off a car or tyre blast by calling the component
 * directly, and checks first what changes at once and then when the vehicle goes away. The scene
 * text is built so that the effects are silent and their objects inactive beforehand, so whatever
 * plays afterwards was started by the blast. A frame is stepped after each load, before the static
 * Instance pointers are read, because the components take that place when they start. Removal is
 * timed in scaled time, so the tests freeze the clock and then approach the deadline from both
 * sides.
 */
#include <gtest/gtest.h>

#include "actors/CarBlast.h"
#include "actors/TyreBlast.h"
#include "platform/audio/audio_source.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_effect.h"
#include "support/harness.h"

namespace ls {
namespace {

// A car on its own body and agent; its fuel tank carries the blast, with two effects in a holder.
std::string car(const std::string& name, const std::string& holder, float x) {
    // The holder is a path from the scene root, while the sound path climbs from the tank to its
    // own car, so two cars in one scene each use their own AudioSource. The tank's offset puts the
    // blast at (x, 0.6, -2) in the world.
    return R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0],
        "components": [ { "type": "Rigidbody", "fields": { "useGravity": false } },
                        { "type": "BoxCollider" }, { "type": "NavAgent" } ],
        "children": [
          { "name": "Sound", "components": [ { "type": "AudioSource" } ] },
          { "name": "FuelTank", "position": [0, 0.6, -2], "components": [
              { "type": "CarBlast", "fields": { "Explosives": ")" +
           holder + R"(", "BlastSound": "../Sound#AudioSource" } } ] } ] })";
}
const char* kHolder = R"({ "name": "Blast", "active": false, "children": [
    { "name": "Fire", "components": [ { "type": "ParticleEffect",
        "fields": { "preset": "Explosion", "playOnAwake": false } } ] },
    { "name": "Smoke", "components": [ { "type": "ParticleEffect",
        "fields": { "preset": "Smoke", "playOnAwake": false } } ] } ] })";

// A fresh harness for each test, so preferences, time scale and scene objects do not leak from one
// test to the next.
struct Blasts : ::testing::Test {
    test::Harness h;
};

TEST_F(Blasts, ACarBlastPlaysStopsThrowsAndRemovesTheCarThreeScaledSecondsLater) {
    h.load(std::string(R"({ "objects": [ )") + kHolder + "," + car("Car", "/Blast", 0) + "] }");
    h.step();
    CarBlast& blast = h.get<CarBlast>("/Car/FuelTank");
    ASSERT_EQ(CarBlast::Instance.get(), &blast);
    EXPECT_FALSE(blast.bulletHitToCar);

    blast.activeblast();
    EXPECT_TRUE(blast.bulletHitToCar);
    EXPECT_TRUE(h.get<AudioSource>("/Car/Sound").is_playing());
    EXPECT_TRUE(h.at("/Blast").active_self());
    // The holder was loaded with no position, so finding it here shows that the blast moved it to
    // the tank: the car at x = 0 plus the offset (0, 0.6, -2).
    EXPECT_EQ(h.at("/Blast").transform().position(), glm::vec3(0, 0.6f, -2));
    EXPECT_TRUE(h.get<ParticleEffect>("/Blast/Fire").is_playing());
    EXPECT_TRUE(h.get<ParticleEffect>("/Blast/Smoke").is_playing());
    EXPECT_FALSE(h.get<NavAgent>("/Car").enabled());
    // The body has no gravity and was at rest, and no frame has run since the blast, so this
    // velocity comes from the blast alone.
    glm::vec3 v = h.get<Rigidbody>("/Car").velocity();
    EXPECT_NEAR(v.x, 5, 1e-4f);
    EXPECT_NEAR(v.y, 10, 1e-4f);
    EXPECT_NEAR(v.z, 0, 1e-4f);

    // Frozen time holds the removal back, however long.
    h.world().time().set_scale(0);
    h.seconds(10);
    EXPECT_TRUE(h.at("/Car").active_self());
    h.world().time().set_scale(1);
    // The two waits bracket the three seconds: 2.9 s leaves the car in place, and 2.9 + 0.15 =
    // 3.05 s is just past the limit. The ten frozen seconds must count for nothing in that sum.
    h.seconds(2.9f);
    EXPECT_TRUE(h.at("/Car").active_self());
    h.seconds(0.15f);
    EXPECT_FALSE(h.at("/Car").active_self()) << "the vehicle's root goes, not just the tank";
}

TEST_F(Blasts, TheLastStartedCarBlastIsTheInstanceAndAnEmptyHolderStillRemovesItsCar) {
    // Scene order matters here: Second is listed after First, so it starts later and takes over
    // Instance. Its holder has no children, hence no effect to play, yet the throw and the removal
    // must still happen.
    h.load(std::string(R"({ "objects": [ )") + kHolder + "," + car("First", "/Blast", 0) + "," +
           R"({ "name": "Empty" },)" + car("Second", "/Empty", 10) + "] }");
    h.step();
    ASSERT_EQ(CarBlast::Instance.get(), &h.get<CarBlast>("/Second/FuelTank"));
    CarBlast::Instance->activeblast();
    // The hit flag belongs to each component, so a blast through Instance must leave the other
    // car's flag, holder and body alone.
    EXPECT_FALSE(h.get<CarBlast>("/First/FuelTank").bulletHitToCar);
    EXPECT_FALSE(h.at("/Blast").active_self());
    EXPECT_NEAR(h.get<Rigidbody>("/Second").velocity().y, 10, 1e-4f);
    h.seconds(3.05f);
    EXPECT_FALSE(h.at("/Second").active_self());
    EXPECT_TRUE(h.at("/First").active_self());
}

// The truck stands at the origin, so the tyre's local position is also its world position, where
// the burst is expected. It has neither a Rigidbody nor a NavAgent, so a tyre burst has to work
// without them.
const char* kTruck = R"({ "objects": [
    { "name": "Burst", "active": false, "components": [ { "type": "ParticleEffect",
        "fields": { "preset": "TyreBurst", "playOnAwake": false } } ] },
    { "name": "Truck", "children": [
        { "name": "Sound", "components": [ { "type": "AudioSource" } ] },
        { "name": "Tyre", "position": [1.2, 0.5, 1.7], "components": [
            { "type": "TyreBlast", "fields": { "explosion": "/Burst",
                "tyreBlastSound": "../Sound#AudioSource" } } ] } ] } ] })";

TEST_F(Blasts, ATyreBurstIsHeardOnlyWithSoundOnAndRemovesTheVehicleTwoScaledSecondsLater) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        // The preference is set before the scene loads and differs between the passes; the later
        // checks are the same for both, so muting may silence the AudioSource but not hold back
        // the effect or the removal.
        h.world().prefs().set_int("Sound", sound);
        h.load(kTruck);
        h.step();
        TyreBlast& tyre = h.get<TyreBlast>("/Truck/Tyre");
        ASSERT_EQ(TyreBlast::Instance.get(), &tyre);
        tyre.TyreBurst();
        EXPECT_TRUE(tyre.IsTyreHit);
        EXPECT_EQ(h.get<AudioSource>("/Truck/Sound").is_playing(), sound == 1);
        EXPECT_TRUE(h.at("/Burst").active_self());
        EXPECT_EQ(h.at("/Burst").transform().position(), glm::vec3(1.2f, 0.5f, 1.7f));
        EXPECT_TRUE(h.get<ParticleEffect>("/Burst").is_playing());
        h.world().time().set_scale(0);
        h.seconds(5);
        EXPECT_TRUE(h.at("/Truck").active_self());
        // Scale 1 is needed for the countdown, and it also leaves the clock running for the second
        // pass, which reuses the same world. The waits add up to 1.9 + 0.15 = 2.05 s, just past
        // the two-second limit.
        h.world().time().set_scale(1);
        h.seconds(1.9f);
        EXPECT_TRUE(h.at("/Truck").active_self());
        h.seconds(0.15f);
        EXPECT_FALSE(h.at("/Truck").active_self());
    }
}

}  // namespace
}  // namespace ls
