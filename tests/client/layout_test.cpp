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

std::vector<Pressable> pressables(World& w) {
    std::vector<Pressable> out;
    for (const UiElement& e : ui_system()->draw_list()) {
        const Selectable* s = e.rect->object().get_component<Selectable>();
        if (!s || !s->is_interactable() || !e.hit_target) continue;
        out.push_back({path_of(e.rect->object()), e.area});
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
    for (int scene = 0; scene < 6; ++scene) {
        for (const Size& size : sizes) {
            glm::vec2 ui = size.window / ui_scale_for(size.window, size.scale);
            SCOPED_TRACE(fmt::format("scene {} at {}x{}, UI scale {} ({:.0f}x{:.0f} UI px)", scene,
                                     size.window.x, size.window.y, size.scale, ui.x, ui.y));
            test::Harness h{test::Harness::shipped_data()};
            // A returning player, so each scene shows its own screen and no first-run panel.
            for (const char* key : {"Demo", "Privacy", "Consent", "ConsentSet", "FirstTime"})
                h.world().prefs().set_int(key, 1);
            h.world().device().set_screen_size(ui);
            h.load_scene(scene);
            h.step(3);
            ASSERT_EQ(h.world().scene_index(), scene) << "the scene moved on before the check";
            std::vector<Pressable> widgets = pressables(h.world());
            if (scene != 0)
                EXPECT_FALSE(widgets.empty()) << "the splash alone has nothing to press";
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
