/*
 * Checks how a chase camera reaches its place behind a target: the first step puts it on the goal,
 * and later steps close speed times step length of the remaining gap, at most the whole of it. The
 * tests build a two-object scene from text, advance it in steps of kStep and compare the camera's
 * transform with values worked out by hand. Those values rest on kStep, so changing it breaks
 * them.
 */
#include <gtest/gtest.h>

#include "cameras/CameraController.h"
#include "support/harness.h"

namespace ls {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

// `fields` is pasted straight after the target's value, so a non-empty one must begin with a
// comma. The camera starts far from its goal, so being placed there can be told from gliding.
std::string scene(const std::string& fields, const std::string& car_rotation = "[0, 0, 0]") {
    return R"({ "objects": [
        { "name": "Car", "position": [0, 0, 0], "rotation": )" +
           car_rotation + R"( },
        { "name": "Cam", "position": [30, 30, 30], "components": [
            { "type": "CameraController", "fields": { "target": "/Car" )" +
           fields + R"( } } ] } ] })";
}

void expect_near(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(glm::distance(a, b), 0, tol) << a.x << "," << a.y << "," << a.z;
}

struct ChaseCamera : ::testing::Test {
    test::Harness h;
    Transform& car() { return h.at("/Car").transform(); }
    Transform& cam() { return h.at("/Cam").transform(); }
    void steps(int n) { h.step(n, kStep); }
};

TEST_F(ChaseCamera, WithDefaultsItSitsTwoAboveFiveBehindAndLooksAtTheTargetOrigin) {
    h.load(scene(""));
    steps(1);
    EXPECT_EQ(CameraController::Static.get(), &h.get<CameraController>("/Cam"));
    expect_near(cam().position(), {0, 2, -5});
    expect_near(cam().forward(), glm::normalize(glm::vec3(0, -2, 5)));
    expect_near(cam().right(), {1, 0, 0});
}

TEST_F(ChaseCamera, EachStepClosesTheSpeedTimesStepFractionOfTheGap) {
    struct Case {
        float speed;
        float fraction;
    };
    // Speed 5 x 0.02 gives 0.1, 25 gives 0.5 and 50 gives 1; 80 would give 1.6 and is held at 1,
    // so the camera doesn't overshoot.
    for (Case c : {Case{5, 0.1f}, Case{25, 0.5f}, Case{50, 1.0f}, Case{80, 1.0f}, Case{0, 0}}) {
        SCOPED_TRACE(c.speed);
        test::Harness local;
        local.load(scene(", \"followSpeed\": " + std::to_string(c.speed)));
        local.step(1, kStep);  // placed on the goal at start
        local.at("/Car").transform().translate({0, 0, 10});
        local.step(1, kStep);
        float z = local.at("/Cam").transform().position().z;
        EXPECT_NEAR(z, -5 + 10 * c.fraction, 1e-4);
        local.step(1, kStep);
        z = local.at("/Cam").transform().position().z;
        // The goal stays at z = 5, so the gap shrinks by the same factor twice: at speed 5, 10
        // becomes 9, then 8.1, and z is -3.1.
        float gap = 10 * (1 - c.fraction) * (1 - c.fraction);
        EXPECT_NEAR(z, 5 - gap, 1e-4);
    }
}

TEST_F(ChaseCamera, OffsetsTurnWithTheTargetOnlyWhenUseRotationIsSet) {
    h.load(scene(R"(, "followSpeed": 50, "lookAtOffset": [0, 1, 3])"));
    steps(1);
    // A quarter turn carries local +z to world +x, so the offset (0, 2, -5) becomes (-5, 2, 0).
    // Speed 50 closes the whole gap in one step.
    car().set_euler_angles({0, 90, 0});  // the car now faces world +x
    steps(1);
    expect_near(cam().position(), {-5, 2, 0});
    expect_near(cam().forward(), glm::normalize(glm::vec3(3, 1, 0) - glm::vec3(-5, 2, 0)));

    h.get<CameraController>("/Cam").useRotation = false;
    steps(1);
    expect_near(cam().position(), {0, 2, -5});
    expect_near(cam().forward(), glm::normalize(glm::vec3(0, 1, 3) - glm::vec3(0, 2, -5)));
}

TEST_F(ChaseCamera, TiltModeRollsWithTheTargetsUpAxisAndLevelModeKeepsTheWorldUp) {
    h.load(scene(R"(, "followSpeed": 50, "tiltWithSlopes": true)", "[0, 0, 25]"));
    steps(1);
    // The rotation blend is 50 x 0.05 = 2.5, clamped: one step reaches the goal rotation.
    glm::vec3 up = car().up();
    EXPECT_NEAR(glm::dot(cam().right(), up), 0, 1e-4);
    // The camera looks down by atan(2/5), about 21.8 degrees, so the up axes agree only to cos
    // 21.8 = 0.93.
    EXPECT_GT(glm::dot(cam().up(), up), 0.9f);
    EXPECT_GT(std::abs(cam().right().y), 0.3f) << "rolled with the slope";

    h.get<CameraController>("/Cam").tiltWithSlopes = false;
    steps(1);
    EXPECT_NEAR(cam().right().y, 0, 1e-4) << "level again";
}

TEST_F(ChaseCamera, TiltModeBlendsAQuarterOfTheRotationPerStepWithTheDefaultSpeed) {
    h.load(scene(R"(, "tiltWithSlopes": true, "followPosition": [0, 0, -5])"));
    steps(1);  // placed on the goal, then a blended turn from the identity
    // The goal looks straight along +z: the camera already faces it.
    expect_near(cam().forward(), {0, 0, 1});
    cam().set_rotation(Transform::euler_to_quat({0, 40, 0}));
    steps(1);
    // A normalised linear blend by 0.25 of a 40 degree turn (not an angle-linear 30 degrees).
    float half = glm::radians(20.0f);
    // A quaternion holds half the angle, hence the 20 degrees and the doubling: atan2(0.2565,
    // 0.9548) is 15.04 degrees, which gives 30.08.
    float expected =
        glm::degrees(2 * std::atan2(0.75f * std::sin(half), 0.75f * std::cos(half) + 0.25f));
    EXPECT_NEAR(cam().euler_angles().y, expected, 1e-3);
    EXPECT_NEAR(expected, 30.08, 0.01);
}

TEST_F(ChaseCamera, SetMiningPositionSnapsAndLevelsThenGlidingResumes) {
    h.load(scene("", "[0, 90, 0]"));
    steps(1);
    auto& controller = h.get<CameraController>("/Cam");
    controller.useRotation = false;
    car().translate({0, 0, 20});
    controller.SetMiningPosition();  // target-local, whatever useRotation says
    expect_near(cam().position(), glm::vec3(-5, 2, 20));
    expect_near(cam().euler_angles(), {0, 0, 0});
    steps(1);
    // With useRotation off the goal is (0, 2, 15), a gap of (5, 0, -5); the default speed closes a
    // tenth of it, giving (-4.5, 2, 19.5).
    expect_near(cam().position(), glm::vec3(-5, 2, 20) + 0.1f * glm::vec3(5, 0, -5));
    expect_near(cam().forward(), glm::normalize(car().position() - cam().position()));
}

}  // namespace
}  // namespace ls
