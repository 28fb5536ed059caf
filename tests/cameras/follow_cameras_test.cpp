/*
 * Checks the easing of two components: one follows a car, holding 15 units of horizontal distance
 * while heading and height catch up gradually, and one only turns towards its target. The fixture
 * lets the follower settle first, so a test measures just the change it makes itself. A turn
 * closes a fraction of what is left per frame, so the results depend on the step length.
 */
#include <gtest/gtest.h>

#include "cameras/SmoothFollowCamera.h"
#include "support/harness.h"

namespace ls {
namespace {

// Height is left out because it lags on its own, while the distance on the ground must be exact.
float horizontal_distance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

struct FollowCamera : ::testing::Test {
    FollowCamera() {
        h.load(R"({ "objects": [
            { "name": "Car", "rotation": [0, 350, 0] },
            { "name": "Cam", "position": [0, 5, -15], "rotation": [0, 350, 0],
              "components": [ { "type": "SmoothFollowCamera", "fields": { "target": "/Car" } } ] }
            ] })");
        h.seconds(5);  // settled behind the car at heading 350
    }
    test::Harness h;
    Transform& car() { return h.at("/Car").transform(); }
    Transform& cam() { return h.at("/Cam").transform(); }
};

TEST_F(FollowCamera, ATurnFrom350To10GoesThe20DegreesThroughNorth) {
    EXPECT_NEAR(cam().euler_angles().y, 350, 0.01);
    car().set_euler_angles({0, 10, 0});
    float turned = 0, previous = 350;
    for (int i = 0; i < 600; ++i) {
        h.step();
        float heading = cam().euler_angles().y;
        float d = heading - previous;
        // Crossing north drops the reading by nearly 360: 359.5 to 0.2 gives -359.3, corrected to
        // 0.7.
        if (d < -180) d += 360;
        EXPECT_GE(d, -1e-3) << "never turns back the long way";
        turned += d;
        previous = heading;
    }
    EXPECT_NEAR(turned, 20, 0.01);
    EXPECT_NEAR(cam().euler_angles().y, 10, 0.01);
}

TEST_F(FollowCamera, TheHorizontalDistanceStaysExactWhileHeadingAndHeightLag) {
    car().set_euler_angles({0, 90, 0});
    for (int i = 0; i < 30; ++i) {
        car().translate({0.5f, 0.2f, 0});
        h.step();
        EXPECT_NEAR(horizontal_distance(cam().position(), car().position()), 15, 1e-3);
    }
    EXPECT_LT(cam().position().y, car().position().y + 5 - 0.1f) << "the height lags";
    // 350 -> 90 is 100 degrees; each frame closes 3 x 1/60 = 5 % of what is left.
    EXPECT_NEAR(cam().euler_angles().y, 90 - 100 * std::pow(0.95f, 30), 0.01);
}

TEST_F(FollowCamera, AtTimeScaleZeroHeadingAndHeightFreezeButTheDistanceIsKept) {
    float heading = cam().euler_angles().y;
    float height = cam().position().y;
    h.world().time().set_scale(0);
    car().set_euler_angles({0, 90, 0});
    car().translate({10, 3, 7});
    h.step(10);
    EXPECT_NEAR(cam().euler_angles().y, heading, 1e-3);
    EXPECT_NEAR(cam().position().y, height, 1e-4);
    EXPECT_NEAR(horizontal_distance(cam().position(), car().position()), 15, 1e-3);
    // At heading 350 the offset turns to about (2.6, 0, -14.8); with the car at (10, 3, 7) the
    // camera belongs near x = 12.6, z = -7.8.
    glm::vec3 wanted_back =
        Transform::euler_to_quat({0, heading, 0}) * glm::vec3(0, 0, -15) + car().position();
    EXPECT_NEAR(horizontal_distance(cam().position(), wanted_back), 0, 1e-3)
        << "behind the car along the frozen heading";
}

TEST(SmoothLookAt, TurnsByTheFrameFractionWithoutMoving) {
    test::Harness h;
    h.load(R"({ "objects": [
        { "name": "Target", "position": [10, 0, 0] },
        { "name": "Head", "components": [ { "type": "SmoothLookAt", "fields": {
            "target": "/Target" } } ] } ] })");
    Transform& head = h.at("/Head").transform();
    h.step(1, 0.05f);  // fraction 0.5 of the 90 degree turn, by normalised blend: 45 degrees
    // Halfway, a normalised blend matches the angle exactly by symmetry, which it doesn't at a
    // fraction such as 0.25.
    EXPECT_NEAR(head.euler_angles().y, 45, 0.01);
    // 0.05 s gave 0.5, so 0.2 s would give 2; the clamp makes it land on the target instead of
    // turning past.
    h.step(1, 0.2f);  // fraction clamped to 1
    EXPECT_NEAR(head.euler_angles().y, 90, 0.01);
    EXPECT_EQ(head.position(), glm::vec3(0));
}

}  // namespace
}  // namespace ls
