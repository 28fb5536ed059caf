#include <gtest/gtest.h>

#include "cameras/CameraIndexChange.h"
#include "support/harness.h"

namespace ls {
namespace {

struct CameraCycling : ::testing::Test {
    test::Harness h;
    void load(const std::string& cameras) {
        h.load(R"({ "objects": [
            { "name": "Switch", "components": [ { "type": "CameraIndexChange", "fields": {
                "cameras": )" +
               cameras + R"( } } ] },
            { "name": "Cam1", "components": [ { "type": "Camera" } ] },
            { "name": "Cam2", "components": [ { "type": "Camera" } ] },
            { "name": "Cam3", "active": false, "components": [ { "type": "Camera" } ] } ] })");
        h.step();
    }
    std::string active_cameras() {
        std::string out;
        for (const char* name : {"Cam1", "Cam2", "Cam3"})
            if (h.at(std::string("/") + name).active_self()) out += name;
        return out;
    }
};

TEST_F(CameraCycling, PressesWalkTheListAndWrapWithExactlyOneCameraActive) {
    load(R"(["/Cam1#Camera", "/Cam2#Camera", "/Cam3#Camera"])");
    EXPECT_EQ(active_cameras(), "Cam1");
    EXPECT_TRUE(h.logged("Camera with name: Cam1, is now enabled"));

    auto& sw = h.get<CameraIndexChange>("/Switch");
    std::vector<std::string> seen;
    for (int press = 0; press < 4; ++press) {
        if (press % 2 == 0) {
            sw.changeCamera();  // the on-screen button
        } else {
            h.world().input().set_key_c(true);  // the keyboard key
            h.step();
            h.world().input().set_key_c(false);
        }
        h.step();
        seen.push_back(active_cameras());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Cam2", "Cam3", "Cam1", "Cam2"}));
    EXPECT_EQ(h.world().log().count("C button has been pressed. Switching to the next camera"), 4u);
    EXPECT_EQ(h.world().log().count("Camera with name: Cam2, is now enabled"), 2u);
    EXPECT_EQ(sw.current_index(), 1);
}

TEST_F(CameraCycling, AnEmptyListActivatesNothingAndSwitchingDoesNothing) {
    load("[]");
    EXPECT_EQ(active_cameras(), "Cam1Cam2");
    h.get<CameraIndexChange>("/Switch").changeCamera();
    EXPECT_EQ(active_cameras(), "Cam1Cam2");
    EXPECT_FALSE(h.logged("C button has been pressed. Switching to the next camera"));
}

}  // namespace
}  // namespace ls
