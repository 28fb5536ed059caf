// The scope marks every active enemy and civilian, each once, a civilian never as an enemy.
#include <gtest/gtest.h>

#include "client/target_marks.h"
#include "support/harness.h"

namespace ls {
namespace {

TEST(TargetMarks, EnemiesAndCiviliansAreMarkedOnceEachAndOnlyWhileActive) {
    test::Harness h;
    h.load(R"({ "name": "t", "objects": [
      { "name": "Drone", "tag": "Drone", "position": [0, 5, 20] },
      { "name": "Walker", "tag": "AiCharater", "position": [3, 0, 20] },
      { "name": "Gone", "tag": "AiCharater", "active": false },
      { "name": "Guard", "layer": 13, "position": [0, 0, 30], "children": [
          { "name": "Body", "layer": 13, "position": [0, 1, 0], "components": [
              { "type": "MeshRenderer", "fields": { "mesh": "Capsule", "size": [0.6, 2, 0.6] } } ] },
          { "name": "Rig", "children": [ { "name": "Hand", "layer": 13 } ] } ] },
      { "name": "Bystander", "tag": "AiCharater", "layer": 13 } ]})");
    std::vector<TargetMark> marks = collect_targets(h.world());
    ASSERT_EQ(marks.size(), 4u);  // the guard once, though three of its objects are shootable
    EXPECT_EQ(marks[0].kind, TargetKind::Civilian);
    EXPECT_GT(marks[0].head.y, 1.5f);                // above a person's head
    EXPECT_EQ(marks[1].kind, TargetKind::Civilian);  // shootable, still a civilian
    EXPECT_EQ(marks[2].kind, TargetKind::Enemy);
    EXPECT_NEAR(marks[2].head.y, 5.6f, 0.01f);  // the drone: no model, just above it
    EXPECT_EQ(marks[3].kind, TargetKind::Enemy);
    EXPECT_NEAR(marks[3].head.y, 2.3f, 0.01f);  // just above its model
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

TEST(TargetMarks, TheAimRestsOnACivilianOnlyWhenItsRayStrikesOneOfTheirParts) {
    struct Case {
        const char* tag;
        bool civilian;
    };
    const Case cases[] = {{"AiCharater", true}, {"Untagged", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        test::Harness h;
        h.load(std::string(R"({ "name": "t", "objects": [
          { "name": "Eye", "components": [
              { "type": "RayCast", "fields": { "Range": 100 } } ] },
          { "name": "Person", "tag": ")") +
               c.tag + R"(", "layer": 13, "position": [0, 0, 10], "children": [
              { "name": "Body", "layer": 13, "components": [
                  { "type": "CapsuleCollider", "fields": { "radius": 0.4, "height": 2 } } ] } ] } ]})");
        EXPECT_FALSE(aim_on_civilian(h.world())) << "no ray cast yet";
        h.step(2);
        EXPECT_EQ(aim_on_civilian(h.world()), c.civilian);
    }
}

}  // namespace
}  // namespace ls
