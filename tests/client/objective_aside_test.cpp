// The objective card while the player looks through the scope: it steps out of the eyepiece
// (beside it where the black band holds its text, faded out where it does not) and comes back
// where it stood once the scope is lowered.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "client/layout_fit.h"
#include "client/objective_aside.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/ui_painter.h"
#include "platform/rect_transform.h"
#include "platform/ui_text.h"
#include "support/harness.h"
#include "support/ui_window.h"

namespace ls {
namespace {

// The mission's card as the gameplay scene lays it out, with the FIRE column at the right.
constexpr const char* kScreen = R"({ "name": "t", "objects": [
  { "name": "Canvas", "components": [
      { "type": "AnchoredRect", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ],
    "children": [
      { "name": "Objective", "components": [
          { "type": "AnchoredRect", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
          { "type": "ObjectiveCard", "fields": { "card": "/Canvas/Objective/Card",
              "cardText": "/Canvas/Objective/Card/Text#Text" } } ],
        "children": [ { "name": "Card", "components": [
            { "type": "AnchoredRect", "fields": { "anchoredPosition": [0, 130], "sizeDelta": [800, 150] } },
            { "type": "Image", "fields": { "color": [0.05, 0.07, 0.1, 0.78], "raycastTarget": false } } ],
          "children": [
            { "name": "Caption", "components": [
                { "type": "AnchoredRect", "fields": { "anchoredPosition": [0, 52], "sizeDelta": [760, 30] } },
                { "type": "Text", "fields": { "text": "OBJECTIVE", "style": "Caption", "alignment": "MiddleCenter" } } ] },
            { "name": "Text", "components": [
                { "type": "AnchoredRect", "fields": { "anchoredPosition": [0, -14], "sizeDelta": [760, 100] } },
                { "type": "Text", "fields": { "text": "", "style": "Body", "alignment": "MiddleCenter" } } ] } ] } ] },
      { "name": "Fire", "components": [
          { "type": "AnchoredRect", "fields": { "anchorMin": [1, 0], "anchorMax": [1, 0],
              "pivot": [1, 0], "anchoredPosition": [-60, 60], "sizeDelta": [200, 130] } } ] } ] } ] })";

/// What the card drew: all of it, and its glyphs alone (at full opacity). [window pixels]
struct CardDrawn {
    test::DrawnBounds all, glyphs;
};

class ObjectiveAsideTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ui_ = test::UiWindow::open();
        if (ui_->window) textures_ = std::make_unique<gfx::SceneRenderer>();
    }
    static void TearDownTestSuite() {
        textures_.reset();
        ui_.reset();
    }
    void SetUp() override {
        if (!ui_->skip.empty()) GTEST_SKIP() << ui_->skip;
        h_.load(kScreen);
    }

    /// Lays the screen out for a `window` of pixels; returns the UI scale.
    float open_window(glm::vec2 window) {
        float scale = ui_scale_for(window, 1);
        h_.world().device().set_screen_size(window / scale);
        h_.step();
        return scale;
    }
    CardDrawn paint(glm::vec2 window, float scale, const gfx::UiMove& move) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {window.x, window.y};
        io.DeltaTime = 0.016f;
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        painter_.paint(h_.world(), list, scale, nullptr, move);
        CardDrawn d;
        const ImVec2 white = io.Fonts->TexUvWhitePixel;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if (((v.col >> IM_COL32_A_SHIFT) & 0xFF) == 0) continue;
            d.all.add(v);
            // Glyphs sample the atlas at full opacity (the faint edge samples it too).
            bool atlas = v.uv.x != white.x || v.uv.y != white.y;
            if (atlas && ((v.col >> IM_COL32_A_SHIFT) & 0xFF) > 128) d.glyphs.add(v);
        }
        ImGui::EndFrame();
        return d;
    }

    static inline std::unique_ptr<test::UiWindow> ui_;
    static inline std::unique_ptr<gfx::SceneRenderer> textures_;
    test::Harness h_{test::Harness::shipped_data()};
    gfx::UiPainter painter_{*ui_->layer, *textures_};
};

/// How far the rectangle [lo, hi] keeps from the circle's rim: negative where it overlaps.
float clearance(const test::DrawnBounds& b, ImVec2 centre, float radius) {
    float dx = std::max({b.lo.x - centre.x, centre.x - b.hi.x, 0.f});
    float dy = std::max({b.lo.y - centre.y, centre.y - b.hi.y, 0.f});
    return std::sqrt(dx * dx + dy * dy) - radius;
}

TEST_F(ObjectiveAsideTest, ScopedTheCardStandsClearOfTheEyepieceAndComesBackAfter) {
    const std::string short_text = "Final mission: ten hostiles among civilians, ten bullets.";
    const std::string long_text =
        "Letzte Mission: zehn Feinde unter Zivilisten, zehn Kugeln, zwei Minuten. Keine Fehler "
        "erlaubt, kein zweiter Versuch, keine Ausreden.";
    struct Case {
        glm::vec2 window;
        const std::string* text;
        bool fire;    // the FIRE column shows (and narrows the eyepiece)
        bool beside;  // the band beside the eyepiece holds the card, else it fades out
    } cases[] = {
        {{1280, 720}, &short_text, true, true},  {{1280, 720}, &long_text, true, true},
        {{800, 600}, &long_text, true, true},    {{1920, 1080}, &short_text, true, true},
        {{2560, 1080}, &long_text, true, true},  {{1280, 720}, &long_text, false, true},
        {{720, 720}, &short_text, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.window.x << "x" << c.window.y << " fire " << c.fire << " " << *c.text);
        h_.get<Text>("/Canvas/Objective/Card/Text").text = *c.text;
        const float scale = open_window(c.window);
        const glm::vec2 screen = h_.world().device().screen_size();
        std::optional<float> fire_left;
        if (c.fire) fire_left = h_.get<AnchoredRect>("/Canvas/Fire").rect().x;
        const float radius = eyepiece_radius_for(c.window, scale, fire_left);
        const ImVec2 centre{c.window.x * 0.5f, c.window.y * 0.5f};
        ObjectiveAside aside;
        auto frame = [&](float dt, bool scoped, gfx::UiMove* shown = nullptr) {
            aside.update(dt, scoped);
            gfx::UiMove move =
                aside.move(h_.world(), *ui_->layer, screen, screen * 0.5f, radius / scale);
            if (shown) *shown = move;
            return paint(c.window, scale, move);
        };

        const CardDrawn home = frame(0, false);
        ASSERT_LT(clearance(home.all, centre, radius), 0) << "unscoped it stands over the view";
        const CardDrawn leaving = frame(ObjectiveAside::kSeconds * 0.25f, true);
        EXPECT_LT(leaving.all.max_alpha, home.all.max_alpha) << "it fades where it stands first";
        EXPECT_FLOAT_EQ(leaving.all.lo.x, home.all.lo.x);

        gfx::UiMove move;
        const CardDrawn scoped = frame(ObjectiveAside::kSeconds, true, &move);
        if (c.beside) {
            ASSERT_GT(scoped.all.max_alpha, 200);
            EXPECT_GT(clearance(scoped.all, centre, radius), 0) << "clear of the eyepiece";
            EXPECT_GE(scoped.all.lo.x, 0);
            EXPECT_GE(scoped.all.lo.y, 0);
            EXPECT_LE(scoped.all.hi.y, c.window.y);
            // The whole message in the narrower card: its glyphs inside the panel, on more lines.
            const float top = (screen.y - move.to.y - move.to.height) * scale;
            const float bottom = (screen.y - move.to.y) * scale;
            EXPECT_GE(scoped.glyphs.lo.y, top);
            EXPECT_LE(scoped.glyphs.hi.y, bottom);
            EXPECT_GE(scoped.glyphs.lo.x, move.to.x * scale);
            EXPECT_LE(scoped.glyphs.hi.x, (move.to.x + move.to.width) * scale);
            EXPECT_GT(scoped.glyphs.height(), home.glyphs.height());
        } else {
            EXPECT_EQ(scoped.all.max_alpha, 0) << "no room beside the eyepiece: faded out";
        }

        const CardDrawn back = frame(ObjectiveAside::kSeconds, false);
        EXPECT_EQ(back.all.max_alpha, home.all.max_alpha);
        EXPECT_FLOAT_EQ(back.all.lo.x, home.all.lo.x);
        EXPECT_FLOAT_EQ(back.all.hi.y, home.all.hi.y);
    }
}

}  // namespace
}  // namespace ls
