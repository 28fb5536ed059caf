// The menus' 3D backdrop shows the scenery of the mode the player is choosing, without the
// navigation mesh the levels need.
#include <gtest/gtest.h>

#include "game_core/progress_keys.h"
#include "game_setup.h"
#include "platform/navigation/navigation.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

struct MenuBackdropTest : ::testing::Test {
    test::Harness h{test::Harness::shipped_data()};
    std::string shown() {
        std::string out;
        for (const char* s : {"City", "Desert", "Beach"})
            if (h.at(std::string("/Backdrop/") + s).active_in_hierarchy()) out += s;
        return out;
    }
    void enter(int scene, int saved_mode) {
        h.world().prefs().set_int(progress_keys::SceneNumber, saved_mode);
        h.load_scene(scene);
        h.step();
    }
};

TEST_F(MenuBackdropTest, EachMenuShowsOneSceneryAndBuildsNoNavigationMesh) {
    struct Case {
        int scene, saved_mode;
        const char* shown;
    };
    // The main menu always shows the first mode; the others follow the saved one (a bad saved
    // index falls back to the first).
    for (Case c :
         {Case{1, 2, "City"}, Case{2, 1, "Desert"}, Case{4, 2, "Beach"}, Case{4, 9, "City"}}) {
        enter(c.scene, c.saved_mode);
        EXPECT_EQ(shown(), c.shown) << "scene " << c.scene;
        EXPECT_FALSE(navigation_of(h.world())->has_mesh()) << "scene " << c.scene;
    }
}

TEST_F(MenuBackdropTest, PickingAModeShowsItsScenery) {
    enter(2, 0);
    ScriptRunner r(h.world());
    install_script_commands(r);
    r.load_text("click /Canvas/SafeArea/Modes/Mode3");
    ASSERT_EQ(r.run(), 0) << r.error();
    EXPECT_EQ(shown(), "Beach");
    EXPECT_FALSE(navigation_of(h.world())->has_mesh());
}

}  // namespace
}  // namespace ls
