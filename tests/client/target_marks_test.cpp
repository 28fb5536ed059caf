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
      { "name": "Gone", "tag": "AiCharater", "active": false } ]})");
    std::vector<TargetMark> marks = collect_targets(h.world());
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].kind, TargetKind::Civilian);
    EXPECT_GT(marks[0].head.y, 1.5f);  // above a person's head
    EXPECT_EQ(marks[1].kind, TargetKind::Enemy);
    EXPECT_NEAR(marks[1].head.y, 5.6f, 0.01f);
}

}  // namespace
}  // namespace ls
