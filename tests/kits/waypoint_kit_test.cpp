#include <gtest/gtest.h>

#include "kits/kit_hooks.h"
#include "kits/spline_mover.h"
#include "kits/waypoint_mover.h"
#include "platform/physics/rigidbody.h"
#include "support/harness.h"

namespace ls {
namespace {

struct WaypointKit : ::testing::Test {
    WaypointKit() { waypoint() = {}; }  // the kit alone, without the game's rules
    test::Harness h;
    WaypointHooks& waypoint() { return KitHooks::of(h.world()).waypoint; }
    // A square route of side 10 as positions, and one mover of `type` on it.
    void load(const std::string& type, bool loop, float speed = 10) {
        h.load(R"({ "objects": [
            { "name": "Route", "components": [ { "type": "WaypointPath", "fields": {
                "positions": [[0, 0, 0], [10, 0, 0], [10, 0, 10], [0, 0, 10]] } } ] },
            { "name": "Car", "components": [ { "type": ")" +
               type + R"(", "fields": { "path": "/Route#WaypointPath", "loop": )" +
               (loop ? "true" : "false") + R"(, "speed": )" + std::to_string(speed) +
               R"( } } ] } ] })");
    }
    glm::vec3 car() { return h.at("/Car").transform().position(); }
};

TEST_F(WaypointKit, AOneWayWaypointMoverStopsAtTheLastPointAndSaysSoOnce) {
    load("WaypointMover", false);
    int ends = 0;
    waypoint().path_end = [&](PathMover& m) {
        EXPECT_EQ(m.object().name(), "Car");
        ++ends;
    };
    h.seconds(1.5f);  // 15 units: past the first corner
    EXPECT_NEAR(car().x, 10.0f, 1e-3f);
    EXPECT_NEAR(car().z, 5.0f, 0.2f);
    EXPECT_NEAR(h.at("/Car").transform().forward().z, 1.0f, 1e-3f);  // faces its way
    h.seconds(3);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(h.get<WaypointMover>("/Car").reached_end());
    EXPECT_NEAR(glm::distance(car(), glm::vec3(0, 0, 10)), 0.0f, 1e-3f);
}

TEST_F(WaypointKit, ALoopingMoverGoesRoundAndNeverEnds) {
    load("WaypointMover", true);
    int ends = 0;
    waypoint().path_end = [&](PathMover&) { ++ends; };
    h.seconds(4.5f);  // 45 units: once round (40) and 5 more toward the second point
    EXPECT_NEAR(car().x, 5.0f, 0.2f);
    EXPECT_NEAR(car().z, 0.0f, 1e-3f);
    EXPECT_EQ(ends, 0);
}

TEST_F(WaypointKit, AMoverStandsStillWhileTheGameSaysNoOrWhileStopped) {
    load("WaypointMover", false);
    bool allowed = false;
    waypoint().may_move = [&](PathMover&) { return allowed; };
    h.seconds(1);
    EXPECT_EQ(car(), glm::vec3(0));
    allowed = true;
    h.seconds(0.5f);
    EXPECT_NEAR(car().x, 5.0f, 0.2f);
    h.get<WaypointMover>("/Car").stop();
    h.seconds(1);
    EXPECT_NEAR(car().x, 5.0f, 0.2f);
    h.get<WaypointMover>("/Car").resume();
    h.seconds(0.2f);
    EXPECT_NEAR(car().x, 7.0f, 0.2f);
}

TEST_F(WaypointKit, ALoopingSplineNeverReachesAnEnd) {
    load("SplineMover", true);
    int ends = 0;
    waypoint().path_end = [&](PathMover&) { ++ends; };
    auto& m = h.get<SplineMover>("/Car");
    h.step();
    float len = m.length();
    EXPECT_GT(len, 30.0f);  // a rounded square, a little shorter than 40
    EXPECT_LT(len, 45.0f);
    float last = 0;
    int laps = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        h.step();
        if (m.travelled() < last) ++laps;
        last = m.travelled();
    }
    EXPECT_GE(laps, 2);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(m.reached_end());
}

TEST_F(WaypointKit, AOneWaySplineEndsAtTheLastPointAtAnEvenSpeed) {
    load("SplineMover", false, 5);
    int ends = 0;
    waypoint().path_end = [&](PathMover&) { ++ends; };
    auto& m = h.get<SplineMover>("/Car");
    h.step();
    EXPECT_NEAR(glm::length(car()), 5.0f / 60, 1e-3f);  // it starts on the first point
    glm::vec3 before = car();
    h.seconds(1);
    EXPECT_NEAR(glm::distance(before, car()), 5.0f, 0.3f);
    EXPECT_NEAR(m.travelled(), 5.0f + 5.0f / 60, 0.01f);
    h.seconds(10);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(glm::distance(car(), glm::vec3(0, 0, 10)), 0.0f, 1e-3f);
}

// A car with a body of its own, its box a little into the road: the route carries it level (the
// contacts would push it up a frame at a time), and once the mover stops it falls back to the
// physics, so a blast can still throw it.
TEST_F(WaypointKit, ARouteCarriesABodyLevelAndGivesItBackToPhysicsWhenStopped) {
    h.load(R"({ "objects": [
        { "name": "Road", "components": [ { "type": "BoxCollider", "fields": {
            "size": [200, 1, 200], "center": [0, -0.5, 0] } } ] },
        { "name": "Route", "components": [ { "type": "WaypointPath", "fields": {
            "positions": [[0, 0, 0], [60, 0, 0]] } } ] },
        { "name": "Car", "components": [
            { "type": "Rigidbody", "fields": { "mass": 1200 } },
            { "type": "BoxCollider", "fields": { "size": [2, 1.4, 4.2], "center": [0, 0.6, 0] } },
            { "type": "WaypointMover", "fields": { "path": "/Route#WaypointPath", "speed": 12 } }
        ] } ] })");
    float highest = 0;
    for (int i = 0; i < 180; ++i) {
        h.step();
        highest = std::max(highest, std::abs(car().y));
    }
    EXPECT_LT(highest, 0.01f);
    EXPECT_GT(car().x, 30.0f);
    auto& body = h.get<Rigidbody>("/Car");
    h.get<WaypointMover>("/Car").stop();
    EXPECT_FALSE(body.is_kinematic());
    body.add_velocity_change({0, 6, 0});
    h.seconds(0.3f);
    EXPECT_GT(car().y, 0.5f);
}

}  // namespace
}  // namespace ls
