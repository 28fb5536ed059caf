// The player-settings panel opens as the screens' dialogs do: it fades and grows in about its
// centre over the reveal, while the place it takes clicks in is its full one from the first frame.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>

#include "client/settings_panel.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/ui_painter.h"
#include "platform/backend/window.h"
#include "platform/ui_theme.h"
#include "support/harness.h"
#include "support/ui_window.h"

namespace ls {
namespace {

/// What one frame drew of the panel's window, and where the window stands for the pointer.
struct Drawn : test::DrawnBounds {
    ImRect clicks;
};

class SettingsPanelReveal : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ui_ = test::UiWindow::open(); }
    static void TearDownTestSuite() { ui_.reset(); }
    void SetUp() override {
        if (!ui_->skip.empty()) GTEST_SKIP() << ui_->skip;
    }

    /// Draws the panel `dt` seconds after the last frame.
    Drawn frame(float dt) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {1280, 720};
        io.DeltaTime = dt;
        ImGui::NewFrame();
        panel_.draw(settings_, *ui_->window, *ui_->layer, ui_theme(h_.world().assets()));
        Drawn d;
        if (ImGuiWindow* w = ImGui::FindWindowByName("###PlayerSettings")) {
            d.clicks = w->Rect();
            for (const ImDrawVert& v : w->DrawList->VtxBuffer) d.add(v);
        }
        ImGui::EndFrame();
        return d;
    }

    static inline std::unique_ptr<test::UiWindow> ui_;
    test::Harness h_{test::Harness::shipped_data()};
    PlayerSettings settings_;
    SettingsPanel panel_;
};

TEST_F(SettingsPanelReveal, ItFadesAndGrowsInAboutItsCentreWhileItsClickAreaStaysWhole) {
    panel_.open = true;
    Drawn opening = frame(0.016f);
    Drawn half = frame(float(gfx::kRevealSeconds) * 0.4f);
    Drawn open = frame(float(gfx::kRevealSeconds));
    Drawn later = frame(0.5f);
    EXPECT_LT(opening.max_alpha, 128);
    EXPECT_GT(half.max_alpha, opening.max_alpha);
    EXPECT_EQ(open.max_alpha, later.max_alpha);
    EXPECT_LT(opening.width(), open.width() * 0.97f) << "it starts smaller";
    EXPECT_LT(half.width(), open.width());
    EXPECT_NEAR(opening.centre().x, open.centre().x, 1);
    EXPECT_NEAR(opening.centre().y, open.centre().y, 1);
    EXPECT_FLOAT_EQ(later.width(), open.width());
    for (const Drawn* d : {&opening, &half, &later}) {
        EXPECT_FLOAT_EQ(d->clicks.Min.x, open.clicks.Min.x);
        EXPECT_FLOAT_EQ(d->clicks.Min.y, open.clicks.Min.y);
        EXPECT_FLOAT_EQ(d->clicks.Max.x, open.clicks.Max.x);
        EXPECT_FLOAT_EQ(d->clicks.Max.y, open.clicks.Max.y);
    }

    // Closed and opened again, it is revealed again.
    panel_.open = false;
    frame(0.016f);
    panel_.open = true;
    EXPECT_LT(frame(0.016f).max_alpha, 128);
}

}  // namespace
}  // namespace ls
