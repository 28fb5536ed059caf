/*
 * Checks how a drone picks targets, delays and modes, how it flies and hovers, and how it falls
 * once shot down. Most tests load a bare drone from inline JSON, let the first frame make its
 * opening decision, and then overwrite its public state to set up one situation. That order
 * matters, since a value set before the first frame would be replaced by the decision. Fixed
 * delays keep later decisions from disturbing the measurements. The last test uses the shipped
 * template instead, so damage, crash and flight components are tried together.
 */
#include <gtest/gtest.h>

#include <set>

#include "actors/DroneAI.h"
#include "actors/DroneCrash.h"
#include "kits/character_damage.h"
#include "platform/physics/physics.h"
#include "support/harness.h"

namespace ls {
namespace {

// The accessors look the drone up by path on each call, so they are valid once load() has created
// it.
struct Drone : ::testing::Test {
    test::Harness h;
    DroneAI& drone() { return h.get<DroneAI>("/Drone"); }
    glm::vec3 where() { return h.at("/Drone").transform().position(); }
    // The first argument is a whole JSON object of DroneAI fields. The second is pasted after the
    // drone inside the object array, so it has to begin with a comma.
    void load(const std::string& fields = "{}", const std::string& more = "") {
        h.load(R"({ "objects": [ { "name": "Drone", "tag": "Drone", "position": [0, 5, 0],
            "components": [ { "type": "CharacterController" },
                            { "type": "DroneAI", "fields": )" +
               fields + " } ] }" + more + " ] }");
    }
};

TEST_F(Drone, AnUnconfiguredDroneDrawsItsTargetsDelaysAndModesFromTheDefaultRanges) {
    load();
    h.step();
    std::set<float> xs, zs;
    std::set<int> modes;
    // With 600 draws, missing one of three equally likely offsets is practically impossible, so
    // the sets can be compared exactly. The height bounds come from a draw between 30 and 100 plus
    // a whole offset of 1 to 3, giving 31 to 103.
    for (int i = 0; i < 600; ++i) {
        drone().Decide();
        glm::vec3 t = drone().targetPosition;
        xs.insert(t.x);
        zs.insert(t.z);
        EXPECT_GE(t.y, 31.0f);
        EXPECT_LE(t.y, 103.0f);
        EXPECT_GE(drone().time_to_think(), 1.0f);
        EXPECT_LE(drone().time_to_think(), 10.0f);
        modes.insert(drone().state);
    }
    // X and Z collapse to 200 plus a whole offset of 2, 3 or 4, each of them drawn.
    EXPECT_EQ(xs, (std::set<float>{202, 203, 204}));
    EXPECT_EQ(zs, (std::set<float>{202, 203, 204}));
    EXPECT_EQ(modes, (std::set<int>{0, 1}));
}

TEST_F(Drone, ADecisionDrawsEachAxisAndItsOffsetThenTheDelayThenTheModeInThatOrder) {
    load(R"({ "minPositionX": -50, "maxPostionX": 50, "minPositionZ": 10, "maxPositionZ": 90 })");
    h.step();
    for (int i = 0; i < 20; ++i) {
        // This is a copy of the generator taken before the decision, so it repeats the same draws
        // without advancing the world's own. Adding, dropping or reordering a draw in Decide()
        // shifts every later number and fails the exact comparisons below.
        Random replay = h.world().random();
        drone().Decide();
        float x = replay.range(-50.0f, 50.0f);
        // The integer range leaves out its upper end, so this adds 2, 3 or 4; the float ranges are
        // separate draws and have to stay in this order.
        x += float(replay.range(2, 5));
        float y = replay.range(30.0f, 100.0f);
        y += float(replay.range(1, 4));
        float z = replay.range(10.0f, 90.0f);
        z += float(replay.range(2, 5));
        EXPECT_EQ(drone().targetPosition, glm::vec3(x, y, z)) << "decision " << i;
        // The replay goes on drawing inside these checks, so swapping the two lines would compare
        // the delay and the mode with the wrong draws.
        EXPECT_EQ(drone().time_to_think(), replay.range(1.0f, 10.0f));
        EXPECT_EQ(drone().state, replay.range(0, 2));
    }
}

TEST_F(Drone, AHoverStopsDeadAndTheNextFlightAcceleratesByTheSlipFraction) {
    // Equal bounds fix the delay at 50 seconds, far longer than the test, so no new decision
    // replaces the mode and target set by hand.
    load(R"({ "AiDelayMin": 50, "AiDelayMax": 50 })");
    h.step();  // the first frame decides
    drone().state = 1;
    glm::vec3 start = where();
    h.seconds(1);
    EXPECT_EQ(where(), start);
    EXPECT_EQ(drone().heading(), glm::vec3(0));

    drone().state = 0;
    drone().targetPosition = start + glm::vec3(100, 0, 0);
    // The fraction is 1/6, and each frame closes that part of the gap to full heading: 0.167,
    // 0.306, 0.421, then 0.518. The heading was zero after the hover, so the series starts from
    // nothing.
    const float f = (1.0f / 60.0f) * 10.0f;  // time step x Slip
    float expected = 0;
    for (int frame = 0; frame < 4; ++frame) {
        h.step();
        expected += (1.0f - expected) * f;
        EXPECT_NEAR(drone().heading().x, expected, 1e-4f) << "frame " << frame;
    }
    EXPECT_GT(where().x, start.x);
    EXPECT_NEAR(where().y, start.y, 1e-3f);
}

TEST_F(Drone, AZeroTimeScaleFreezesBothFlightAndCountdown) {
    // Ten frames use up about 0.17 s of the five-second delay, so the drone is still on its first
    // target, in flight and counting down, when time is frozen.
    load(R"({ "AiDelayMin": 5, "AiDelayMax": 5 })");
    h.step();
    drone().state = 0;
    drone().targetPosition = where() + glm::vec3(0, 0, 50);
    h.step(10);
    glm::vec3 at = where();
    float left = drone().time_to_think();
    h.world().time().set_scale(0);
    h.seconds(2);
    EXPECT_EQ(where(), at);
    EXPECT_FLOAT_EQ(drone().time_to_think(), left);
}

TEST_F(Drone, BumpingIntoSomethingDecidesAtOnceEvenInTheMiddleOfALongDelay) {
    load(R"({ "Speed": 20, "AiDelayMin": 100, "AiDelayMax": 100 })",
         R"(, { "name": "Wall", "position": [0, 6, 3], "components": [
                 { "type": "BoxCollider", "fields": { "size": [10, 10, 1] } } ] })");
    // The wall's near face is at z = 2.5, between the drone at z = 0 and its target at z = 20.
    // With a delay of 100 seconds, only the contact can bring a new decision within the 60 frames
    // allowed below.
    h.step();
    drone().state = 0;
    const glm::vec3 behind_wall{0, 6, 20};
    drone().targetPosition = behind_wall;
    for (int i = 0; i < 60 && drone().targetPosition == behind_wall; ++i) h.step();
    EXPECT_NE(drone().targetPosition, behind_wall) << "the contact drew a new target";
    // 202 is the lowest X the default ranges can give, 200 plus the smallest offset of 2, while
    // the target set by hand had X = 0.
    EXPECT_GE(drone().targetPosition.x, 202.0f);
    EXPECT_LT(where().z, 3.0f) << "the capsule mover never passed through the wall";
}

// The shipped drone, shot down: its flight and rotors stop and it falls to the ground, where it
// stays until the mission removes it.
TEST(DroneShotDown, ItStopsFlyingAndFallsToTheGround) {
    // The template comes from the shipped data, so this harness is given that directory instead of
    // the default.
    test::Harness h(test::Harness::shipped_data());
    h.load(R"({ "objects": [
        { "name": "Floor", "position": [0, -0.5, 0], "components": [
            { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } } ] },
        { "use": "templates/actors/drone.json", "name": "Drone", "position": [0, 4, 0] } ] })");
    h.seconds(0.2f);
    SceneObject& drone = h.at("/Drone");
    const float flying = drone.transform().position().y;
    // The damage takes effect inside the call: the crash flag and the disabled flight are checked
    // before another frame runs.
    drone.get_component<CharacterDamage>()->take_damage(1000);
    EXPECT_TRUE(drone.get_component<DroneCrash>()->crashing());
    EXPECT_FALSE(drone.get_component<DroneAI>()->enabled());
    h.seconds(0.3f);
    EXPECT_LT(drone.transform().position().y, flying - 0.2f) << "falling";
    h.seconds(1.2f);
    // By now 1.5 s have passed since the hit, long enough to land from a height of about 4. The
    // floor's top is at y = 0, being one unit thick and centred at -0.5, so a resting height
    // between 0 and 1 means it was caught.
    const float landed = drone.transform().position().y;
    EXPECT_LT(landed, 1.0f);
    EXPECT_GT(landed, 0.0f) << "on the floor, not through it";
    h.seconds(0.3f);
    EXPECT_NEAR(drone.transform().position().y, landed, 0.01f) << "it lies where it fell";
}

}  // namespace
}  // namespace ls
