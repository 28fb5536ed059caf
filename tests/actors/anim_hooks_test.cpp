/*
 * Checks animator hooks, timed prop motion and physics links by loading small JSON scenes into a
 * Harness, stepping the world and reading the components back. The two animator tests share the
 * graph in kGraph, the prop tests share the Props fixture, and the physics tests write out their
 * own scenes. A scene has to be loaded before anything is looked up in it.
 */
#include <gtest/gtest.h>

#include <set>

#include "actors/AnimationScript.h"
#include "actors/CustomInputForATV.h"
#include "actors/HingeJointConnection.h"
#include "platform/animation/animator.h"
#include "platform/physics/physics.h"
#include "support/harness.h"

namespace ls {
namespace {

// State starts at 5 so that a reset to 0 can be seen. Go switches between Walk, the starting
// state, and Idle; no transition leads to Rest, so a test has to play it directly.
const char* kGraph = R"({ "type": "AnimatorController", "name": "Idler", "fields": {
    "parameters": [ { "name": "idle", "type": "Int" }, { "name": "State", "type": "Int", "value": 5 },
                    { "name": "Go", "type": "Trigger" } ],
    "states": [ { "name": "Walk", "transitions": [ { "to": "Idle", "when": ["Go"] } ] },
                { "name": "Idle", "transitions": [ { "to": "Walk", "when": ["Go"] } ] } ],
    "subGraphs": [ { "name": "Rest", "states": [ { "name": "Sit" } ] } ] } })";

// Each round goes from Walk to Idle and back, checking State after both moves and collecting the
// variant drawn on entry.
TEST(AnimationHooks, EveryEntryIntoTheIdleStateDrawsAFreshVariantAndResetsTheActionState) {
    test::Harness h;
    h.load(std::string(R"({ "assets": [ )") + kGraph + R"( ], "objects": [ { "name": "Guy",
        "components": [ { "type": "Animator", "fields": { "controller": "Idler" } },
                        { "type": "stateMachine", "fields": { "attachTo": "Idle" } } ] } ] })");
    Animator& a = h.get<Animator>("/Guy");
    h.step();
    EXPECT_EQ(a.get_int("State"), 5) << "nothing happens outside the state";
    std::set<int> variants;
    // If the four variants are equally likely, 40 draws miss one of them only about 4 times in
    // 100,000, so the random draw hardly ever fails the test.
    for (int i = 0; i < 40; ++i) {
        a.set_trigger("Go");
        h.step();
        ASSERT_TRUE(a.is_in_state("Idle"));
        EXPECT_EQ(a.get_int("State"), 0);
        variants.insert(a.get_int("idle"));
        // Entry has already set State to 0, so another value is needed for the reset on leaving to
        // show.
        a.set_int("State", 7);
        a.set_trigger("Go");
        h.step();
        EXPECT_EQ(a.get_int("State"), 0) << "leaving the state resets it too";
    }
    // Comparing whole sets also catches a draw outside 0 to 3, not just a missing variant.
    EXPECT_EQ(variants, (std::set<int>{0, 1, 2, 3}));
}

TEST(AnimationHooks, EnteringTheIdleSubGraphLogsItsDrawAroundSettingIt) {
    test::Harness h;
    h.load(std::string(R"({ "assets": [ )") + kGraph + R"( ], "objects": [ { "name": "Guy",
        "components": [ { "type": "Animator", "fields": { "controller": "Idler" } },
                        { "type": "stateMachineBehavior", "fields": { "attachTo": "Rest" } } ] } ] })");
    Animator& a = h.get<Animator>("/Guy");
    h.step();
    // The log is compared as a whole below, so lines from loading and the first step have to go.
    h.world().log().clear_capture();
    a.play("Rest");
    // The draw is random, so the expected lines are built from the value it left in idle; both
    // must carry that same number.
    int n = a.get_int("idle");
    EXPECT_EQ(h.log(), (std::vector<std::string>{"a ja", "random value" + std::to_string(n),
                                                 "random value1" + std::to_string(n)}));
    EXPECT_EQ(a.get_int("State"), 0);
}

// Each test calls prop first, as t() looks up the object that prop loads.
struct Props : ::testing::Test {
    test::Harness h;
    void prop(const std::string& fields) {
        h.load(R"({ "objects": [ { "name": "Prop", "components": [
            { "type": "AnimationScript", "fields": )" +
               fields + " } ] } ] }");
    }
    Transform& t() { return h.at("/Prop").transform(); }
    // Each frame lasts exactly one fixed step, so 50 of them make 1 s.
    void physics_steps(int n) { h.world().step_frames(n, Time::kFixedStep); }
};

// Turns the motion into run lengths, such as "+50 -100 ", so the phases can be checked by
// direction and duration without knowing the height reached.
TEST_F(Props, ABobRisesForOneRateThenAlternatesForTwiceTheRate) {
    prop(R"({ "isAnimated": true, "isFloating": true, "floatSpeed": 0.01, "floatRate": 1 })");
    // Per step of 0.02 s: the direction of travel, recorded as +1 / -1.
    std::string phases;
    float last = t().position().y;
    int run = 0;
    int dir = 0;
    // 400 steps are 8 s, enough for the four phases of 350 steps and part of a fifth. A run is
    // written down only when the direction changes, so the one still open at the end is dropped.
    for (int i = 0; i < 400; ++i) {
        physics_steps(1);
        float y = t().position().y;
        // A step without movement counts as down, so a stall during the rise would cut the first
        // run short.
        int d = y > last ? 1 : -1;
        last = y;
        if (d == dir) {
            ++run;
            continue;
        }
        // dir is 0 only before the first step, when there is no run to write yet.
        if (dir != 0) phases += (dir > 0 ? "+" : "-") + std::to_string(run) + " ";
        dir = d;
        run = 1;
    }
    // 50 steps up (1 s), then 100 down (2 s), 100 up, 100 down; the float timer may overrun a
    // phase by one step, and a long run holds two phases.
    std::vector<int> runs;
    // Every run ends in a space, so find always succeeds. For "+50 " it stops at 3, and the two
    // characters after the sign give 50.
    for (size_t p = 0; p < phases.size();) {
        size_t e = phases.find(' ', p);
        runs.push_back(std::abs(std::stoi(phases.substr(p + 1, e - p - 1))));
        p = e + 1;
    }
    // Stops the test here if there are too few runs, since the lines below index the first three.
    ASSERT_GE(runs.size(), 3u) << phases;
    EXPECT_NEAR(runs[0], 50, 1) << phases;
    EXPECT_NEAR(runs[1], 100, 2) << phases;
    EXPECT_NEAR(runs[2], 100, 2) << phases;
    EXPECT_EQ(phases.substr(0, 1), "+");
}

// First all three motions are switched on with isAnimated off, and nothing may change over 1 s.
// Then the same component is animated with floating off, to check the turn and the scale.
TEST_F(Props, NothingMovesWhileNotAnimatedAndAPulseNeverQuiteReachesItsEnd) {
    prop(R"({ "isAnimated": false, "isRotating": true, "rotationAngle": [0, 90, 0],
              "rotationSpeed": 1, "isFloating": true, "floatSpeed": 0.1, "floatRate": 1,
              "isScaling": true, "startScale": [1, 1, 1], "endScale": [2, 2, 2],
              "scaleSpeed": 5, "scaleRate": 10 })");
    physics_steps(50);
    EXPECT_EQ(t().position(), glm::vec3(0));
    EXPECT_EQ(t().local_scale(), glm::vec3(1));
    EXPECT_EQ(t().rotation(), glm::quat(1, 0, 0, 0));

    h.get<AnimationScript>("/Prop").isAnimated = true;
    h.get<AnimationScript>("/Prop").isFloating = false;
    physics_steps(50);  // 1 s: a quarter turn, and the scale most of the way to 2
    EXPECT_NEAR(t().euler_angles().y, 90, 0.01f);
    EXPECT_GT(t().local_scale().x, 1.99f);
    EXPECT_LT(t().local_scale().x, 2.0f);
    physics_steps(200);
    EXPECT_LT(t().local_scale().x, 2.0f) << "each step closes a fraction of the gap";
}

// The links sit 0.5 apart, so the anchor at 0.25 on L0 falls on the -0.25 end of L1, both at x =
// 0.25. The Lone object covers a parent with a single child.
TEST(PhysicsLinks, EachChildsHingeIsConnectedToTheNextChildsBodyAndTheChainHangsTogether) {
    test::Harness h;
    auto link = [](int i) {
        return R"({ "name": "L)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(i * 0.5f) + R"(, 5, 0], "components": [
            { "type": "Rigidbody" },
            { "type": "BoxCollider", "fields": { "size": [0.4, 0.1, 0.1] } },
            { "type": "HingeJoint", "fields": { "anchor": [0.25, 0, 0], "axis": [0, 0, 1] } } ] })";
    };
    h.load(
        R"({ "objects": [ { "name": "Chain", "components": [ { "type": "HingeJointConnection" } ],
        "children": [ )" +
        link(0) + "," + link(1) + "," + link(2) + "," + link(3) +
        R"( ] }, { "name": "Lone", "components": [ { "type": "HingeJointConnection" } ],
        "children": [ { "name": "Only", "components": [ { "type": "Rigidbody" },
            { "type": "HingeJoint" } ] } ] } ] })");
    h.step();
    auto& chain = h.get<HingeJointConnection>("/Chain");
    ASSERT_EQ(chain.Objects.size(), 4u);
    // Four links make three pairs; L3 has no next child and is checked separately.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(h.get<HingeJoint>("/Chain/L" + std::to_string(i)).connected_body.get(),
                  &h.get<Rigidbody>("/Chain/L" + std::to_string(i + 1)))
            << i;
    EXPECT_FALSE(h.get<HingeJoint>("/Chain/L3").connected_body) << "the last keeps the scene's";
    EXPECT_FALSE(h.get<HingeJoint>("/Lone/Only").connected_body) << "one child links nothing";

    // The last link's own hinge pins it to the world: the others swing down from it as one chain.
    h.seconds(2);
    EXPECT_LT(h.at("/Chain/L0").transform().position().y, 4.0f);
    for (int i = 0; i < 3; ++i) {
        Transform& a = h.at("/Chain/L" + std::to_string(i)).transform();
        Transform& b = h.at("/Chain/L" + std::to_string(i + 1)).transform();
        // Both ends are taken to world space, where they coincided at the start. The 0.1 leaves
        // room for some give in the joints while they swing.
        EXPECT_LT(
            glm::distance(a.transform_point({0.25f, 0, 0}), b.transform_point({-0.25f, 0, 0})),
            0.1f)
            << "link " << i << " still meets the next";
    }
}

// Two unrelated checks share one scene, with the ATV placed well away from the falling ball.
TEST(PhysicsLinks, AVolumeSwitchesOnItsClimbTriggerAndTheRepositionKeepsTheRotation) {
    test::Harness h;
    h.load(R"({ "objects": [
        { "name": "Edge", "components": [
            { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2, 2, 2] } },
            { "type": "EdgeClimbTriggerActivate", "fields": { "triggerToActivate": "/Climb#BoxCollider" } } ] },
        { "name": "Climb", "position": [0, 5, 0], "components": [
            { "type": "BoxCollider", "enabled": false, "fields": { "isTrigger": true } } ] },
        { "name": "Ball", "position": [0, 3, 0], "components": [
            { "type": "Rigidbody" }, { "type": "SphereCollider", "fields": { "radius": 0.2 } } ] },
        { "name": "Start", "position": [4, 1, 2] },
        { "name": "ATV", "position": [10, 0, 10], "rotation": [0, 45, 0],
          "components": [ { "type": "CustomInputForATV", "fields": { "StartPosition": "/Start" } } ] } ] })");
    h.step();
    EXPECT_FALSE(h.get<BoxCollider>("/Climb").enabled());
    // The ball's underside starts at 2.8 and the volume's top is at 1, so it falls 1.8 before
    // touching. Under earth gravity that takes about 0.6 s, and it is out of the bottom after
    // about 0.9 s, so the collider must also stay on after the ball has left.
    h.seconds(1.5f);  // the ball drops into the edge volume
    EXPECT_TRUE(h.get<BoxCollider>("/Climb").enabled());

    auto& atv = h.get<CustomInputForATV>("/ATV");
    atv.OnReposition(h.at("/ATV").transform());
    EXPECT_EQ(h.at("/ATV").transform().position(), glm::vec3(4, 1, 2));
    EXPECT_NEAR(h.at("/ATV").transform().euler_angles().y, 45, 0.01f);
    // Moves the ATV off the start point, or the second call would pass on the position the first
    // one left.
    h.at("/ATV").transform().set_position({0, 0, 0});
    atv.OnRepositionPath("/ATV");
    EXPECT_EQ(h.at("/ATV").transform().position(), glm::vec3(4, 1, 2));
}

}  // namespace
}  // namespace ls
