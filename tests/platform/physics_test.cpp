/*
 * Checks the physics system from outside: a test writes a small scene as JSON, loads it into a
 * harness, moves or steps it, then looks at raycasts, overlap queries, body counts, transforms and
 * reported events. Events travel from the simulation to Listener components, which append lines to
 * one file-level vector that tests compare as a whole, so both the number and the order of the
 * callbacks matter. That vector outlives a single test, so the fixture empties it before each one.
 * Objects are looked up by path after a load, and results that depend on simulated time are read
 * only after stepping.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

// Writes every contact and trigger entry its object receives as "self<kind>other".
std::vector<std::string> heard;
// Has no state of its own: every instance appends to the shared vector, so the lines stand in the
// order the callbacks were delivered. An object without this component leaves no line, which is
// how a test chooses the side it hears.
struct Listener : Component {
    void on_contact(const Contact& c) override {
        heard.push_back(object().name() + " touched " + c.other().name());
    }
    void on_trigger_enter(Collider& other) override {
        heard.push_back(object().name() + " entered " + other.object().name());
    }
};

// GoogleTest builds a new fixture for each test, so the harness and its world start fresh, while
// the type registry and the event vector are global and carry over within one process.
struct Physics : ::testing::Test {
    Physics() {
        // Scenes name the component by the string "Listener", so the type has to be registered
        // before a test loads its first scene.
        TypeRegistry::global().add<Listener>("Listener");
        // Without this, lines from an earlier test in the same process would precede the new ones
        // and break the exact comparisons.
        heard.clear();
    }
    test::Harness h;
    // Fetches the system from the world on each call instead of keeping a pointer. The result is
    // dereferenced unchecked, so the harness world must already have a physics system; one test
    // calls this before loading any scene.
    PhysicsSystem& phys() { return *physics_of(h.world()); }
};

// Returns one scene object as JSON text. The extra text is pasted straight after the collider
// inside the components array, so it must begin with a comma, as in ", { "type": "Listener" }".
// The name is pasted unescaped, and the whole text must fit in 511 characters plus the terminator.
std::string box(const std::string& name, glm::vec3 p, glm::vec3 size, int layer = 0,
                const std::string& extra = "") {
    char buf[512];
    snprintf(buf, sizeof buf,
             R"({ "name": "%s", "layer": %d, "position": [%g, %g, %g], "components": [
                  { "type": "BoxCollider", "fields": { "size": [%g, %g, %g] } }%s ] })",
             name.c_str(), layer, p.x, p.y, p.z, size.x, size.y, size.z, extra.c_str());
    return buf;
}

TEST_F(Physics, ARayHitsTheNearerOfTwoBoxesAndMissesPastItsLength) {
    // Far is listed before Near, so a ray that took the first match in scene order instead of the
    // nearest would fail.
    h.load(R"({ "objects": [)" + box("Far", {0, 0, 10}, glm::vec3(1)) + "," +
           box("Near", {0, 0, 5}, glm::vec3(1)) + "]}");
    RayHit hit;
    ASSERT_TRUE(phys().raycast({0, 0, 0}, {0, 0, 1}, &hit, 100));
    EXPECT_EQ(hit.object()->name(), "Near");
    // Near is centred at z = 5 and is 1 deep, so its front face lies at 5 - 0.5 = 4.5, with the
    // normal pointing back towards the ray's origin.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, h.at("/Near").get_component<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The face is 4.5 away, so a limit of 4.4 ends short of it and the 4.6 below reaches it. That
    // second call also passes no hit record, which is allowed when just the yes or no is wanted.
    EXPECT_FALSE(phys().raycast({0, 0, 0}, {0, 0, 1}, &hit, 4.4f));
    EXPECT_TRUE(phys().raycast({0, 0, 0}, {0, 0, 3}, nullptr, 4.6f));  // direction any length
}

TEST_F(Physics, TheLayerMaskDecidesWhatARayHits) {
    h.load(R"({ "objects": [)" + box("Ignored", {0, 0, 2}, glm::vec3(1), kIgnoreRaycastLayer) +
           "," + box("Enemy", {0, 0, 4}, glm::vec3(1), 13) + "," +
           box("Wall", {0, 0, 6}, glm::vec3(1), 0) + "]}");
    struct Case {
        uint32_t mask;
        const char* expect;
    };
    // The boxes stand in line at z = 2, 4 and 6, so the answer is the nearest one whose layer bit
    // is in the mask. The default mask leaves out the layer at z = 2 and gives Enemy, the full
    // mask gives Ignored, bit 0 gives Wall, and bit 5 matches no box.
    for (Case c : {Case{kDefaultRaycastLayers, "Enemy"}, Case{kAllLayers, "Ignored"},
                   Case{1u << 0, "Wall"}, Case{1u << 13, "Enemy"}, Case{1u << 5, ""}}) {
        RayHit hit;
        bool got = phys().raycast({0, 0, 0}, {0, 0, 1}, &hit, 50, c.mask);
        EXPECT_EQ(got ? hit.object()->name() : "", c.expect) << "mask " << c.mask;
    }
}

TEST_F(Physics, RaysSkipTriggersUnlessAskedAndSeeChildCollidersOfABody) {
    // Along the z axis the ray meets the trigger at 2 first, then Tyre at 6 - 1 = 5, then the
    // Car's own box, whose front is at 5.5.
    h.load(R"({ "objects": [
        { "name": "Volume", "position": [0, 0, 2], "components": [
            { "type": "BoxCollider", "fields": { "isTrigger": true } } ] },
        { "name": "Car", "position": [0, 0, 6], "components": [
            { "type": "Rigidbody", "fields": { "isKinematic": true } },
            { "type": "BoxCollider", "fields": { "size": [4, 1, 1] } } ],
          "children": [ { "name": "Tyre", "tag": "tyre", "position": [0, 0, -1],
                          "components": [ { "type": "SphereCollider" } ] } ] } ] })");
    RayHit hit;
    ASSERT_TRUE(phys().raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.object()->name(), "Tyre");
    // The hit names the child that owns the collider, but the body is the parent's, since the
    // child has no Rigidbody of its own.
    EXPECT_EQ(hit.rigidbody, h.at("/Car").get_component<Rigidbody>());
    ASSERT_TRUE(phys().raycast({0, 0, 0}, {0, 0, 1}, &hit, 50, kAllLayers, true));
    EXPECT_EQ(hit.object()->name(), "Volume");
    // At x = 1.5 the ray passes beside the tyre but still meets the Car's box, which is 4 wide and
    // reaches from -2 to 2.
    ASSERT_TRUE(phys().raycast({1.5f, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.object()->name(), "Car");
}

// An actor looking past itself: a ray that skips an object skips all of it and only it, whether
// its parts are one body's shapes or standalone colliders.
TEST_F(Physics, ARayPastAnIgnoredObjectHitsWhatLiesBeyondIt) {
    // Seen from above at x = 0, Limb is centred at y = 1, Pack at 1 - 0.6 = 0.4, and the top of
    // Ground is at 0. Each thing skipped should therefore uncover the next one below. Post stands
    // apart at x = 3, still over Ground, which reaches to x = 5.
    h.load(R"({ "objects": [
        { "name": "Ground", "position": [0, -0.5, 0], "components": [
            { "type": "BoxCollider", "fields": { "size": [10, 1, 10] } } ] },
        { "name": "Actor", "position": [0, 1, 0], "components": [
            { "type": "Rigidbody", "fields": { "isKinematic": true } } ],
          "children": [
            { "name": "Limb", "components": [ { "type": "BoxCollider" } ] },
            { "name": "Pack", "position": [0, -0.6, 0], "components": [
                { "type": "BoxCollider", "fields": { "size": [0.2, 0.2, 0.2] } } ] } ] },
        { "name": "Post", "position": [3, 1, 0], "components": [
            { "type": "CapsuleCollider" } ] } ] })");
    struct Case {
        glm::vec3 from;
        const char* ignored;
        const char* expect;
    };
    // Skipping Actor skips its children too and leaves Ground, while skipping just Limb still hits
    // Pack, a shape of the same body. Skipping Post must not affect a ray that was never going to
    // meet it.
    for (Case c : {Case{{0, 3, 0}, "", "Limb"}, Case{{0, 3, 0}, "/Actor", "Ground"},
                   Case{{0, 3, 0}, "/Actor/Limb", "Pack"}, Case{{0, 3, 0}, "/Post", "Limb"},
                   Case{{3, 3, 0}, "", "Post"}, Case{{3, 3, 0}, "/Post", "Ground"}}) {
        RayHit hit;
        // A case with no ignored path passes a null pointer, which makes the ray skip nothing.
        const SceneObject* skip = *c.ignored ? &h.at(c.ignored) : nullptr;
        bool got = phys().raycast(c.from, {0, -1, 0}, &hit, 10, kDefaultRaycastLayers, false, skip);
        EXPECT_EQ(got ? hit.object()->name() : "", c.expect)
            << "from x " << c.from.x << " past " << c.ignored;
    }
}

TEST_F(Physics, ATriggerEntryReachesTheComponentsOfBothObjects) {
    h.load(R"({ "objects": [
        { "name": "Goal", "position": [0, 0, 5], "components": [
            { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2, 2, 2] } },
            { "type": "Listener" } ] },
        { "name": "Runner", "components": [
            { "type": "Rigidbody", "fields": { "isKinematic": true } },
            { "type": "SphereCollider" }, { "type": "Listener" } ] } ] })");
    // The first steps run with the two apart, to show that loading alone reports no entry: Goal
    // reaches from z = 4 to 6 and Runner is still at 0.
    h.step(3);
    EXPECT_TRUE(heard.empty());
    // Sixty moves of 0.1 carry Runner to z = 6, where it is still inside Goal. The single pair of
    // lines therefore also shows that staying inside does not repeat the entry.
    for (int i = 0; i < 60; ++i) {
        h.at("/Runner").transform().translate({0, 0, 0.1f});
        h.step();
    }
    // Scene order: the goal comes first in the file.
    EXPECT_EQ(heard, (std::vector<std::string>{"Goal entered Runner", "Runner entered Goal"}));
}

TEST_F(Physics, TriggersSeeMoversAndBodiesButNotPlainStaticColliders) {
    h.load(R"({ "objects": [
        { "name": "Volume", "components": [
            { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [4, 4, 4] } },
            { "type": "Listener" } ] },
        { "name": "Rock", "position": [1, 0, 0], "components": [ { "type": "BoxCollider" } ] },
        { "name": "Drone", "position": [0, 0, -6], "components": [
            { "type": "CharacterController", "fields": { "center": [0, 0, 0] } } ] },
        { "name": "Walker", "position": [0, 0, 8], "components": [ { "type": "SphereCollider" } ] }
        ] })");
    // Drone goes from z = -6 to -6 + 30 * 0.2 = 0, the middle of Volume. Rock sits inside Volume
    // from the start and must never appear in the lines, because neither of the two moves.
    auto& cc = h.get<CharacterController>("/Drone");
    for (int i = 0; i < 30; ++i) {
        cc.move({0, 0, 0.2f});
        h.step();
    }
    EXPECT_GT(h.at("/Drone").transform().position().z, -1.0f);  // a trigger never blocks
    EXPECT_EQ(heard, (std::vector<std::string>{"Volume entered Drone"}));
    // Emptied so that the next comparison holds Walker's entry alone. Walker goes from z = 8 to 2,
    // and Volume's near face is at 2, so its sphere ends up partly inside.
    heard.clear();
    // A plain collider moved by its transform (a walking character's) counts as moving.
    for (int i = 0; i < 30; ++i) {
        h.at("/Walker").transform().translate({0, 0, -0.2f});
        h.step();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Volume entered Walker"}));
}

// Static colliders enter the simulation together; one that appears around something that moves
// but stands still right now finds it at once, since nothing else would make them meet.
TEST_F(Physics, AStaticTriggerPlacedOnAStillMoverSeesItEnter) {
    h.load(R"({ "objects": [ { "name": "Walker", "components": [ { "type": "SphereCollider" } ] },
                             { "name": "Rock", "position": [9, 0, 0],
                               "components": [ { "type": "BoxCollider" } ] } ] })");
    // Time passes before the first move so that Walker is simulated as a collider that has not
    // moved yet. The later pause lets it come to rest as a mover before the trigger appears.
    h.seconds(0.1f);
    h.at("/Walker").transform().translate({0, 0, 0.5f});  // a mover from now on
    h.seconds(0.2f);
    SceneObject& volume = h.world().create_object("Volume");
    // Volume is centred exactly on Walker, and its collider, trigger flag and Listener are set
    // before time advances again. Walker does not move after this, so the entry cannot come from
    // its motion.
    volume.transform().set_position({0, 0, 0.5f});
    volume.add_component<BoxCollider>()->is_trigger = true;
    volume.add_component<Listener>();
    h.seconds(0.2f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Volume entered Walker"}));
}

TEST_F(Physics, LoadingAnotherSceneRemovesTheOldBodies) {
    h.load(R"({ "objects": [)" + box("A", {0, 0, 5}, glm::vec3(1)) + "," +
           box("B", {0, 0, 9}, glm::vec3(1)) + "]}");
    EXPECT_EQ(phys().body_count(), 2);
    // The second load replaces the scene: the count drops to 1 instead of rising to 3. A stood at
    // z = 5, in front of C at 7, so had it been left behind the ray below would hit it first.
    h.load(R"({ "objects": [)" + box("C", {0, 0, 7}, glm::vec3(1)) + "]}");
    EXPECT_EQ(phys().body_count(), 1);
    RayHit hit;
    ASSERT_TRUE(phys().raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.object()->name(), "C");
}

TEST_F(Physics, KeptBodiesLiveThroughALoadThatDropsTheOldScene) {
    h.load(R"({ "objects": [)" + box("Old", {0, 0, 5}, glm::vec3(1)) + R"(,
        { "name": "Ball", "keep_across_loads": true, "position": [20, 10, 0], "components": [
            { "type": "Rigidbody" }, { "type": "SphereCollider" }, { "type": "Listener" } ] } ] })");
    // Half a second of free fall gives about 9.81 * 0.5 = 4.9 downwards, well past the bound of 3,
    // so a body rebuilt at rest by the load would be noticed.
    h.seconds(0.5f);
    float falling = h.at("/Ball").get_component<Rigidbody>()->velocity().y;
    ASSERT_LT(falling, -3.0f);
    h.load(R"({ "objects": [)" + box("Ground", {20, -0.5f, 0}, {10, 1, 10}) + "]}");
    EXPECT_EQ(phys().body_count(), 2) << "the kept ball and the new ground";
    EXPECT_NEAR(h.at("/Ball").get_component<Rigidbody>()->velocity().y, falling, 0.2f)
        << "it goes on falling";
    EXPECT_FALSE(phys().raycast({0, 0, 0}, {0, 0, 1})) << "the old box is gone";
    // The ball comes to rest on the new ground, whose top is at y = 0, with its centre one radius
    // up at 0.5. The one line heard also shows that its Listener came through the load.
    h.seconds(3);
    EXPECT_NEAR(h.at("/Ball").transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Ball touched Ground"}));
}

TEST_F(Physics, RemovingCollidersInAnyOrderLeavesTheOthersInPlace) {
    // Five boxes in a row across the ray's path, one per x; each case removes some in its order.
    std::string objects;
    // Places the boxes at x = 0, 3, 6, 9 and 12, with a comma before each but the first to keep
    // the JSON array valid.
    for (int i = 0; i < 5; ++i)
        objects +=
            (i ? "," : "") + box("B" + std::to_string(i), {float(i) * 3, 0, 5}, glm::vec3(1));
    h.load(R"({ "objects": [)" + objects + "]}");
    // The orders begin in the middle, at the end or at the front, and one empties the row. The
    // first is spelled std::vector so that the braced list has a type to deduce from.
    for (std::vector<int> order : {std::vector{2, 0, 4}, {4, 3}, {0, 1, 2, 3, 4}, {1, 3, 0}}) {
        std::vector<bool> present(5, true);
        for (int i : order) {
            h.at("/B" + std::to_string(i)).set_active(false);
            present[size_t(i)] = false;
            // All five places are probed after each single removal, so if taking one box out
            // disturbs another, the failure names the removal that did it.
            for (int k = 0; k < 5; ++k) {
                RayHit hit;
                bool found = phys().raycast({float(k) * 3, 0, 0}, {0, 0, 1}, &hit);
                EXPECT_EQ(found, present[size_t(k)]) << "box " << k << " after removing " << i;
                if (found) {
                    EXPECT_EQ(hit.object()->name(), "B" + std::to_string(k));
                }
            }
        }
        // Boxes the order did not touch are switched on again too, so the count of 5 also shows
        // that activating an active object adds no second body.
        for (int i = 0; i < 5; ++i) h.at("/B" + std::to_string(i)).set_active(true);
        EXPECT_EQ(phys().body_count(), 5);
    }
}

TEST_F(Physics, ABodyTakenAwayAndBroughtBackTouchesAgain) {
    h.load(R"({ "objects": [
        { "name": "Ball", "position": [0, 1, 0], "components": [
            { "type": "Rigidbody" }, { "type": "SphereCollider" }, { "type": "Listener" } ] },
        { "name": "Ground", "components": [
            { "type": "BoxCollider", "fields": { "size": [10, 1, 10] } } ] } ] })");
    // The ball starts with its lowest point on the ground's top face, at 1 - 0.5 = 0.5. A full
    // second of resting there still gives one line, so a contact is reported when it begins and
    // not on each step.
    h.seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Ball touched Ground"}));
    h.at("/Ball").set_active(false);
    // A step runs while the ball is away. It then returns to the same place, and the contact
    // counts as new although nothing moved in between.
    h.step();
    h.at("/Ball").set_active(true);
    h.seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Ball touched Ground", "Ball touched Ground"}));
}

TEST_F(Physics, AContactReachesBothObjectsOnceAndAfterTheStep) {
    h.load(R"({ "objects": [
        { "name": "Ball", "position": [0, 3, 0], "components": [
            { "type": "Rigidbody" }, { "type": "SphereCollider" }, { "type": "Listener" } ] },
        { "name": "Ground", "components": [
            { "type": "BoxCollider", "fields": { "size": [10, 1, 10] } },
            { "type": "Listener" } ] } ] })");
    h.seconds(3);
    // The order is again that of the scene file: Ball is listed before Ground. The ball then rests
    // at 0.5 for the ground's top plus 0.5 for its radius, which is 1.
    EXPECT_EQ(heard, (std::vector<std::string>{"Ball touched Ground", "Ground touched Ball"}));
    EXPECT_NEAR(h.at("/Ball").transform().position().y, 1.0f, 0.05f);
}

TEST_F(Physics, TheCapsuleMoverSlidesAlongAWallAndReportsTheTouch) {
    h.load(R"({ "objects": [)" +
           box("Wall", {0, 1, 3}, {20, 2, 1}, 0, R"(, { "type": "Listener" })") + R"(,
        { "name": "Walker", "components": [
            { "type": "CharacterController", "fields": { "radius": 0.5, "height": 2 } },
            { "type": "Listener" } ] } ] })");
    auto& cc = h.get<CharacterController>("/Walker");
    h.step();
    // Push diagonally into the wall: forward motion stops at the wall, sideways motion goes on.
    for (int i = 0; i < 50; ++i) cc.move({0.1f, 0, 0.1f});
    // The wall's face is at 3 - 0.5 = 2.5, so a capsule of radius 0.5 has to stop just short of z
    // = 2, while x reaches 50 * 0.1 = 5. The transform is read with no step after the moves, so
    // move() writes it itself.
    glm::vec3 p = h.at("/Walker").transform().position();
    EXPECT_NEAR(p.x, 5.0f, 0.1f);
    EXPECT_LT(p.z, 2.0f);
    EXPECT_GT(p.z, 1.9f);
    EXPECT_TRUE(any(cc.collision_flags(), MoveFlags::Sides));
    // The touch is heard once the world steps, and the many pushes against the wall give one line
    // for each side.
    h.step(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"Wall touched Walker", "Walker touched Wall"}));
    RayHit hit;
    // The ray runs at x = 5, where Walker now stands in front of the wall, so the shape that
    // queries see has followed the mover.
    ASSERT_TRUE(phys().raycast({5, 1, -5}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.object()->name(), "Walker");
}

TEST_F(Physics, TheCapsuleMoverStandsOnTheGround) {
    h.load(R"({ "objects": [)" + box("Ground", {0, -0.5f, 0}, {20, 1, 20}) + R"(,
        { "name": "Walker", "position": [0, 1, 0], "components": [
            { "type": "CharacterController" } ] } ] })");
    auto& cc = h.get<CharacterController>("/Walker");
    // Twenty moves ask for 4 m down from a height of 1, so the ground must stop it. It ends at y =
    // 0, which means the object's origin is at the capsule's foot.
    for (int i = 0; i < 20; ++i) cc.move({0, -0.2f, 0});
    EXPECT_TRUE(cc.is_grounded());
    EXPECT_NEAR(h.at("/Walker").transform().position().y, 0.0f, 0.05f);
    cc.move({1, 0, 0});
    // The grounded state comes from the latest move alone: a purely sideways move clears it even
    // on flat ground. Code that relies on it has to include some downward motion in each move.
    EXPECT_FALSE(cc.is_grounded());
    EXPECT_NEAR(h.at("/Walker").transform().position().x, 1.0f, 1e-4f);
}

TEST_F(Physics, AVelocityChangeThrowsABodyUpWhateverItsMass) {
    h.load(R"({ "objects": [)" + box("Ground", {0, -0.5f, 0}, {20, 1, 20}) + R"(,
        { "name": "Light", "position": [-3, 0.5, 0], "components": [
            { "type": "Rigidbody", "fields": { "mass": 1 } }, { "type": "BoxCollider" } ] },
        { "name": "Heavy", "position": [3, 0.5, 0], "components": [
            { "type": "Rigidbody", "fields": { "mass": 500 } }, { "type": "BoxCollider" } ] } ] })");
    // Both boxes settle first, so the speed read right after the push is the push itself. No step
    // is needed between the change and the reading.
    h.seconds(1);
    for (const char* name : {"/Light", "/Heavy"}) {
        h.get<Rigidbody>(name).add_velocity_change({0, 10, 0});
        EXPECT_NEAR(h.get<Rigidbody>(name).velocity().y, 10.0f, 0.01f);
    }
    h.step(30);  // 0.5 s: about 10 * 0.5 - 9.81 * 0.125 = 3.8 m up
    for (const char* name : {"/Light", "/Heavy"})
        EXPECT_NEAR(h.at(name).transform().position().y, 0.5f + 3.77f, 0.3f) << name;
}

TEST_F(Physics, KinematicBodiesFollowTheirTransformAndDynamicOnesWriteIt) {
    h.load(R"({ "objects": [
        { "name": "Lift", "components": [
            { "type": "Rigidbody", "fields": { "isKinematic": true } },
            { "type": "BoxCollider", "fields": { "size": [4, 1, 4] } } ] },
        { "name": "Crate", "position": [0, 2, 0], "components": [
            { "type": "Rigidbody", "fields": { "freezeRotation": true } },
            { "type": "BoxCollider" } ] } ] })");
    // The crate drops from 2 onto the lift, whose top is at 0.5, and rests with its centre at 0.5
    // + 0.5 = 1.
    h.seconds(1);
    EXPECT_NEAR(h.at("/Crate").transform().position().y, 1.0f, 0.05f);
    // The lift rises 60 * 1/60 = 1 in small steps and carries the crate from 1 to 2; the pause
    // afterwards lets the crate settle before it is measured.
    for (int i = 0; i < 60; ++i) {
        h.at("/Lift").transform().translate({0, 1.0f / 60, 0});
        h.step();
    }
    h.seconds(0.5f);
    EXPECT_NEAR(h.at("/Crate").transform().position().y, 2.0f, 0.1f);
    // Teleporting a dynamic body by its transform moves the simulated body too.
    h.at("/Crate").transform().set_position({10, 5, 0});
    // Dynamic bodies write their transform on each step, so if the simulated body had stayed
    // behind, x would jump back to the old place. A height below 5 shows that it goes on falling
    // from the new one.
    h.step(3);
    EXPECT_NEAR(h.at("/Crate").transform().position().x, 10.0f, 1e-3f);
    EXPECT_LT(h.at("/Crate").transform().position().y, 5.0f);
}

TEST_F(Physics, DeactivatingOrDestroyingAnObjectRemovesItsBodies) {
    h.load(R"({ "objects": [)" + box("Target", {0, 0, 5}, glm::vec3(1)) + R"(,
        { "name": "Ball", "position": [0, 5, 0], "components": [
            { "type": "Rigidbody" }, { "type": "SphereCollider" } ] } ] })");
    EXPECT_EQ(phys().body_count(), 2);
    // Activation and the collider's enabled flag act at once, with no step before the checks,
    // whereas the destroyed ball below is counted after one.
    h.at("/Target").set_active(false);
    EXPECT_EQ(phys().body_count(), 1);
    EXPECT_FALSE(phys().raycast({0, 0, 0}, {0, 0, 1}));
    h.at("/Target").set_active(true);
    EXPECT_TRUE(phys().raycast({0, 0, 0}, {0, 0, 1}));
    h.at("/Target").get_component<Collider>()->set_enabled(false);
    EXPECT_FALSE(phys().raycast({0, 0, 0}, {0, 0, 1}));
    h.world().destroy(h.at("/Ball"));
    h.step();
    // Zero covers both objects: the ball is destroyed, and Target, though still active, has its
    // collider switched off and so keeps no body.
    EXPECT_EQ(phys().body_count(), 0);
}

TEST_F(Physics, ARigidbodyTurnedKinematicStopsFallingAndBackAgainFalls) {
    h.load(R"({ "objects": [
        { "name": "Body", "position": [0, 10, 0], "components": [
            { "type": "Rigidbody" }, { "type": "CapsuleCollider" } ] } ] })");
    auto& rb = h.get<Rigidbody>("/Body");
    h.step(30);
    float y = h.at("/Body").transform().position().y;
    EXPECT_LT(y, 9.0f);
    rb.set_kinematic(true);
    h.step(30);
    // Compared as equal floats, not within a loose tolerance, because a kinematic body must hold
    // its height and not merely slow down.
    EXPECT_FLOAT_EQ(h.at("/Body").transform().position().y, y);
    rb.set_kinematic(false);
    h.step(30);
    EXPECT_LT(h.at("/Body").transform().position().y, y - 0.5f);
}

TEST_F(Physics, AHingeKeepsALinkAtItsDistanceFromTheAnchorAsItSwings) {
    h.load(R"({ "objects": [
        { "name": "Post", "position": [0, 5, 0], "components": [
            { "type": "Rigidbody", "fields": { "isKinematic": true } } ] },
        { "name": "Link", "position": [2, 5, 0], "components": [
            { "type": "Rigidbody" }, { "type": "BoxCollider", "fields": { "size": [0.2, 0.2, 0.2] } },
            { "type": "HingeJoint", "fields": { "connectedBody": "/Post#Rigidbody",
                "anchor": [-2, 0, 0], "axis": [0, 0, 1] } } ] } ] })");
    // The anchor is given in Link's own space: 2 + (-2) = 0 puts the pivot on Post at (0, 5, 0).
    // With the axis along z, the link swings in the x-y plane.
    h.seconds(0.5f);
    glm::vec3 p = h.at("/Link").transform().position();
    EXPECT_LT(p.y, 4.5f);  // it swung down
    EXPECT_NEAR(glm::distance(p, glm::vec3(0, 5, 0)), 2.0f, 0.05f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);  // only about the hinge axis
    // Dropping 0.5 on an arm of 2 is already a turn of about 14.5 degrees, which fits the bound of
    // 10 for an angle in degrees.
    EXPECT_GT(std::abs(h.get<HingeJoint>("/Link").angle()), 10.0f);
}

TEST_F(Physics, AnEmptyKinematicAnchorHoldsALinkThatIsLetGoLater) {
    // Both ends start kinematic (an animated limb chain); the anchor has no shape of its own.
    h.load(R"({ "objects": [
        { "name": "Post", "position": [0, 5, 0], "components": [
            { "type": "Rigidbody", "fields": { "isKinematic": true } } ] },
        { "name": "Link", "position": [2, 5, 0], "components": [
            { "type": "Rigidbody", "fields": { "isKinematic": true } },
            { "type": "BoxCollider", "fields": { "size": [0.2, 0.2, 0.2] } },
            { "type": "HingeJoint", "fields": { "connectedBody": "/Post#Rigidbody",
                "anchor": [-2, 0, 0], "axis": [0, 0, 1] } } ] } ] })");
    h.seconds(0.2f);
    // Until here neither end could move, so the joint had nothing to hold. In a free fall of 0.5 s
    // the link would drop about 1.2 straight down and end about 2.35 from the post, outside the
    // tolerance below.
    h.get<Rigidbody>("/Link").set_kinematic(false);
    h.seconds(0.5f);
    glm::vec3 p = h.at("/Link").transform().position();
    EXPECT_LT(p.y, 4.5f);
    EXPECT_NEAR(glm::distance(p, glm::vec3(0, 5, 0)), 2.0f, 0.05f) << "it swings, not falls";
}

TEST_F(Physics, OverlapSphereListsCollidersInSceneOrder) {
    h.load(R"({ "objects": [)" + box("A", {0, 0, 1}, glm::vec3(1)) + "," +
           box("B", {0, 0, -1}, glm::vec3(1)) + "," + box("Far", {0, 0, 10}, glm::vec3(1)) + "]}");
    // A and B each begin 0.5 from the centre, on opposite sides, so distance cannot decide their
    // order; Far begins at 9.5 and is left out.
    auto found = phys().overlap_sphere({0, 0, 0}, 1.0f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->object().name(), "A");
    EXPECT_EQ(found[1]->object().name(), "B");
}

TEST_F(Physics, SceneOrderIsKeptRootsFirstThenDepthFirst) {
    // Created out of scene order on purpose: the kept root last, a child before its parent's
    // earlier sibling is filled in.
    h.load(R"({ "objects": [
        { "name": "P", "children": [)" +
           box("P0", {0, 0, 0.5f}, glm::vec3(1)) + "," + R"({ "name": "P1", "children": [)" +
           box("P10", {0.5f, 0, 0}, glm::vec3(1)) + R"(] }] },)" +
           box("Q", {-0.5f, 0, 0}, glm::vec3(1)) + "," +
           box("K", {0, 0.5f, 0}, glm::vec3(1), 0, "") + "]}");
    h.world().keep_across_loads(h.at("/K"));
    // P1 gets its collider after its child P10 has one, so a list in order of creation would put
    // P1 last. Scene order puts the parent before its child, and K, now kept, before the other
    // roots.
    h.at("/P/P1").add_component<BoxCollider>();
    std::vector<std::string> names;
    for (Collider* c : phys().overlap_sphere({0, 0, 0}, 1.0f)) names.push_back(c->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"K", "P0", "P1", "P10", "Q"}));
}

TEST_F(Physics, TheLayerMatrixCanKeepTwoLayersApart) {
    // Set before the scene is loaded, so the matrix belongs to the system and has to outlast a
    // load.
    phys().set_layers_collide(8, 9, false);
    h.load(R"({ "objects": [
        { "name": "Ball", "layer": 8, "position": [0, 2, 0], "components": [
            { "type": "Rigidbody" }, { "type": "SphereCollider" }, { "type": "Listener" } ] },
        { "name": "Ground", "layer": 9, "components": [
            { "type": "BoxCollider", "fields": { "size": [10, 1, 10] } } ] } ] })");
    h.seconds(1);
    // After a second of free fall from y = 2 the ball is near 2 - 4.9 = -2.9, far below the
    // ground's underside at -0.5.
    EXPECT_LT(h.at("/Ball").transform().position().y, 0.0f);  // fell through
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace ls
