// The winning shot's slow-motion presentation: it shows the recorded world slowed down, the
// game's own clock running on underneath.
#include <gtest/gtest.h>

#include "client/bullet_camera.h"

namespace ls {
namespace {

/// A frame holding one box at height `y`.
gfx::RenderFrame box_at(float y) {
    gfx::RenderFrame f;
    gfx::DrawItem d;
    d.model[3] = {0, y, 0, 1};
    f.items.push_back(d);
    return f;
}

TEST(BulletCamera, ShowsTheRecordedFlightSlowedDownThenTheResult) {
    // 60 m at 300 units/s: a 0.2 s flight, ridden in 2 s of real time.
    BulletCamera cam;
    cam.play({0, 0, 0}, {0, 0, 60}, 300, 10.0);
    ASSERT_TRUE(cam.active());
    EXPECT_FLOAT_EQ(cam.duration(), 2.0f + BulletCamera::kLookSeconds);
    // The game runs on at its pace (a frame a 60th of a second) while the presentation trails.
    struct Step {
        float real;      // real seconds since the shot
        float shown;     // game seconds since the shot shown then
        float box_y;     // the box as recorded at that moment (it rises 1 a game second)
        float camera_z;  // the camera rides behind the bullet, then steps aside
    } steps[] = {
        {0.5f, 0.05f, 0.05f, 15 - 1.2f},
        {1.0f, 0.10f, 0.10f, 30 - 1.2f},
        {2.5f, 0.70f, 0.70f, 55},
    };
    float real = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.real);
        for (; real < s.real - 1e-4f; real += 1.0f / 60) {
            double game = 10.0 + real;  // the world's clock, as fast as the wall's
            cam.record(box_at(float(game - 10.0)), game);
            cam.advance(1.0f / 60);
        }
        EXPECT_NEAR(cam.shown_time(), s.shown, 1e-3f);
        gfx::RenderFrame shown;
        ASSERT_TRUE(cam.replayed(shown));
        EXPECT_NEAR(shown.items.front().model[3].y, s.box_y, 1e-3f) << "between recorded frames";
        EXPECT_NEAR(cam.position().z, s.camera_z, 1e-3f);
    }
    for (; real < cam.duration() + 0.1f; real += 1.0f / 60) cam.advance(1.0f / 60);
    EXPECT_FALSE(cam.active()) << "it ends by itself";
    gfx::RenderFrame none;
    EXPECT_FALSE(cam.replayed(none)) << "and lets its recording go";
}

TEST(BulletCamera, AnyKeySkipsItAndASecondShotStartsAfresh) {
    BulletCamera cam;
    cam.play({0, 0, 0}, {0, 0, 60}, 300, 0.0);
    cam.record(box_at(0), 0.0);
    cam.skip();
    EXPECT_FALSE(cam.active());
    cam.play({0, 0, 0}, {0, 0, 600}, 300, 5.0);  // a 2 s flight: the ride is capped
    EXPECT_FLOAT_EQ(cam.duration(), BulletCamera::kMaxRideSeconds + BulletCamera::kLookSeconds);
    gfx::RenderFrame none;
    EXPECT_FALSE(cam.replayed(none)) << "nothing of the earlier shot is shown";
    EXPECT_EQ(cam.shown(), 2);
}

}  // namespace
}  // namespace ls
