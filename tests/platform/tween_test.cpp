/*
 * Checks the tweens by starting them on the objects of a small scene, stepping the world frame by
 * frame, and reading the transforms, the callbacks and the count of live tweens. A default step is
 * 1/60 s, so 60 steps play a one-second tween. End values are compared exactly, because a finished
 * tween must leave its object on the target itself. The ease curves are tested directly, without a
 * scene.
 */
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "platform/tween/tween.h"
#include "support/harness.h"

namespace ls {
namespace {

// The rotation an object gets when its Euler angles are set to `e` directly.
glm::quat rotation_of(glm::vec3 e) {
    // Expected rotations are converted and normalised here in one place, which lets the tests
    // compare quaternions with ==.
    return glm::normalize(Transform::euler_to_quat(e));
}

struct Tweening : ::testing::Test {
    test::Harness h;
    void SetUp() override { h.load(R"({ "objects": [ { "name": "A" }, { "name": "B" } ] })"); }
    Transform& a() { return h.at("/A").transform(); }
    Transform& b() { return h.at("/B").transform(); }
};

TEST(Ease, BackOutOvershootsThenLandsExactlyOnOne) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, ease(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.09f);
    EXPECT_LT(peak, 1.11f);
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutCubic, Ease::OutSine,
                   Ease::InBack, Ease::OutBack, Ease::InOutBack}) {
        EXPECT_EQ(ease(e, 0), 0.0f) << enum_table<Ease>().name_of(e);
        EXPECT_EQ(ease(e, 1), 1.0f) << enum_table<Ease>().name_of(e);
    }
}

TEST_F(Tweening, BackOutRotationOvershootsAndSettlesExactlyOnTheTarget) {
    int completed = 0;
    tweens().rotate_local(h.at("/A"), {0, 90, 0}, 2).ease(Ease::OutBack).on_complete([&] {
        ++completed;
    });
    float peak = 0;
    // The tween lasts 120 steps; the ten more show that it stays on the target and completes once.
    for (int i = 0; i < 130; ++i) {
        h.step();
        peak = std::max(peak, a().local_euler_angles().y);
    }
    // An overshoot of about a tenth takes 90 degrees to about 99.
    EXPECT_GT(peak, 95.0f);
    EXPECT_EQ(a().local_rotation(), rotation_of({0, 90, 0})) << "exactly, not nearly";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens().count(), 0);
}

TEST_F(Tweening, RotationsTakeTheShortWayRound) {
    // 350 to 10 must turn by +20, not by -340. At exactly half a turn both ways are equally long,
    // and the positive one is expected.
    struct Case {
        float from, to, turn;  // turn: signed degrees about Y
    } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {90, 270, 180}, {30, 30, 0}};
    for (auto& c : cases) {
        a().set_local_euler_angles({0, c.from, 0});
        glm::quat start = a().local_rotation();
        tweens().rotate_local(h.at("/A"), {0, c.to, 0}, 1).ease(Ease::Linear);
        float widest = 0;
        for (int i = 0; i < 30; ++i) {
            h.step();
            // The angle from the start catches a turn the wrong way: going from 350 to 10 the long
            // way would be 170 degrees off at half time instead of 10.
            widest = std::max(widest,
                              glm::degrees(glm::angle(glm::inverse(start) * a().local_rotation())));
        }
        glm::quat halfway = Transform::euler_to_quat({0, c.from + c.turn / 2, 0});
        // q and -q are the same rotation, so the dot product may come out as 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(a().local_rotation(), halfway)), 1.0f, 1e-4)
            << c.from << " -> " << c.to;
        EXPECT_NEAR(widest, std::abs(c.turn) / 2, 0.5f) << c.from << " -> " << c.to;
        h.step(31);
        EXPECT_EQ(a().local_rotation(), rotation_of({0, c.to, 0}));
    }
}

TEST_F(Tweening, EndlessPunchReturnsToTheOriginalScaleEveryCycle) {
    a().set_local_scale({2, 2, 2});
    tweens().punch_scale(h.at("/A"), glm::vec3(0.5f), 2, 2, 0.75f).loops(-1);
    float widest = 0;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        for (int i = 0; i < 8; ++i) {  // 8 steps of 0.25 s: exactly one 2 s cycle
            // 0.25 is exact in binary, so eight steps add up to 2 without rounding and the last
            // one lands on the cycle's end.
            h.step(1, 0.25f);
            if (i < 7) {
                EXPECT_NE(a().local_scale(), glm::vec3(2)) << "cycle " << cycle << " step " << i;
                widest = std::max(widest, a().local_scale().x);
            }
        }
        EXPECT_EQ(a().local_scale(), glm::vec3(2)) << "after cycle " << cycle;
    }
    EXPECT_GT(widest, 2.2f);
    // The resting scale of 2 plus the punch of 0.5 is the upper limit.
    EXPECT_LE(widest, 2.5f);
    EXPECT_EQ(tweens().count(h.at("/A")), 1) << "still looping";
}

TEST_F(Tweening, PausingAnObjectsTweensLeavesOtherObjectsMoving) {
    int completed = 0;
    tweens().rotate_local(h.at("/A"), {0, 90, 0}, 1).on_complete([&] { ++completed; });
    tweens().move_local(h.at("/A"), {0, 5, 0}, 1);
    tweens().move_local(h.at("/B"), {0, 5, 0}, 1);
    h.step(15);
    EXPECT_EQ(tweens().pause_all(h.at("/A")), 2);
    glm::quat held = a().local_rotation();
    glm::vec3 at = a().local_position();
    // Two seconds are enough for B's one-second tween to finish, while A's two tweens stay held
    // after a quarter of theirs.
    h.step(120);
    EXPECT_EQ(a().local_rotation(), held);
    EXPECT_EQ(a().local_position(), at);
    EXPECT_EQ(b().local_position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens().count(h.at("/A")), 2) << "paused tweens stay alive";

    EXPECT_EQ(tweens().play_all(h.at("/A")), 2);
    h.step(60);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(a().local_position(), glm::vec3(0, 5, 0));
}

TEST_F(Tweening, TweensRunOnScaledTimeAndDieWithTheirObject) {
    auto scaled = tweens().move_local(h.at("/A"), {0, 5, 0}, 1);
    auto real = tweens().move_local(h.at("/B"), {0, 5, 0}, 1).unscaled();
    h.world().time().set_scale(0);
    // At scale 0 no scaled time passes, so A stays put while B, on real time, plays half of its
    // second.
    h.step(30);
    EXPECT_EQ(a().local_position(), glm::vec3(0));
    EXPECT_GT(b().local_position().y, 0.0f);
    h.world().destroy(h.at("/A"));
    h.step();
    EXPECT_FALSE(scaled.is_active());
    EXPECT_TRUE(real.is_active());
}

}  // namespace
}  // namespace ls
