/*
 * Checks a switch that steps through a list of cameras by turning their objects on and off, from a
 * direct call or from the C key. The first step after loading selects entry 0, later presses move
 * on by one and wrap at the end, and an empty list leaves the scene alone. The tests reduce the
 * scene to a string of active names, with the label's text added in the last one, and compare
 * that.
 */
#include <gtest/gtest.h>

#include "cameras/CameraIndexChange.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace ls {
namespace {

struct CameraCycling : ::testing::Test {
    test::Harness h;
    // `cameras` is a JSON array pasted in as it stands. The step at the end lets the component
    // select its first camera before a test looks.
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
    // Joins the names without a separator, so two cameras left on would read "Cam1Cam2" and fail a
    // comparison with a single name.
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
            // The key is released before the next step, so the following key press starts from up
            // again; the log count of 4 shows that a press switches once.
            h.world().input().set_key_c(false);
        }
        h.step();
        seen.push_back(active_cameras());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Cam2", "Cam3", "Cam1", "Cam2"}));
    EXPECT_EQ(h.world().log().count("C button has been pressed. Switching to the next camera"), 4u);
    EXPECT_EQ(h.world().log().count("Camera with name: Cam2, is now enabled"), 2u);
    // Four moves from index 0 in a list of three end at 4 mod 3 = 1.
    EXPECT_EQ(sw.current_index(), 1);
}

TEST_F(CameraCycling, AnEmptyListActivatesNothingAndSwitchingDoesNothing) {
    load("[]");
    // Cam1 and Cam2 are active in the scene itself; with no list nothing turns either off.
    EXPECT_EQ(active_cameras(), "Cam1Cam2");
    h.get<CameraIndexChange>("/Switch").changeCamera();
    EXPECT_EQ(active_cameras(), "Cam1Cam2");
    EXPECT_FALSE(h.logged("C button has been pressed. Switching to the next camera"));
}

TEST(CameraViews, CCyclesThePlayersViewAndTheListedOnesAndTheHudNamesEach) {
    test::Harness h;
    // The empty entry is the player's own camera: never switched off, the others draw over it.
    h.load(R"({ "objects": [
        { "name": "Views", "components": [ { "type": "CameraIndexChange", "fields": {
            "cameras": [null, "/Spotter#Camera", "/Target#Camera"], "label": "/View#Text",
            "viewNames": ["PLAYER VIEW", "SPOTTER VIEW", "TARGET VIEW"] } } ] },
        { "name": "Player", "components": [ { "type": "Camera" } ] },
        { "name": "Spotter", "components": [ { "type": "Camera", "fields": { "depth": 2 } } ] },
        { "name": "Target", "components": [ { "type": "Camera", "fields": { "depth": 2 } } ] },
        { "name": "View", "components": [ { "type": "Text" } ] } ] })");
    h.step();
    auto state = [&] {
        std::string on;
        for (const char* name : {"Player", "Spotter", "Target"})
            if (h.at(std::string("/") + name).active_self()) on += std::string(name) + " ";
        return on + h.get<Text>("/View").text;
    };
    EXPECT_EQ(state(), "Player PLAYER VIEW");
    std::vector<std::string> seen;
    for (int press = 0; press < 3; ++press) {
        h.world().input().set_key_c(true);
        h.step();
        h.world().input().set_key_c(false);
        h.step();
        seen.push_back(state());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Player Spotter SPOTTER VIEW",
                                              "Player Target TARGET VIEW", "Player PLAYER VIEW"}));
    // A shot from another view returns to the player's first (the fire control calls ToFirst).
    auto& views = h.get<CameraIndexChange>("/Views");
    views.changeCamera();
    views.changeCamera();
    // Two changes from index 0 lead to the target view at index 2. No step follows ToFirst, so the
    // views and the label must change within the call itself.
    views.ToFirst();
    EXPECT_EQ(state(), "Player PLAYER VIEW");
    views.ToFirst();
    EXPECT_EQ(state(), "Player PLAYER VIEW");
}

}  // namespace
}  // namespace ls
