// No control a player must press lies under another one or under the banner's strip, in every
// scene, at window sizes from 800 x 600 to 4K and at the UI scales the settings offer.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "client/layout_fit.h"
#include "game_setup.h"
#include "platform/rect_transform.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_selectable.h"
#include "platform/ui_system.h"
#include "support/harness.h"

namespace ls {
namespace {

/// The simulated network's banner: 320 x 50 UI pixels in the top-left corner.
Rect banner_strip(glm::vec2 ui) {
    return {0, ui.y - 50, 320, 50};
}

bool overlap(const Rect& a, const Rect& b) {
    const float slack = 0.5f;  // widgets that only touch do not hide each other
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width &&
           a.y + slack < b.y + b.height && b.y + slack < a.y + a.height;
}

struct Pressable {
    std::string path;
    Rect area;
};

std::string path_of(const SceneObject& o) {
    std::string p = "/" + o.name();
    for (const SceneObject* up = o.parent(); up; up = up->parent()) p = "/" + up->name() + p;
    return p;
}

/// The interactable widgets a press can reach somewhere on them. One that no press reaches is
/// left out when a modal panel's backdrop covers it (a press there reaches no widget) and
/// reported in `hidden` when other widgets cover it whole.
std::vector<Pressable> pressables(std::vector<std::string>& hidden) {
    std::vector<Pressable> out;
    UiSystem* ui = ui_system();
    for (const UiElement& e : ui->draw_list()) {
        const Selectable* s = e.rect->object().get_component<Selectable>();
        if (!s || !s->is_interactable() || !e.hit_target) continue;
        bool reached = false, behind_backdrop = false;
        for (int gx = 0; gx < 5; ++gx)
            for (int gy = 0; gy < 5; ++gy) {
                glm::vec2 at = e.area.min() + glm::vec2(e.area.width * (0.1f + 0.2f * gx),
                                                        e.area.height * (0.1f + 0.2f * gy));
                const Selectable* hit = ui->selectable_at(at);
                reached = reached || hit == s;
                behind_backdrop = behind_backdrop || !hit;
            }
        std::string path = path_of(e.rect->object());
        if (reached)
            out.push_back({path, e.area});
        else if (!behind_backdrop)
            hidden.push_back(path);
    }
    return out;
}

std::string describe(const Rect& r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.width, r.height);
}

TEST(Layout, NoPressableWidgetLiesUnderAnotherOrUnderTheBanner) {
    register_game_types();
    struct Size {
        glm::vec2 window;
        float scale;
    };
    const Size sizes[] = {{{800, 600}, 1},      {{1280, 720}, 1},   {{1920, 1080}, 1},
                          {{3840, 2160}, 1},    {{800, 600}, 1.5f}, {{1280, 720}, 1.5f},
                          {{1920, 1080}, 1.5f}, {{3840, 2160}, 3},  {{800, 600}, 0.5f}};
    // Each scene as it opens, and the panels that open in them (the buttons pressed first).
    struct Screen {
        int scene;
        std::vector<std::string> presses;
    };
    const Screen screens[] = {
        {0, {}},
        {1, {}},
        {1, {"/Canvas/SafeArea/Menu/Weapons"}},
        {1,
         {"/Canvas/SafeArea/Menu/Weapons", "/WeaponStore/Buttons/Next",
          "/WeaponStore/Buttons/Buy"}},
        {1, {"/Canvas/SafeArea/Menu/Exit"}},
        {1, {"/Canvas/SafeArea/Menu/Privacy"}},
        {2, {}},
        {3, {}},
        {3, {"/CharacterStore/Hud/Next", "/CharacterStore/Hud/Buy"}},
        {4, {}},
        {4, {"/Canvas/SafeArea/Panel/Levels/Mode1/Level1"}},
        {5, {}},
        {5, {"/Canvas/HUD/Pause"}},
    };
    for (const Screen& screen : screens) {
        int scene = screen.scene;
        for (const Size& size : sizes) {
            glm::vec2 ui = size.window / ui_scale_for(size.window, size.scale);
            SCOPED_TRACE(fmt::format(
                "scene {} after {} presses ({}) at {}x{}, UI scale {} "
                "({:.0f}x{:.0f} UI px)",
                scene, screen.presses.size(), screen.presses.empty() ? "" : screen.presses.back(),
                size.window.x, size.window.y, size.scale, ui.x, ui.y));
            test::Harness h{test::Harness::shipped_data()};
            // A returning player, so each scene shows its own screen and no first-run panel.
            for (const char* key : {"Demo", "Privacy", "Consent", "ConsentSet", "FirstTime",
                                    "Tutorial", "RoboTutorial", "CarTutorial"})
                h.world().prefs().set_int(key, 1);
            h.world().prefs().set_int("Cash", 5000);
            h.world().device().set_screen_size(ui);
            h.load_scene(scene);
            h.step(3);
            for (const std::string& press : screen.presses) {
                h.get<Button>(press).click();
                h.step(2);
            }
            ASSERT_EQ(h.world().scene_index(), scene) << "the scene moved on before the check";
            std::vector<std::string> hidden;
            std::vector<Pressable> widgets = pressables(hidden);
            if (scene != 0) {
                EXPECT_FALSE(widgets.empty()) << "the splash alone has nothing to press";
            }
            for (const std::string& path : hidden)
                ADD_FAILURE() << path << " lies under other widgets";
            for (size_t i = 0; i < widgets.size(); ++i) {
                EXPECT_FALSE(overlap(widgets[i].area, banner_strip(ui)))
                    << widgets[i].path << " " << describe(widgets[i].area) << " under the banner";
                for (size_t j = i + 1; j < widgets.size(); ++j)
                    EXPECT_FALSE(overlap(widgets[i].area, widgets[j].area))
                        << widgets[i].path << " " << describe(widgets[i].area) << " and "
                        << widgets[j].path << " " << describe(widgets[j].area) << " overlap";
            }
        }
    }
}

}  // namespace
}  // namespace ls
