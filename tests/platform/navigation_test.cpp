/*
 * Drives NavAgent and NavigationSystem through small scenes written as JSON, stepping the world
 * and checking where the agents end up. Most tests share one level whose wall stands between start
 * and goal, so a straight walk would be caught. Others cover scenes with no walkable surface, a
 * surface activated after loading, reuse of meshes between loads, and a crowd. A test loads its
 * scene first, then sets destinations, then steps, since agents move only as the world steps.
 */
#include <gtest/gtest.h>

#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "support/harness.h"

namespace ls {
namespace {

// A 30 x 30 floor with a 12-wide wall across the middle (z = 0), from x = -6 to 6.
const char* kLevel = R"({ "objects": [
    { "name": "Floor", "position": [0, -0.5, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [30, 1, 30] } },
        { "type": "NavMeshSurface" } ] },
    { "name": "Wall", "position": [0, 1, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [12, 2, 1] } } ] },
    { "name": "Walker", "position": [0, 0, -6], "components": [
        { "type": "CapsuleCollider", "fields": { "center": [0, 1, 0] } },
        { "type": "NavAgent", "fields": { "speed": 4, "acceleration": 20 } } ] },
    { "name": "Other", "position": [8, 0, -6], "components": [
        { "type": "NavAgent" } ] } ] })";

// The limits are half of the wall's 12 by 1 footprint. Height is ignored, so passing over the wall
// counts as going through it, while a point exactly on a face counts as outside.
bool inside_wall(const glm::vec3& p) {
    return std::abs(p.x) < 6.0f && std::abs(p.z) < 0.5f;
}

// GoogleTest builds a new fixture for each test, so no world or agent carries over. nav() asks the
// world again on each call and dereferences the result, so it needs a world that has a navigation
// system.
struct Navigation : ::testing::Test {
    test::Harness h;
    NavigationSystem& nav() { return *navigation_of(h.world()); }
};

TEST_F(Navigation, AnAgentWalksAroundAnObstacleToItsDestination) {
    h.load(kLevel);
    ASSERT_TRUE(nav().has_mesh());
    auto& agent = h.get<NavAgent>("/Walker");
    EXPECT_TRUE(agent.set_destination({0, 0, 6}));
    h.step(2);
    EXPECT_TRUE(agent.is_on_navmesh());
    EXPECT_TRUE(agent.has_path());
    EXPECT_GT(agent.remaining_distance(), 12.0f);  // the way round is longer than straight
    float widest = 0;
    // The cap of 900 steps keeps an agent that never arrives from hanging the test; the assertion
    // after the loop then fails.
    for (int i = 0; i < 60 * 15 && !agent.has_arrived(); ++i) {
        h.step();
        glm::vec3 p = h.at("/Walker").transform().position();
        ASSERT_FALSE(inside_wall(p)) << "walked through the wall at " << p.x << ", " << p.z;
        widest = std::max(widest, std::abs(p.x));
    }
    ASSERT_TRUE(agent.has_arrived());
    EXPECT_FALSE(agent.has_path());
    // The wall ends at x = 6 and -6, so the agent must have gone past one end. Taking the absolute
    // value lets it choose either side.
    EXPECT_GT(widest, 6.0f);
    glm::vec3 p = h.at("/Walker").transform().position();
    EXPECT_NEAR(p.x, 0.0f, 0.2f);
    EXPECT_NEAR(p.z, 6.0f, 0.2f);
    EXPECT_NEAR(p.y, 0.0f, 0.3f);
    // It faces where it last walked: roughly toward +Z at the end.
    EXPECT_GT(h.at("/Walker").transform().forward().z, 0.0f);
}

TEST_F(Navigation, AWalkingAgentsFeetStayOnTheFloor) {
    h.load(kLevel);
    auto& agent = h.get<NavAgent>("/Walker");
    agent.set_destination({0, 0, 6});
    // The floor is 1 thick and centred at y = -0.5, so its top is at y = 0 and the height reached
    // is directly the gap under the feet. Starting from 0 means only rises are recorded.
    float highest = 0;
    for (int i = 0; i < 60 * 15 && !agent.has_arrived(); ++i) {
        h.step();
        highest = std::max(highest, h.at("/Walker").transform().position().y);
    }
    ASSERT_TRUE(agent.has_arrived());
    EXPECT_LT(highest, 0.08f) << "a person floating over the floor shows against its shadow";
}

TEST_F(Navigation, ADisabledAgentKeepsItsPlaceAndWalksOnOnceEnabled) {
    h.load(kLevel);
    auto& agent = h.get<NavAgent>("/Walker");
    agent.set_destination({0, 0, 6});
    // Disabled before the first step, so the agent must still be exactly at its start two seconds
    // later. The destination is not set again after enabling, which shows that it survives being
    // disabled.
    agent.set_enabled(false);
    h.seconds(2);
    glm::vec3 p = h.at("/Walker").transform().position();
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.z, -6.0f);
    EXPECT_FALSE(agent.has_arrived());
    agent.set_enabled(true);
    h.seconds(12);
    EXPECT_TRUE(agent.has_arrived());
}

TEST_F(Navigation, AnAgentWithADynamicBodyStillWalksItsPath) {
    h.load(kLevel);
    // The body makes physics act on the walker as well as the agent. Freezing its rotation keeps
    // contacts from tipping the capsule over.
    h.at("/Walker").add_component<Rigidbody>()->freeze_rotation = true;
    auto& agent = h.get<NavAgent>("/Walker");
    agent.set_destination({0, 0, 6});
    h.seconds(12);
    EXPECT_TRUE(agent.has_arrived());
    EXPECT_NEAR(h.at("/Walker").transform().position().z, 6.0f, 0.3f);
}

TEST_F(Navigation, DisablingAWalkingAgentStopsItWhereItIs) {
    h.load(kLevel);
    auto& agent = h.get<NavAgent>("/Walker");
    agent.set_destination({0, 0, 6});
    h.seconds(1);
    agent.set_enabled(false);
    // Taken after a second of walking and right after disabling, so any leftover speed would show
    // as a difference. The comparison is exact because a stopped agent must not drift at all.
    glm::vec3 stopped = h.at("/Walker").transform().position();
    h.seconds(1);
    EXPECT_EQ(h.at("/Walker").transform().position(), stopped);
}

TEST_F(Navigation, StoppingDistanceAndWarp) {
    h.load(kLevel);
    auto& agent = h.get<NavAgent>("/Other");
    // The goal is z = 6 and the agent may stop 2 short of it, so it should come to rest near z =
    // 4. At x = 8 it is clear of the wall's end at 6 and can walk straight.
    agent.stopping_distance = 2.0f;
    agent.set_destination({8, 0, 6});
    h.seconds(8);
    ASSERT_TRUE(agent.has_arrived());
    EXPECT_NEAR(h.at("/Other").transform().position().z, 4.0f, 0.3f);
    EXPECT_TRUE(agent.warp({-10, 0, 10}));
    EXPECT_EQ(h.at("/Other").transform().position(), glm::vec3(-10, 0, 10));
    // Time passes after the warp to show that the agent stays there and is not drawn back towards
    // its old destination at x = 8.
    h.seconds(0.5f);
    EXPECT_NEAR(h.at("/Other").transform().position().x, -10.0f, 0.05f);
}

TEST_F(Navigation, WithoutAWalkableSurfaceAgentsWalkStraightAndSaySoOnce) {
    h.load(R"({ "objects": [
        { "name": "A", "components": [ { "type": "NavAgent", "fields": { "speed": 2 } } ] },
        { "name": "B", "position": [5, 3, 0],
          "components": [ { "type": "NavAgent", "fields": { "speed": 2 } } ] } ] })");
    EXPECT_FALSE(nav().has_mesh());
    h.get<NavAgent>("/A").set_destination({0, 0, 4});
    // The goal is at y = 0 while B stands at y = 3, so only its horizontal movement should follow
    // the straight line.
    h.get<NavAgent>("/B").set_destination({5, 0, 4});
    h.seconds(1);
    EXPECT_NEAR(h.at("/A").transform().position().z, 1.75f, 0.3f);  // accelerating to 2 m/s
    h.seconds(3);
    EXPECT_TRUE(h.get<NavAgent>("/A").has_arrived());
    EXPECT_NEAR(h.at("/A").transform().position().z, 4.0f, 0.06f);
    EXPECT_FLOAT_EQ(h.at("/B").transform().position().y, 3.0f);  // stays at its height
    // Two agents walk without a mesh, yet the message must appear once, not once for each agent or
    // step.
    EXPECT_EQ(h.world().log().count(
                  "Navigation: no walkable surface in this scene; agents walk straight lines"),
              1u);
}

TEST_F(Navigation, ASurfaceActivatedAfterTheLoadGetsItsMeshBeforeTheNextStep) {
    h.load(R"({ "objects": [
        { "name": "Level", "active": false, "children": [
            { "name": "Floor", "position": [0, -0.5, 0], "components": [
                { "type": "BoxCollider", "fields": { "size": [30, 1, 30] } },
                { "type": "NavMeshSurface" } ] },
            { "name": "Walker", "position": [0, 0, -6], "components": [
                { "type": "NavAgent" } ] } ] } ] })");
    EXPECT_FALSE(nav().has_mesh());
    h.at("/Level").set_active(true);
    // Set between activation and the first step, when the load has left no mesh. The agent must
    // still end up on the mesh and reach this goal.
    h.get<NavAgent>("/Level/Walker").set_destination({0, 0, 6});
    h.step(2);
    EXPECT_TRUE(nav().has_mesh());
    EXPECT_TRUE(h.get<NavAgent>("/Level/Walker").is_on_navmesh());
    h.seconds(5);
    EXPECT_TRUE(h.get<NavAgent>("/Level/Walker").has_arrived());
    // The load itself finished without an active surface, so this also shows that a missing mesh
    // is not reported at that point.
    EXPECT_EQ(h.world().log().count(
                  "Navigation: no walkable surface in this scene; agents walk straight lines"),
              0u);
}

TEST_F(Navigation, FindPathGoesAroundTheWall) {
    h.load(kLevel);
    auto path = nav().find_path({0, 0, -6}, {0, 0, 6});
    // A start, an end and at least one corner between them; two points would be a straight line
    // through the wall.
    ASSERT_GE(path.size(), 3u);
    for (auto& p : path) EXPECT_FALSE(inside_wall(p));
    glm::vec3 q;
    // The floor reaches 15 from the centre each way, so the first point lies just above it and the
    // second far outside.
    EXPECT_TRUE(nav().nearest_point({3, 0.5f, 10}, &q));
    EXPECT_FALSE(nav().nearest_point({100, 0, 100}, &q));
}

// Meshes are kept per process by their exact input: a layout seen before is not built again, and
// any change of it, however small, gets a mesh of its own.
TEST_F(Navigation, ALayoutLoadedAgainWalksAsBeforeAndAChangedOneGetsItsOwnMesh) {
    // Sums the distances between neighbouring corners. An empty path gives 0, so the check that
    // the first length exceeds 12.5 also catches a path that was not found.
    auto path_length = [&] {
        std::vector<glm::vec3> corners = nav().find_path({0, 0, -6}, {0, 0, 6});
        float length = 0;
        for (size_t i = 1; i < corners.size(); ++i)
            length += glm::distance(corners[i - 1], corners[i]);
        return length;
    };
    h.load(kLevel);
    float around = path_length();
    EXPECT_GT(around, 12.5f);  // round the wall
    std::string narrower = kLevel;
    // The 10 is the length of "[12, 2, 1]", so the text must stay in step with kLevel. If it is no
    // longer found there, replace throws std::out_of_range.
    narrower.replace(narrower.find("[12, 2, 1]"), 10, "[2, 2, 1]");
    h.load(narrower);
    float shorter = path_length();
    // Measured along the wall's corners, the way round is about 8.1 + 1 + 8.1 = 17.3 for the wide
    // wall and 5.6 + 1 + 5.6 = 12.2 for the narrow one. A mesh wrongly reused from the first load
    // would give equal lengths.
    EXPECT_LT(shorter, around - 0.5f);
    h.load(kLevel);
    // Exact equality, although the values are floats: the same layout must give the very same
    // path, even after another one was loaded in between.
    EXPECT_EQ(path_length(), around);
}

// Past a few dozen agents the far ones steer round each other coarsely and less often; the
// crowd must still walk where it is sent, round a post in its way, without walking through it or
// one another.
TEST_F(Navigation, ABigCrowdWalksRoundAPostWithoutWalkingThroughOneAnother) {
    const int count = 40;
    std::string objects = R"({ "name": "Floor", "position": [0, -0.5, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [30, 1, 30] } },
        { "type": "NavMeshSurface" } ] },
        { "name": "Post", "position": [0, 1, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [1, 2, 1] } } ] },
        { "name": "Eye", "position": [0, 8, -14], "rotation": [30, 0, 0], "components": [
        { "type": "Camera" } ] })";
    // Four rows of ten, two metres apart; the whole block moves 18 m on, over the post.
    auto spot = [&](int i, float z) {
        // The remainder picks the column and the integer division the row: agent 13 is in column 3
        // of row 1, at x = -9 + 6 = -3 and z + 2. Columns at x = -1 and 1 pass right beside the
        // post.
        return glm::vec3(-9.0f + 2.0f * float(i % 10), 0, z + 2.0f * float(i / 10));
    };
    for (int i = 0; i < count; ++i) {
        glm::vec3 p = spot(i, -13.0f);
        objects += R"(, { "name": "A)" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(p.x) + ", 0, " + std::to_string(p.z) +
                   R"(], "components": [ { "type": "NavAgent", "fields": {
                   "speed": 3, "stoppingDistance": 0.5 } } ] })";
    }
    h.load(R"({ "objects": [ )" + objects + " ] }");
    std::vector<NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        agents.push_back(&h.get<NavAgent>("/A" + std::to_string(i)));
        // The same grid with its first row at z = 5 instead of -13, so every agent keeps its place
        // in the block and has 18 to go.
        agents.back()->set_destination(spot(i, 5.0f));
    }
    float closest = 1e9f;
    // Runs all 1800 steps with no early exit, so the spacing is also checked while agents settle
    // at their goals.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        h.step();
        for (size_t i = 0; i < agents.size(); ++i) {
            glm::vec3 p = agents[i]->transform().position();
            ASSERT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 0.5f)
                << "agent " << i << " walked through the post";
            // Starting at i + 1 visits each pair once, which is 780 distances a step for 40
            // agents, and never compares an agent with itself.
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, glm::distance(p, agents[j]->transform().position()));
        }
    }
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_TRUE(agents[i]->has_arrived()) << "agent " << i << " is still on its way";
    // Distances are between centres, so two agents of radius 0.5 touch at 1.0. The limit allows
    // some overlap in the crush but not one agent passing through another.
    EXPECT_GT(closest, 0.5f) << "two agents of radius 0.5 stood more than half inside each other";
}

}  // namespace
}  // namespace ls
