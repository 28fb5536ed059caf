// The painter's presentation over a small screen: a dialog that opens within the screen fades and
// grows in around its centre and settles at its full look, while what the screen opened with and
// what holds nothing to press show at once; a label's kept layout follows its text and its box;
// what an opaque panel drawn later hides is left out; a see-through panel shows its shadow.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdlib>

#include "platform/backend/gl.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/ui_painter.h"
#include "platform/backend/window.h"
#include "platform/rect_transform.h"
#include "platform/scene_object.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/ui_theme.h"
#include "platform/world.h"
#include "support/harness.h"
#include "support/ui_window.h"

namespace ls::gfx {
namespace {

constexpr const char* kScreen = R"({ "name": "t", "objects": [
  { "name": "Canvas", "components": [
      { "type": "AnchoredRect", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ],
    "children": [
      { "name": "Menu", "components": [
          { "type": "AnchoredRect", "fields": { "anchoredPosition": [0, 250], "sizeDelta": [500, 200] } },
          { "type": "Image", "fields": { "color": [0.3, 0.3, 0.3, 1] } } ],
        "children": [ { "name": "Go", "components": [
          { "type": "AnchoredRect", "fields": { "sizeDelta": [200, 60] } },
          { "type": "Image", "fields": { "color": [0.2, 0.5, 0.8, 1] } }, { "type": "Button" } ] } ] },
      { "name": "Label", "components": [
          { "type": "AnchoredRect", "fields": { "anchoredPosition": [0, -300], "sizeDelta": [300, 40] } },
          { "type": "Text", "fields": { "text": "READY", "fontSize": 20 } } ] },
      { "name": "Dialog", "active": false, "components": [
          { "type": "AnchoredRect", "fields": { "sizeDelta": [600, 400] } },
          { "type": "Image", "fields": { "color": [0.2, 0.2, 0.2, 1] } } ],
        "children": [ { "name": "Ok", "components": [
          { "type": "AnchoredRect", "fields": { "anchoredPosition": [0, -100], "sizeDelta": [200, 60] } },
          { "type": "Image", "fields": { "color": [0.2, 0.5, 0.8, 1] } }, { "type": "Button" } ] } ] },
      { "name": "Note", "active": false, "components": [
          { "type": "AnchoredRect", "fields": { "sizeDelta": [600, 400] } },
          { "type": "Image", "fields": { "color": [0.1, 0.1, 0.1, 1] } } ] } ] } ] })";

/// What one frame drew: vertices [first, end) of the frame's list.
using Drawn = test::DrawnBounds;

class Painter : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ui_ = test::UiWindow::open();
        if (ui_->window) textures_ = new SceneRenderer();
    }
    static void TearDownTestSuite() {
        delete textures_;
        ui_.reset();
    }
    void SetUp() override {
        if (!ui_->skip.empty()) GTEST_SKIP() << ui_->skip;
        h_.load(kScreen);
        h_.world().device().set_screen_size({1280, 720});
        h_.step();
    }

    /// Paints a frame `dt` seconds after the last; returns the vertices from `first` on.
    Drawn frame(float dt, int first = 0, int* count = nullptr) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {1280, 720};
        io.DeltaTime = dt;
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        painter_.paint(h_.world(), list, 1);
        Drawn d;
        for (int i = first; i < list->VtxBuffer.Size; ++i) d.add(list->VtxBuffer[i]);
        if (count) *count = list->VtxBuffer.Size;
        ImGui::EndFrame();
        return d;
    }

    static inline std::unique_ptr<test::UiWindow> ui_;
    static inline SceneRenderer* textures_ = nullptr;
    test::Harness h_;
    UiPainter painter_{*ui_->layer, *textures_};
};

TEST_F(Painter, ADialogOpeningWithinTheScreenFadesAndGrowsInThenSettles) {
    int before = 0;
    Drawn first = frame(0.016f, 0, &before);
    EXPECT_EQ(first.max_alpha, 255) << "what the screen opens with shows at once";
    h_.at("/Canvas/Dialog").set_active(true);
    Drawn opening = frame(0.016f, before);
    Drawn half = frame(float(kRevealSeconds) * 0.4f, before);
    Drawn open = frame(float(kRevealSeconds), before);
    Drawn later = frame(0.5f, before);
    EXPECT_LT(opening.max_alpha, 128);
    EXPECT_GT(half.max_alpha, opening.max_alpha);
    EXPECT_EQ(open.max_alpha, 255);
    EXPECT_LT(opening.width(), open.width() * 0.97f) << "it starts smaller";
    EXPECT_LT(half.width(), open.width());
    EXPECT_NEAR(opening.centre().x, open.centre().x, 1);
    EXPECT_NEAR(opening.centre().y, open.centre().y, 1);
    EXPECT_FLOAT_EQ(later.width(), open.width());
    EXPECT_FLOAT_EQ(later.height(), open.height());
}

TEST_F(Painter, APanelWithNothingToPressAppearsAtOnce) {
    int before = 0;
    frame(0.016f, 0, &before);
    h_.at("/Canvas/Note").set_active(true);
    Drawn note = frame(0.016f, before);
    EXPECT_EQ(note.max_alpha, 255);
}

TEST_F(Painter, ALabelIsLaidOutAgainWhenItsTextOrItsBoxChanges) {
    // The label is the second widget drawn after the menu; its vertices follow the menu's.
    int menu = 0;
    h_.at("/Canvas/Label").set_active(false);
    frame(0.016f, 0, &menu);
    h_.at("/Canvas/Label").set_active(true);
    Drawn one = frame(0.016f, menu);
    Text& text = h_.get<Text>("/Canvas/Label");
    text.text = "READY READY READY READY READY READY";
    Drawn wrapped = frame(0.016f, menu);
    EXPECT_GT(wrapped.height(), one.height() * 1.8f) << "the longer text wraps in its box";
    h_.get<AnchoredRect>("/Canvas/Label").size_delta = {1000, 40};
    Drawn wide = frame(0.016f, menu);
    EXPECT_LT(wide.height(), wrapped.height() * 0.6f) << "a wider box takes it on one line";
    EXPECT_GT(wide.width(), wrapped.width());
    text.text = "READY";
    Drawn back = frame(0.016f, menu);
    EXPECT_FLOAT_EQ(back.height(), one.height());
}

TEST_F(Painter, WhatAnOpaquePanelDrawnLaterHidesIsLeftOut) {
    // The label moves under the note (600 x 400 at the centre); its glyphs lie in its box.
    h_.get<AnchoredRect>("/Canvas/Label").anchored_position = {0, 0};
    h_.at("/Canvas/Note").set_active(true);
    auto label_area = [&] {
        ImGui::GetIO().DisplaySize = {1280, 720};
        ImGui::GetIO().DeltaTime = 0.016f;
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        painter_.paint(h_.world(), list, 1);
        float area = 0;
        auto inside = [](ImVec2 p) { return p.x >= 490 && p.x <= 790 && p.y >= 340 && p.y <= 380; };
        for (int t = 0; t + 2 < list->IdxBuffer.Size; t += 3) {
            ImVec2 a = list->VtxBuffer[list->IdxBuffer[t]].pos;
            ImVec2 b = list->VtxBuffer[list->IdxBuffer[t + 1]].pos;
            ImVec2 c = list->VtxBuffer[list->IdxBuffer[t + 2]].pos;
            if (inside(a) && inside(b) && inside(c))
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        }
        ImGui::EndFrame();
        return area;
    };
    EXPECT_EQ(label_area(), 0) << "under the opaque note";
    h_.get<Image>("/Canvas/Note").color.a = 0.5f;
    EXPECT_GT(label_area(), 0) << "a see-through note shows it";
    h_.get<Image>("/Canvas/Note").color.a = 1;
    h_.at("/Canvas/Note").set_active(false);
    EXPECT_GT(label_area(), 0);
}

TEST_F(Painter, ASeeThroughPanelShowsItsShadowThroughItAndBelowIt) {
    // A black see-through panel, 200 x 100 at the middle of a 320 x 240 screen, over light grey.
    h_.load(R"({ "name": "t", "objects": [ { "name": "Panel", "components": [
        { "type": "AnchoredRect", "fields": { "sizeDelta": [200, 100] } },
        { "type": "Image", "fields": { "color": [0, 0, 0, 0.78] } } ] } ] })");
    h_.world().device().set_screen_size({320, 240});
    h_.step();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {320, 240};
    io.DisplayFramebufferScale = {1, 1};
    io.DeltaTime = 0.016f;
    glViewport(0, 0, 320, 240);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.8f, 0.8f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui::NewFrame();
    painter_.paint(h_.world(), ImGui::GetBackgroundDrawList(), 1);
    ui_->layer->end_frame();
    auto grey_at = [](int x, int y) {  // y from the top
        unsigned char p[4];
        glReadPixels(x, 239 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return int(p[1]);
    };
    // Each of the shadow's three layers darkens by a quarter of the shadow's opacity, seen
    // through the panel in its middle; just below the panel all three lie over each other.
    const UiTheme& theme = ui_theme(h_.world().assets());
    const float layer = theme.shadow.a * 0.78f / 4;
    const float shadowed = 0.8f * std::pow(1 - layer, 3.f);
    EXPECT_NEAR(grey_at(160, 120), shadowed * 0.22f * 255, 2) << "the panel's middle";
    EXPECT_NEAR(grey_at(160, 172), shadowed * 255, 2) << "just below the panel";
    EXPECT_NEAR(grey_at(160, 20), 0.8f * 255, 1) << "far from it";
}

}  // namespace
}  // namespace ls::gfx
