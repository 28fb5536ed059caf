/*
 * Tests the Animator: state graphs, their callbacks, the IK pass, timed events, typed parameters,
 * state motions and graph loading errors. Recorder components are created from scene JSON and
 * append a line to one shared list whenever they are called. A test loads a graph and an object,
 * steps the world at 60 frames a second, then drains the list and compares it whole, so order and
 * number are checked together. Within an update the state callbacks come first, then any
 * transition, and then the IK pass.
 */
#include <gtest/gtest.h>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/state_machine_behaviour.h"
#include "support/harness.h"

namespace ls {
namespace {

// Shared by the recorder types, because the loader creates them from JSON and this spares the
// tests from finding each one. It outlives a single test, so the fixture clears it.
std::vector<std::string> events;

using V = std::vector<std::string>;
// Returns the lines and leaves the list empty, so each comparison covers just what happened since
// the last one.
V take() {
    return std::exchange(events, {});
}

/// Writes every state-graph callback it gets.
struct StateRecorder : StateMachineBehaviour {
    std::string label;
    // Off by default, since a line for every frame would bury the enter and exit lines.
    bool updates = false;
    // Builds lines such as "walk:enter:Walk": which recorder, which callback, and the state or
    // sub-graph it was for.
    void rec(const std::string& what, const std::string& where) {
        events.push_back(label + ":" + what + ":" + where);
    }
    void on_state_enter(Animator&, const AnimatorStateInfo& s, int) override {
        rec("enter", s.name);
    }
    void on_state_update(Animator&, const AnimatorStateInfo& s, int) override {
        if (updates) rec("update", s.name);
    }
    void on_state_exit(Animator&, const AnimatorStateInfo& s, int) override { rec("exit", s.name); }
    void on_state_machine_enter(Animator&, const std::string& path) override {
        rec("machine-enter", path);
    }
    void on_state_machine_exit(Animator&, const std::string& path) override {
        rec("machine-exit", path);
    }
    static void reflect(TypeBuilder<StateRecorder>& t) {
        // Registers the fields shared by behaviours. The scenes also set "attachTo", which is not
        // registered here and so has to come from this call.
        reflect_behaviour(t);
        t.field("label", &StateRecorder::label).field("updates", &StateRecorder::updates);
    }
};

/// Takes the IK pass; with a `weight` (0-1) it pulls the right hand toward (2, 2, 2).
struct IkRecorder : Component, AnimatorIkReceiver {
    std::string label;
    float weight = -1;  // negative: leaves the goals alone
    // Records the layer, state and update count before looking at the weight, so the pass is seen
    // even when the goals are left alone. A weight of 0 is not the same as a negative one: it is
    // passed on to the animator and lets go of the hand.
    void on_animator_ik(int layer) override {
        Animator* a = get_component<Animator>();
        events.push_back(label + ":" + std::to_string(layer) + ":" + a->current_state().name + ":" +
                         std::to_string(a->update_count()));
        if (weight < 0) return;
        a->set_ik_position(IkGoal::RightHand, {2, 2, 2});
        a->set_ik_position_weight(IkGoal::RightHand, weight);
    }
    static void reflect(TypeBuilder<IkRecorder>& t) {
        t.field("label", &IkRecorder::label).field("weight", &IkRecorder::weight);
    }
};

// Registers Hit by name so that an animation event can call it from scene data; the event's "arg"
// arrives as the text to record.
struct EventRecorder : Component {
    void Hit(std::string what) { events.push_back(what); }
    static void reflect(TypeBuilder<EventRecorder>& t) { t.handler("Hit", &EventRecorder::Hit); }
};

// The graph starts in Walk. IsReached leads to the sub-graph Idles, which is entered at its first
// state, Idle; the Wave trigger leads on to the state Wave, and that one ends after 0.5 s and goes
// to Aim in the other sub-graph, Combat. No transition leads to "Timer Txt Anim", so it is reached
// by play alone.
const char* kGraph = R"({ "type": "AnimatorController", "name": "Graph", "fields": {
    "parameters": [ { "name": "IsReached", "type": "Bool" }, { "name": "Wave", "type": "Trigger" },
                    { "name": "State", "type": "Int", "value": 3 },
                    { "name": "Speed", "type": "Float", "value": 1.5 } ],
    "states": [ { "name": "Walk", "transitions": [ { "to": "Idles", "when": ["IsReached"] } ] },
                { "name": "Timer Txt Anim", "loop": false } ],
    "subGraphs": [
      { "name": "Idles", "states": [
          { "name": "Idle", "transitions": [ { "to": "Wave", "when": ["Wave"] } ] },
          { "name": "Wave", "loop": false, "length": 0.5,
            "transitions": [ { "to": "Aim", "exitTime": 1 } ] } ] },
      { "name": "Combat", "states": [ { "name": "Aim" } ] } ] } })";

struct Animation : ::testing::Test {
    test::Harness h;
    // The types have to be registered before a load, because the scenes name them by these
    // strings.
    Animation() {
        TypeRegistry::global().add<StateRecorder>("StateRecorder");
        TypeRegistry::global().add<IkRecorder>("IkRecorder");
        TypeRegistry::global().add<EventRecorder>("EventRecorder");
        events.clear();
    }
    // Both arguments are comma-separated JSON objects without the surrounding brackets.
    void load(const std::string& assets, const std::string& objects) {
        h.load("{ \"assets\": [ " + assets + " ], \"objects\": [ " + objects + " ] }");
    }
    // Gives the JSON of one recorder. The attach name may be a state or a sub-graph; on a
    // sub-graph the recorder hears about the states inside it as well as the sub-graph itself.
    static std::string behaviour(const std::string& label, const std::string& attach,
                                 bool updates = false) {
        return R"({ "type": "StateRecorder", "fields": { "label": ")" + label +
               R"(", "attachTo": ")" + attach + R"(", "updates": )" + (updates ? "true" : "false") +
               " } }";
    }
    Animator& animator(const std::string& path = "/Hero") { return h.get<Animator>(path); }
};

TEST_F(Animation, StateAndSubGraphCallbacksComeInEnterAndLeaveOrder) {
    load(kGraph, R"({ "name": "Hero", "components": [
        { "type": "Animator", "fields": { "controller": "Graph" } }, )" +
                     behaviour("walk", "Walk") + "," + behaviour("idle", "Idle") + "," +
                     behaviour("idles", "Idles") + "," + behaviour("combat", "Combat") + "] }");
    h.step();
    EXPECT_EQ(take(), V{"walk:enter:Walk"});

    // Expected order: the old state is left, the sub-graph is entered, then the new state's own
    // recorder is told, and the sub-graph's recorder after it.
    animator().set_bool("IsReached", true);
    h.step();
    EXPECT_EQ(take(), (V{"walk:exit:Walk", "idles:machine-enter:Idles", "idle:enter:Idle",
                         "idles:enter:Idle"}));

    animator().set_trigger("Wave");
    h.step();
    EXPECT_EQ(take(), (V{"idle:exit:Idle", "idles:exit:Idle", "idles:enter:Wave"}))
        << "a move inside a sub-graph neither leaves nor enters it";
    h.step(5);
    EXPECT_TRUE(animator().is_in_state("Idles/Wave")) << "the trigger was used up";

    h.seconds(0.5f);  // Wave ends (exit time 1) and goes on into another sub-graph
    EXPECT_EQ(take(), (V{"idles:exit:Wave", "idles:machine-exit:Idles",
                         "combat:machine-enter:Combat", "combat:enter:Aim"}));

    // play switches at once, so the exit lines are there without a step. There is no enter line
    // because no recorder is attached to the target state.
    EXPECT_TRUE(animator().play("Timer Txt Anim"));
    EXPECT_EQ(take(), (V{"combat:exit:Aim", "combat:machine-exit:Combat"}));
    EXPECT_TRUE(animator().is_in_state("Timer Txt Anim"));
    // Two seconds is well past the state's length, and a looping state would have moved on from 1.
    h.seconds(2);
    EXPECT_FLOAT_EQ(animator().current_state().normalized_time, 1) << "a one-shot holds at 1";
}

TEST_F(Animation, TheIkPassRunsOncePerUpdateAfterTheStateUpdateOnEveryReceiverOfTheObject) {
    // The recorders cover the cases for who gets the pass: "first" stands before the animator and
    // "second" after it, "off" is disabled, and "child" sits on another object. Just the first two
    // are expected in the list.
    load(std::string(kGraph) + R"(, { "type": "AnimatorController", "name": "Two", "fields": {
             "parameters": [ { "name": "Go", "type": "Trigger" } ],
             "states": [ { "name": "A", "transitions": [ { "to": "B", "when": ["Go"] } ] },
                         { "name": "B" } ] } })",
         R"({ "name": "Hero", "components": [
               { "type": "IkRecorder", "fields": { "label": "first", "weight": 1 } },
               { "type": "Animator", "fields": { "controller": "Two", "rightHand": "Rig/Hand" } },
               )" +
             behaviour("graph", "A", true) +
             R"(,
               { "type": "IkRecorder", "fields": { "label": "second" } },
               { "type": "IkRecorder", "enabled": false, "fields": { "label": "off" } } ],
             "children": [ { "name": "Rig", "children": [ { "name": "Hand",
               "position": [0.5, 1, 0], "components": [
                 { "type": "IkRecorder", "fields": { "label": "child" } } ] } ] } ] })");
    h.step(2);
    // The count in the last field starts at 0 because it goes up after the pass, so a receiver
    // sees the number of updates finished before this one.
    EXPECT_EQ(take(), (V{"graph:enter:A", "graph:update:A", "first:0:A:0", "second:0:A:0",
                         "graph:update:A", "first:0:A:1", "second:0:A:1"}));
    // Full weight puts the hand exactly on the goal.
    EXPECT_EQ(h.at("/Hero/Rig/Hand").transform().position(), glm::vec3(2, 2, 2));

    // A still gets its update in the frame that leaves it. Nothing reports entering B, as the only
    // state recorder is attached to A.
    animator().set_trigger("Go");
    h.step();
    EXPECT_EQ(take(), (V{"graph:update:A", "graph:exit:A", "first:0:B:2", "second:0:B:2"}))
        << "the pass sees the state the update moved to";

    // Weight 0 and a stopped clock are tested together: the pass still has to run for the hand to
    // be released from the goal.
    h.get<IkRecorder>("/Hero").weight = 0;
    h.world().time().set_scale(0);
    h.step();
    EXPECT_EQ(take(), (V{"first:0:B:3", "second:0:B:3"})) << "a frozen game still runs the pass";
    EXPECT_EQ(h.at("/Hero/Rig/Hand").transform().position(), glm::vec3(0.5f, 1, 0))
        << "with no weight the hand is back on its animated pose";

    animator().set_enabled(false);
    h.step(3);
    EXPECT_EQ(take(), V{});
    // Two steps, then one for the transition and one while frozen make 4; the three steps while
    // disabled add none.
    EXPECT_EQ(animator().update_count(), 4);
}

TEST_F(Animation, ReceiversAddedOrDestroyedLaterTakeThePassFromTheNextUpdateOn) {
    load(kGraph, R"({ "name": "Hero", "components": [
               { "type": "Animator", "fields": { "controller": "Graph" } } ] })");
    h.step();
    EXPECT_EQ(take(), V{});
    // Added between updates, after the one counted as 0, so its first line carries the count 1.
    auto* late = h.at("/Hero").add_component<IkRecorder>();
    late->label = "late";
    h.step();
    EXPECT_EQ(take(), V{"late:0:Walk:1"});
    // One receiver arrives and another is destroyed in the same gap between steps. The next pass
    // reaches the new one and no longer the old one.
    h.at("/Hero").add_component<IkRecorder>()->label = "later";
    h.world().destroy(*late);
    h.step(2);
    EXPECT_EQ(take(), (V{"later:0:Walk:2", "later:0:Walk:3"}));
}

// Walkers in a column before the eye, each with an animator: past a crowd of 32 agents the far
// animators update every few frames with the time owed, and the near ones every frame.
TEST_F(Animation, FarAnimatorsOfABigCrowdUpdateEveryFewFramesWithTheTimeOwed) {
    // 20 walkers stay below the crowd size of 32, so all of them run at full rate; 40 go past it,
    // so the far ones are slowed.
    struct Case {
        int walkers;
        bool budgeted;
    };
    for (Case c : {Case{20, false}, Case{40, true}}) {
        SCOPED_TRACE(c.walkers);
        std::string objects = R"({ "name": "Floor", "position": [0, -0.5, 30], "components": [
            { "type": "BoxCollider", "fields": { "size": [20, 1, 80] } },
            { "type": "NavMeshSurface" } ] },
            { "name": "Eye", "position": [0, 2, -5], "components": [ { "type": "Camera" } ] })";
        // Walkers stand 1.5 apart in a line leading away from the eye, so a higher index means a
        // greater distance. The last of 40 is at 58.5, still on the floor, which reaches 70.
        for (int i = 0; i < c.walkers; ++i)
            objects += R"(, { "name": "W)" + std::to_string(i) + R"(", "position": [0, 0, )" +
                       std::to_string(1.5f * float(i)) + R"(], "components": [
                { "type": "NavAgent" },
                { "type": "Animator", "fields": { "controller": "Graph" } } ] })";
        load(kGraph, objects);
        // A multiple of the far interval, so a far animator is due 8 updates; the tolerance of 1
        // below allows for the frame on which its turn comes.
        const int frames = 8 * AnimationSystem::kFarUpdateEvery;
        h.step(frames);
        AnimatorStateInfo nearest = animator("/W0").current_state();
        for (int i = 0; i < c.walkers; ++i) {
            Animator& a = animator("/W" + std::to_string(i));
            // Index order is distance order here, so the first kFullRateAnimators walkers are the
            // ones that keep the full rate.
            bool far = c.budgeted && size_t(i) >= AnimationSystem::kFullRateAnimators;
            SCOPED_TRACE(i);
            if (!far) {
                EXPECT_EQ(a.update_count(), frames);
                EXPECT_EQ(a.current_state().normalized_time, nearest.normalized_time);
                continue;
            }
            EXPECT_NEAR(double(a.update_count()), frames / AnimationSystem::kFarUpdateEvery, 1.0);
            // Behind by the frames since its last update at most, never ahead.
            float lag = nearest.normalized_time - a.current_state().normalized_time;
            // The small negative margin allows for float rounding, as many small steps and a few
            // large ones add up slightly differently.
            EXPECT_GT(lag, -1e-5f);
            // Frames divided by 60 give seconds, and dividing by the state's length gives the same
            // normalised unit as the lag.
            EXPECT_LT(lag, float(AnimationSystem::kFarUpdateEvery) / 60.0f / nearest.length);
        }
    }
}

TEST_F(Animation, EventsFireWhenTheirNormalisedTimePassesInEachLoop) {
    // "half" is listed before "start" although it comes later in the loop, so the expected order
    // has to come from the times and not from the list.
    load(R"({ "type": "AnimatorController", "name": "Ev", "fields": { "states": [
             { "name": "Loop" }, { "name": "Once", "length": 2, "loop": false } ] } })",
         R"({ "name": "Hero", "components": [ { "type": "EventRecorder" },
              { "type": "Animator", "fields": { "controller": "Ev", "events": [
                { "state": "Loop", "time": 0.5, "calls": [ { "call": ".#EventRecorder.Hit",
                  "arg": "half" } ] },
                { "state": "Loop", "time": 0, "calls": [ { "call": ".#EventRecorder.Hit",
                  "arg": "start" } ] },
                { "state": "Once", "time": 1, "calls": [ { "call": ".#EventRecorder.Hit",
                  "arg": "end" } ] } ] } } ] })");
    // Loop lasts one second, so 2.6 s passes time 0 at 0, 1 and 2 s and time 0.5 at 0.5, 1.5 and
    // 2.5 s: three of each.
    h.seconds(2.6f);
    EXPECT_EQ(take(), (V{"start", "half", "start", "half", "start", "half"}));
    animator().play("Once");
    // Once lasts 2 s, so its end event is not due at 1.9 s. The 3 s after that go far beyond the
    // end to show that holding there does not fire it again.
    h.seconds(1.9f);
    EXPECT_EQ(take(), V{});
    h.seconds(3);
    EXPECT_EQ(take(), V{"end"}) << "once, at the end, though the state holds there";
}

TEST_F(Animation, ParametersAreTypedAndUnknownNamesAreReportedOnce) {
    load(kGraph, R"({ "name": "Hero", "components": [
        { "type": "Animator", "fields": { "controller": "Graph" } } ] })");
    Animator& a = animator();
    // These values come from the "value" entries in the graph, before anything sets them.
    EXPECT_EQ(a.get_int("State"), 3);
    EXPECT_FLOAT_EQ(a.get_float("Speed"), 1.5f);
    a.set_int("State", 0);
    a.set_float("Speed", -2);
    a.set_bool("IsReached", true);
    EXPECT_EQ(a.get_int("State"), 0);
    EXPECT_FLOAT_EQ(a.get_float("Speed"), -2);
    EXPECT_TRUE(a.get_bool("IsReached"));

    // Setting an unknown parameter does nothing and reading it gives false. Both calls use the bad
    // name, yet the log has a single line for it.
    a.set_bool("Nope", true);
    EXPECT_FALSE(a.get_bool("Nope"));
    EXPECT_EQ(h.world().log().count("Animator /Hero: no parameter \"Nope\""), 1u);
    a.set_int("IsReached", 4);
    EXPECT_TRUE(a.get_bool("IsReached")) << "a wrong type changes nothing";
    EXPECT_TRUE(h.logged("Animator /Hero: parameter \"IsReached\" is a Bool parameter, not Int"));
    // Scene bindings and the shooter kit play states through the "Play" handler.
    const HandlerInfo* play = a.type().handler("Play");
    ASSERT_TRUE(play && play->arg == ArgKind::String);
    play->call(a, Value(std::string("Timer Txt Anim")));
    EXPECT_TRUE(a.is_in_state("Timer Txt Anim"));
    // An unknown state makes play return false and write a log line, without throwing.
    EXPECT_FALSE(a.play("Run"));
    EXPECT_TRUE(h.logged("Animator /Hero: no state \"Run\" to play"));

    // Events in the scene are checked against the graph as well: a state it does not have is
    // logged with the index of the event entry.
    load(kGraph, R"({ "name": "Hero", "components": [ { "type": "Animator", "fields": {
        "controller": "Graph", "events": [ { "state": "Jump", "calls": [] } ] } } ] })");
    h.step();
    EXPECT_TRUE(h.logged("Animator /Hero: events[0]: the graph has no state \"Jump\""));
}

TEST_F(Animation, StateMotionsMoveTheObjectWithoutUndoingOtherMoves) {
    load(R"({ "type": "AnimatorController", "name": "Bobber", "fields": {
             "parameters": [ { "name": "Stop", "type": "Trigger" } ],
             "states": [ { "name": "Bob", "motion": "Bob", "amplitude": 0.5, "frequency": 1,
                           "transitions": [ { "to": "Still", "when": ["Stop"] } ] },
                         { "name": "Still" } ] } })",
         R"({ "name": "Hero", "position": [0, 1, 0], "components": [
              { "type": "Animator", "fields": { "controller": "Bobber" } } ] })");
    Transform& t = h.at("/Hero").transform();
    // At 60 frames a second and one cycle a second, 15 frames are a quarter cycle, so the height
    // is 1 + 0.5 = 1.5. The 30 frames further down reach three quarters, the lowest point, at 1 -
    // 0.5 = 0.5.
    h.step(15);  // a quarter cycle: the top of the bob
    EXPECT_NEAR(t.local_position().y, 1.5f, 1e-3);
    // A move from outside while the state is bobbing. x has to stay at 3, so the motion may add
    // only its own offset and must not write back a remembered position.
    t.translate({3, 0, 0});
    h.step(30);
    EXPECT_NEAR(t.local_position().y, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(t.local_position().x, 3);
    // Leaving the state takes the remaining offset away, so y returns to the authored 1 while the
    // outside move stays.
    animator().set_trigger("Stop");
    h.step();
    EXPECT_NEAR(t.local_position().y, 1, 1e-5);
    EXPECT_FLOAT_EQ(t.local_position().x, 3);
}

TEST_F(Animation, BadGraphsNameTheAssetAndField) {
    // Each row pairs broken graph fields with text that the error has to contain. In order: a
    // missing target, a missing parameter, a number comparison on a Bool, a target name found in
    // two sub-graphs, and an empty state list.
    struct Case {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("states": [ { "name": "A", "transitions": [ { "to": "B" } ] } ])",
         "asset G: state \"A\".transitions[0].to: no state or sub-graph \"B\""},
        {R"("states": [ { "name": "A", "transitions": [ { "to": "A", "when": ["Go"] } ] } ])",
         "asset G: state \"A\".transitions[0].when[0]: no parameter \"Go\""},
        {R"("parameters": [ { "name": "Go", "type": "Bool" } ],
            "states": [ { "name": "A", "transitions": [ { "to": "A", "when": ["Go > 1"] } ] } ])",
         "\"Go\" is not an int or float parameter"},
        {R"("states": [ { "name": "A" } ], "subGraphs": [
              { "name": "S", "states": [ { "name": "I" } ] },
              { "name": "T", "states": [ { "name": "I" } ] } ], "anyState": [ { "to": "I" } ])",
         "asset G: anyState[0].to: no state or sub-graph \"I\" (the name repeats: use its path)"},
        {R"("states": [] )", "asset G: states: a controller needs at least one state"},
    };
    for (auto& c : cases) {
        // A new harness for each row, so a load that stopped half-way leaves nothing behind for
        // the next.
        test::Harness h2;
        try {
            h2.load(std::string(R"({ "assets": [ { "type": "AnimatorController", "name": "G",
                "fields": { )") +
                    c.fields + " } } ], \"objects\": [] }");
            // Reached only if the load did not throw, which means the broken graph was accepted.
            ADD_FAILURE() << "loaded: " << c.fields;
        } catch (const std::exception& e) {
            // Looks for the text anywhere in the message, so a row may give just the part that
            // matters, as the third one does.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ls
