/*
 * Steps a small street scene through simulated time to check when a civilian starts walking, which
 * collider can trigger its goal, and where it stops. Both tests load the same scene into the
 * fixture's harness, which gtest builds anew for each test, then alternate between advancing time
 * and reading component state.
 */
#include <gtest/gtest.h>

#include "actors/AIDestination.h"
#include "actors/CharacterAI.h"
#include "platform/animation/animator.h"
#include "platform/navigation/navigation.h"
#include "support/harness.h"

namespace ls {
namespace {

// A civilian on a walkable floor, its goal volume 8 units ahead, and a cart beside the goal.
const char* kStreet = R"({ "objects": [
    { "name": "Floor", "position": [0, -0.5, 0], "components": [
        { "type": "BoxCollider", "fields": { "size": [40, 1, 40] } }, { "type": "NavMeshSurface" } ] },
    { "use": "templates/actors/civilian.json", "name": "Walker",
      "override": { "CharacterAI": { "characterDestination": "/Goal" } } },
    { "name": "Goal", "position": [0, 0, 8], "components": [
        { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0] } },
        { "type": "AIDestination", "fields": { "Anim": "/Walker#Animator" } } ] },
    { "name": "Cart", "tag": "Cart", "position": [6, 0, 8], "components": [
        { "type": "BoxCollider", "fields": { "center": [0, 0.5, 0] } } ] } ] })";

struct Walking : ::testing::Test {
    // The shipped data is needed because the scene pulls in the civilian template by its path.
    test::Harness h{test::Harness::shipped_data()};
    NavAgent& agent() { return h.get<NavAgent>("/Walker"); }
};

TEST_F(Walking, ACivilianSetsOffAfterOneSecondAndItsGoalFiresOnceForItAlone) {
    h.load(kStreet);
    h.seconds(0.9f);
    EXPECT_FALSE(agent().enabled());
    EXPECT_FALSE(h.get<CharacterAI>("/Walker").is_enabled());
    // 0.9 + 0.2 = 1.1 s, so the two checks bracket the one-second delay.
    h.seconds(0.2f);
    EXPECT_TRUE(agent().enabled());

    // Something else rolls into the goal first: it stays armed.
    h.at("/Cart").transform().set_position({0, 0, 8});
    h.step(3);
    EXPECT_TRUE(h.at("/Goal").active_self());
    EXPECT_FALSE(h.get<AIDestination>("/Goal").entered_by_character());
    h.at("/Cart").transform().set_position({6, 0, 8});

    // The loop ends as soon as the goal switches itself off; 600 steps is only a limit, and the
    // next check tells which of the two ended it.
    for (int i = 0; i < 600 && h.at("/Goal").active_self(); ++i) h.step();
    EXPECT_FALSE(h.at("/Goal").active_self()) << "the civilian reached its goal";
    // A count of one also shows that the cart's earlier visit logged nothing.
    EXPECT_EQ(h.world().log().count("Animation bool=True"), 1u);
    Animator& anim = h.get<Animator>("/Walker");
    EXPECT_TRUE(anim.get_bool("IsReached"));
    h.step(2);
    EXPECT_TRUE(anim.is_in_state("Idles/Idle")) << "the graph turned to its idles";
    h.seconds(3);  // it still heads for the goal's position
    EXPECT_LT(glm::distance(h.at("/Walker").transform().position(), glm::vec3(0, 0, 8)), 1.0f);
}

TEST_F(Walking, FrozenTimeKeepsTheAgentOffAndAMovedAwayGoalIsStillWalkedToWhereItStood) {
    h.load(kStreet);
    // At scale 0 the three seconds do not count towards the delay, so a full second is still
    // needed after the scale returns to 1.
    h.world().time().set_scale(0);
    h.seconds(3);
    EXPECT_FALSE(agent().enabled());
    h.world().time().set_scale(1);
    h.seconds(1.1f);
    ASSERT_TRUE(agent().enabled());
    h.at("/Goal").set_active(false);  // no longer a goal, but still where the civilian heads
    h.seconds(8);
    EXPECT_LT(glm::distance(h.at("/Walker").transform().position(), glm::vec3(0, 0, 8)), 1.0f);
}

}  // namespace
}  // namespace ls
