/*
 * Pins the order in which the world calls component hooks while scenes load, run, change and
 * unload. Recorder components append "label:hook" to one global list; a test loads a scene, steps
 * the harness and compares take(), which also empties the list, with the expected sequence.
 * Because the list is shared, each comparison covers what happened since the last take(), so an
 * unneeded event has to be taken away first. SceneLoads adds a folder with a build list and scene
 * files for tests that move between scenes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/reflection.h"
#include "platform/scene_event.h"
#include "support/harness.h"

namespace ls {
namespace {

std::vector<std::string> events;

// The two flags let a hook destroy or deactivate its own object while the world is still in the
// middle of calling it.
struct Recorder : Component {
    std::string label;
    bool destroySelfOnCreate = false;
    bool deactivateOnEnable = false;
    void rec(const char* what) { events.push_back(label + ":" + what); }
    void on_create() override {
        rec("create");
        if (destroySelfOnCreate) world().destroy(object());
    }
    void on_enable() override {
        rec("enable");
        if (deactivateOnEnable) object().set_active(false);
    }
    void on_disable() override { rec("disable"); }
    void on_start() override { rec("start"); }
    void on_frame() override { rec("frame"); }
    void on_scene_loaded() override { rec("scene_loaded"); }
    void on_destroy() override { rec("destroy"); }
    void Mark() { rec("mark"); }
    // Called by name from a scene's SceneEvent, so that an object can ask to be kept while its own
    // scene is still loading.
    void Keep() { world().keep_across_loads(object()); }
    // The strings are the names the scene JSON uses, so renaming one breaks the scenes in these
    // tests.
    static void reflect(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label)
            .field("destroySelfOnCreate", &Recorder::destroySelfOnCreate)
            .field("deactivateOnEnable", &Recorder::deactivateOnEnable)
            .handler("Mark", &Recorder::Mark)
            .handler("Keep", &Recorder::Keep);
    }
};

/// Looks up the first Recorder in its teardown hooks.
struct Seeker : Component {
    // The cast relies on the name "Recorder" being registered for that type alone. A null result
    // is recorded as "none".
    void seek(const char* when) {
        auto* found = static_cast<Recorder*>(world().find_component_by_name("Recorder"));
        events.push_back(std::string("seek ") + when + ":" + (found ? found->label : "none"));
    }
    void on_disable() override { seek("disable"); }
    void on_destroy() override { seek("destroy"); }
    static void reflect(TypeBuilder<Seeker>&) {}
};

struct Lifecycle : ::testing::Test {
    // The types must be registered before a test loads a scene that names them. The event list
    // outlives each fixture, so it is emptied here to keep one test's events out of the next.
    Lifecycle() {
        TypeRegistry::global().add<Recorder>("Recorder");
        TypeRegistry::global().add<Seeker>("Seeker");
        events.clear();
    }
    test::Harness h;
    std::string rec(const std::string& label) {
        return R"({ "type": "Recorder", "fields": { "label": ")" + label + R"(" } })";
    }
    // Hands over the events so far and leaves the list empty for the next comparison.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

using V = std::vector<std::string>;

TEST_F(Lifecycle, LoadCreatesDepthFirstAndStartsBeforeTheFirstFrame) {
    h.load(R"({ "objects": [
        { "name": "A", "components": [)" +
           rec("a1") + "," + rec("a2") + R"(],
          "children": [ { "name": "B", "components": [)" +
           rec("b") + R"(] } ] },
        { "name": "C", "active": false, "components": [)" +
           rec("c") + R"(] } ] })");
    // Each component is created and enabled before the next one is created, with a parent's
    // components ahead of its children's. C is inactive, so it gets no hook yet.
    EXPECT_EQ(take(),
              (V{"a1:create", "a1:enable", "a2:create", "a2:enable", "b:create", "b:enable"}));
    h.step();
    // All pending starts run before the first frame hook, not paired component by component.
    EXPECT_EQ(take(), (V{"a1:start", "a2:start", "b:start", "a1:frame", "a2:frame", "b:frame"}));
    h.at("/C").set_active(true);
    // Activation creates and enables inside set_active itself; the start waits for the next step.
    EXPECT_EQ(take(), (V{"c:create", "c:enable"}));
    h.step();
    EXPECT_EQ(take(), (V{"c:start", "a1:frame", "a2:frame", "b:frame", "c:frame"}));
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndReactivationOnlyEnables) {
    h.load(R"({ "objects": [ { "name": "A", "components": [)" + rec("a") +
           R"(], "children": [ { "name": "B", "components": [)" + rec("b") + R"(] } ] } ] })");
    h.step();
    take();
    h.at("/A").set_active(false);
    EXPECT_EQ(take(), (V{"a:disable", "b:disable"}));
    EXPECT_FALSE(h.at("/A/B").active_in_hierarchy());
    // Deactivating the parent leaves the child's own flag set, which is why B comes back with A
    // below.
    EXPECT_TRUE(h.at("/A/B").active_self());
    h.step();
    EXPECT_TRUE(take().empty());
    h.at("/A").set_active(true);
    h.step();
    // There is no second create or start: those run once, while enable follows each activation.
    EXPECT_EQ(take(), (V{"a:enable", "b:enable", "a:frame", "b:frame"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButEnabledAndStartedOnlyWhenSwitchedOn) {
    h.load(R"({ "objects": [ { "name": "A", "components": [
        { "type": "Recorder", "enabled": false, "fields": { "label": "a" } } ] } ] })");
    h.step();
    // Even after a step there is no enable, start or frame, because the component is switched off
    // although its object is active.
    EXPECT_EQ(take(), (V{"a:create"}));
    h.get<Recorder>("/A").set_enabled(true);
    h.step();
    EXPECT_EQ(take(), (V{"a:enable", "a:start", "a:frame"}));
}

TEST_F(Lifecycle, DestroyStopsHooksAtOnceAndTearsDownAtTheEndOfTheFrame) {
    h.load(R"({ "objects": [ { "name": "A", "components": [)" + rec("a") + R"(] } ] })");
    h.step();
    take();
    Ref<Recorder> ref = &h.get<Recorder>("/A");
    h.world().destroy(h.at("/A"));
    EXPECT_FALSE(ref) << "a destroyed component reads empty at once";
    // Destroying only marks the object here; the hooks run at the end of the next step, and no
    // frame hook comes before them.
    EXPECT_TRUE(take().empty());
    h.step();
    EXPECT_EQ(take(), (V{"a:disable", "a:destroy"}));
    EXPECT_EQ(h.world().find("/A"), nullptr);
}

TEST_F(Lifecycle, ObjectDestroyedInItsOwnCreateNeverStarts) {
    h.load(R"({ "objects": [ { "name": "A", "components": [
        { "type": "Recorder", "fields": { "label": "a", "destroySelfOnCreate": true } } ] } ] })");
    h.step(2);
    // It was never enabled, so it is destroyed without a disable, and the second step adds
    // nothing.
    EXPECT_EQ(take(), (V{"a:create", "a:destroy"}));
}

TEST_F(Lifecycle, ComponentThatDeactivatesItsObjectOnEnableGetsABalancedDisable) {
    h.load(R"({ "objects": [ { "name": "A", "components": [
        { "type": "Recorder", "fields": { "label": "a", "deactivateOnEnable": true } },)" +
           rec("b") + R"(] } ] })");
    h.step();
    // The enable already made is matched by a disable. By then the object is inactive, so b, next
    // on the same object, is not even created, and a does not start.
    EXPECT_EQ(take(), (V{"a:create", "a:enable", "a:disable"}));
}

TEST_F(Lifecycle, SceneEventsCallBoundHandlersAtCreationEnableAndStart) {
    // A call without a path goes to the event's own object, while "/A#" names one. The mark
    // follows a:enable because the SceneEvent is listed after the Recorder and so is created
    // later.
    h.load(R"({ "objects": [ { "name": "A", "components": [)" + rec("a") + R"(,
        { "type": "SceneEvent", "fields": {
            "onCreate": [ { "call": "#Recorder.Mark" } ],
            "onStart": [ { "call": "/A#Recorder.Mark" }, { "set_active": "/B", "value": true } ] } } ] },
        { "name": "B", "active": false, "components": [)" +
           rec("b") + R"(] } ] })");
    EXPECT_EQ(take(), (V{"a:create", "a:enable", "a:mark"}));
    h.step();
    // B is activated while starts are being run, so it is created, enabled and started within that
    // phase and still gets this step's frame.
    EXPECT_EQ(take(),
              (V{"a:start", "a:mark", "b:create", "b:enable", "b:start", "a:frame", "b:frame"}));
}

// Lookups by type name and by tag are kept between changes of the scene: each answer must
// follow what changed since, whether the structure moved or only a state.
TEST_F(Lifecycle, LookupsByTypeAndTagFollowEveryChangeOfStateAndStructure) {
    h.load(R"({ "objects": [
        { "name": "A", "tag": "Crate", "components": [)" +
           rec("a") + R"(] },
        { "name": "B", "tag": "Crate", "active": false, "components": [)" +
           rec("b") + R"(] } ] })");
    World& w = h.world();
    SceneObject& a = h.at("/A");
    SceneObject& b = h.at("/B");
    // Asks again each time, so a kept answer that went stale would show up as the wrong label.
    auto first = [&] {
        auto* r = static_cast<Recorder*>(w.find_component_by_name("Recorder"));
        return r ? r->label : "none";
    };
    using Objects = std::vector<SceneObject*>;
    EXPECT_EQ(first(), "a");
    EXPECT_EQ(w.find_all_with_tag("Crate"), Objects{&a});
    // From here each change is followed by a lookup with no step between, so the answers must be
    // right at once. Inactive objects are left out of tag searches, which is why B appears just
    // now.
    b.set_active(true);
    EXPECT_EQ(w.find_all_with_tag("Crate"), (Objects{&a, &b}));
    a.set_active(false);
    EXPECT_EQ(w.find_with_tag("Crate"), &b);
    EXPECT_EQ(first(), "b");
    // A component switched off is not found by type even though its object is still active.
    h.get<Recorder>("/B").set_enabled(false);
    EXPECT_EQ(first(), "none");
    b.set_tag("Other");
    EXPECT_EQ(w.find_all_with_tag("Crate"), Objects{});
    EXPECT_EQ(w.find_with_tag("Other"), &b);

    SceneObject& c = w.create_object("C");
    c.set_tag("Crate");
    auto made = std::make_unique<Recorder>();
    // Set before the hand-over, since made no longer owns the component after the move.
    made->label = "c";
    c.add_component(std::move(made));
    EXPECT_EQ(w.find_with_tag("Crate"), &c);
    EXPECT_EQ(first(), "c");
    w.destroy(c);
    h.step();
    EXPECT_EQ(w.find_with_tag("Crate"), nullptr);
    EXPECT_EQ(first(), "none");
}

TEST_F(Lifecycle, TeardownHooksFindOnlyWhatIsStillInTheScene) {
    // A component freed earlier at the end of the same frame is not found, nor is it read.
    h.load(R"({ "objects": [
        { "name": "S", "components": [)" +
           rec("r1") + R"(, { "type": "Seeker" } ] },
        { "name": "T", "components": [)" +
           rec("r2") + R"(] } ] })");
    World& w = h.world();
    // Besides checking, this lookup leaves an answer to be kept: r1, the component about to be
    // destroyed. The teardown hooks below must not be given it.
    ASSERT_NE(w.find_component_by_name("Recorder"), nullptr);
    // Destroyed ahead of the Seeker, so r1 is already gone when the Seeker's hooks search and they
    // find r2.
    w.destroy(h.get<Recorder>("/S"));
    w.destroy(h.get<Seeker>("/S"));
    take();
    h.step();
    // r1 gets no start, as it was destroyed before the first step after the load.
    EXPECT_EQ(take(), (V{"r2:start", "r2:frame", "r1:disable", "r1:destroy", "seek disable:r2",
                         "seek destroy:r2"}));

    // An unloading scene is gone for its own teardown hooks, whatever is torn down first.
    h.load(R"({ "objects": [
        { "name": "P", "components": [ { "type": "Seeker" } ] },
        { "name": "Q", "components": [)" +
           rec("q") + R"(] } ] })");
    ASSERT_NE(w.find_component_by_name("Recorder"), nullptr);
    take();
    h.load(R"({ "objects": [] })");
    // The Seeker is torn down first, when q has not yet had its own hooks, and still finds
    // nothing.
    EXPECT_EQ(take(), (V{"seek disable:none", "seek destroy:none", "q:disable", "q:destroy"}));
}

// Uses its own harness, built on the temporary folder; the inherited one stays without a scene.
// The folder is declared before hh, so it is destroyed after it.
struct SceneLoads : Lifecycle {
    test::TempDir dir;
    std::unique_ptr<test::Harness> hh;
    SceneLoads() {
        std::filesystem::create_directories(dir.path + "/scenes");
        dir.write("scenes/build.json", R"({ "scenes": [
            { "name": "first", "file": "first.json" },
            { "name": "second", "aliases": ["Other"], "file": "second.json" } ] })");
        // Service asks to be kept from its onCreate, which happens during the load of the very
        // scene it belongs to.
        dir.write("scenes/first.json", R"({ "objects": [
            { "name": "Service", "components": [)" +
                                           rec("svc") + R"(,
              { "type": "SceneEvent", "fields": { "onCreate": [ { "call": "#Recorder.Keep" } ] } } ] },
            { "name": "Local", "components": [)" +
                                           rec("first") + R"(] } ] })");
        dir.write("scenes/second.json", R"({ "objects": [ { "name": "Local", "components": [)" +
                                            rec("second") + R"(] } ] })");
        hh = std::make_unique<test::Harness>(dir.path);
    }
};

TEST_F(SceneLoads, LoadHappensAtTheEndOfTheFrameAndKeptObjectsHearOfIt) {
    // Loads at once, without a step, and reports success; load_scene below just leaves a request.
    ASSERT_TRUE(hh->world().load_scene_now(0));
    EXPECT_EQ(take(), (V{"svc:create", "svc:enable", "first:create", "first:enable"}))
        << "kept during its own first load, the service was not kept across that load";
    hh->step();
    take();
    hh->world().load_scene("Other");
    EXPECT_EQ(hh->world().scene_name(), "first") << "the request waits for the end of the frame";
    hh->step();
    // The old scene finishes its frame, is torn down, and then the new one is created. The kept
    // object hears of the load last, when the new objects exist.
    EXPECT_EQ(take(), (V{"svc:frame", "first:frame", "first:disable", "first:destroy",
                         "second:create", "second:enable", "svc:scene_loaded"}));
    // The scene answers to its own name as well as to the alias it was requested by.
    EXPECT_TRUE(hh->world().scene_is("second"));
    EXPECT_TRUE(hh->world().scene_is("Other"));
    EXPECT_NE(hh->world().find("/Service"), nullptr);
}

TEST_F(SceneLoads, BadBuildIndexOrNameKeepsTheCurrentScene) {
    ASSERT_TRUE(hh->world().load_scene_now(0));
    // Both requests are checked against the build list and ignored with a log line. The step
    // matters because a load would take place at its end.
    hh->world().load_scene(7);
    hh->world().load_scene("nowhere");
    hh->step();
    EXPECT_TRUE(hh->world().scene_is("first"));
    EXPECT_TRUE(hh->logged("Scene load ignored: build index 7 is outside the build list (0-1)"));
    EXPECT_TRUE(hh->logged("Scene load ignored: no scene named \"nowhere\" in the build list"));
}

TEST_F(SceneLoads, InstanceOfAnUnloadedSceneReadsEmpty) {
    ASSERT_TRUE(hh->world().load_scene_now(0));
    // One instance points into the scene to be unloaded, the other at the kept object. After the
    // change the first must read empty and the second must still refer to its component.
    Instance<Recorder> local = &hh->get<Recorder>("/Local");
    Instance<Recorder> kept = &hh->get<Recorder>("/Service");
    hh->world().load_scene(1);
    hh->step();
    EXPECT_FALSE(local);
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace ls
