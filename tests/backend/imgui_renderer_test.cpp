// The UI's own draw-data renderer: which triangles skip the atlas and blending, which are left
// out, how small runs join their neighbours and apart ones share calls without reordering
// anything that overlaps, and that a frame it draws matches the stock backend's pixel for pixel.
#include <backends/imgui_impl_opengl3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/gl.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/imgui_renderer.h"
#include "platform/backend/window.h"
#include "support/ui_window.h"

namespace ls::gfx {
namespace {

const ImVec2 kWhite{0.5f, 0.5f};
// A made-up handle. The plan tests compare texture ids but never draw with them, so it need not
// name a real texture, and no GL context is needed.
const ImTextureID kFont = reinterpret_cast<ImTextureID>(intptr_t(7));
// The size limit, in units squared, below which a run may join its neighbours. It lies between the
// areas of the two test sizes, 12.5 and 1250, so kSmall triangles can be merged and kBig ones
// cannot.
constexpr float kMerge = 100;

struct Tri {
    // Decides the texture coordinates: true gives exactly kWhite, false a point elsewhere in the
    // atlas, which makes the triangle count as a glyph.
    bool white;  // samples the atlas's white pixel
    int a0, a1, a2;
    float size;   // a right triangle this many units on a side
    float x = 0;  // its corner's place along the x axis
};
constexpr float kBig = 50, kSmall = 5;  // 1250 and 12.5 units squared

/// One command holding `tris` in `texture`, as ImGui lays a list out.
void add_command(ImDrawList& list, ImTextureID texture, const std::vector<Tri>& tris) {
    ImDrawCmd cmd;
    cmd.ClipRect = {0, 0, 1000, 1000};
    cmd.TextureId = texture;
    // The command starts where the list's indices end at present. The count is worked out after
    // the loop from the same offset, so several commands can share one list.
    cmd.IdxOffset = unsigned(list.IdxBuffer.Size);
    for (const Tri& t : tris) {
        ImVec2 uv = t.white ? kWhite : ImVec2{0.1f, 0.2f};
        auto col = [](int a) { return IM_COL32(200, 100, 50, a); };
        // Indices count from the start of the list's vertices, not from the command's own, which
        // is right as long as the command's VtxOffset stays 0.
        ImDrawIdx first = ImDrawIdx(list.VtxBuffer.Size);
        list.VtxBuffer.push_back({{t.x, 0}, uv, col(t.a0)});
        list.VtxBuffer.push_back({{t.x + t.size, 0}, uv, col(t.a1)});
        list.VtxBuffer.push_back({{t.x, t.size}, uv, col(t.a2)});
        for (int k = 0; k < 3; ++k) list.IdxBuffer.push_back(ImDrawIdx(first + k));
    }
    cmd.ElemCount = unsigned(list.IdxBuffer.Size) - cmd.IdxOffset;
    list.CmdBuffer.push_back(cmd);
}

// Owns the lists and the pointer array that the draw data refers to. The data is valid only while
// the Frame lives, and adding a list after finish() may move the array it points to, so finish()
// has to come last.
struct Frame {
    std::vector<std::unique_ptr<ImDrawList>> lists;
    std::vector<ImDrawList*> pointers;
    ImDrawData data;
    ImDrawList& add_list() {
        // No shared data is passed, which works because the tests fill the buffers by hand and
        // never call ImGui's own drawing functions on the list.
        lists.push_back(std::make_unique<ImDrawList>(nullptr));
        pointers.push_back(lists.back().get());
        return *lists.back();
    }
    const ImDrawData& finish() {
        data.Valid = true;
        data.CmdLists = pointers.data();
        data.CmdListsCount = int(pointers.size());
        // Reset before summing, so a second call does not count the vertices twice.
        data.TotalVtxCount = 0;
        for (ImDrawList* l : pointers) data.TotalVtxCount += l->VtxBuffer.Size;
        return data;
    }
};

TEST(UiDrawPlan, TrianglesGetTheCheapestShadingThatDrawsThemInTheirOrder) {
    struct Case {
        const char* what;
        std::vector<Tri> tris;
        std::vector<std::pair<UiFill, unsigned>> draws;  // kind, triangles
        std::vector<uint32_t> indices = {};              // when given: the frame's, in order
    };
    // In the case with indices, triangle n owns vertices 3n to 3n + 2. The fills at 0 and 200 are
    // drawn together, giving 0 to 2 and 6 to 8, then the glyphs, 3 to 5 and 9 to 11. The last
    // fill, at 10, overlaps the first glyph and so cannot move ahead of it. In the touching case
    // the triangles meet only at x = 50 and x = 100, yet a shared edge already counts as overlap.
    const Case cases[] = {
        {"an opaque fill, its see-through fringe and a glyph",
         {{true, 255, 255, 255, kBig}, {true, 255, 255, 0, kBig}, {false, 255, 255, 255, kBig}},
         {{UiFill::Opaque, 1}, {UiFill::Solid, 1}, {UiFill::Textured, 1}}},
        {"one corner short of opaque blends", {{true, 255, 255, 254, kBig}}, {{UiFill::Solid, 1}}},
        {"a fully transparent or empty triangle is left out",
         {{true, 0, 0, 0, kBig},
          {false, 0, 0, 0, kBig},
          {true, 255, 255, 255, 0},
          {true, 255, 255, 255, kBig}},
         {{UiFill::Opaque, 1}}},
        {"a small fill between glyphs is drawn with them",
         {{false, 255, 255, 255, kBig}, {true, 255, 255, 255, kSmall}, {false, 9, 9, 9, kBig}},
         {{UiFill::Textured, 3}}},
        {"a small fill before glyphs goes with them",
         {{true, 255, 255, 255, kSmall}, {false, 255, 255, 255, kBig}},
         {{UiFill::Textured, 2}}},
        {"a big fill after a small glyph keeps its cheap shading",
         {{false, 255, 255, 255, kSmall}, {true, 255, 255, 255, kBig}},
         {{UiFill::Textured, 1}, {UiFill::Opaque, 1}}},
        {"a small glyph between opaque fills stays apart: they cannot shade it",
         {{true, 255, 255, 255, kBig}, {false, 255, 255, 255, kSmall}, {true, 255, 255, 255, kBig}},
         {{UiFill::Opaque, 1}, {UiFill::Textured, 1}, {UiFill::Opaque, 1}}},
        {"apart, widgets' fills and glyphs go in one call each; over a glyph, a fill waits",
         {{true, 255, 255, 255, kBig},
          {false, 255, 255, 255, kBig},
          {true, 255, 255, 255, kBig, 200},
          {false, 255, 255, 255, kBig, 200},
          {true, 255, 255, 255, kBig, 10}},
         {{UiFill::Opaque, 2}, {UiFill::Textured, 2}, {UiFill::Opaque, 1}},
         {0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 10, 11, 12, 13, 14}},
        {"touching, they keep their order",
         {{true, 255, 255, 255, kBig},
          {false, 255, 255, 255, kBig, kBig},
          {true, 255, 255, 255, kBig, 2 * kBig}},
         {{UiFill::Opaque, 1}, {UiFill::Textured, 1}, {UiFill::Opaque, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f;
        add_command(f.add_list(), kFont, c.tris);
        UiDrawPlan plan;
        plan_ui_draws(f.finish(), kFont, kWhite, kMerge, plan);
        ASSERT_EQ(plan.draws.size(), c.draws.size());
        // Tracks where the next draw must begin. Each draw has to start where the one before
        // ended, and the last must end at the index count, so no index is skipped or drawn twice.
        uint32_t next = 0;
        for (size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(plan.draws[i].fill, c.draws[i].first) << "draw " << i;
            EXPECT_EQ(plan.draws[i].count, 3 * c.draws[i].second) << "draw " << i;
            EXPECT_EQ(plan.draws[i].first, next) << "draws follow each other";
            next += plan.draws[i].count;
        }
        EXPECT_EQ(next, plan.indices.size());
        // Most cases give no indices, and an empty list here means the order is not checked, not
        // that nothing is drawn.
        if (!c.indices.empty()) {
            EXPECT_EQ(plan.indices, c.indices);
        }
    }
}

TEST(UiDrawPlan, ListsAndVertexOffsetsLandOnTheFramesVerticesAndOtherTexturesAreSampled) {
    Frame f;
    ImDrawList& first = f.add_list();
    add_command(first, kFont, {{false, 255, 255, 255, kBig}});
    ImDrawList& second = f.add_list();
    add_command(second, kFont, {{true, 255, 255, 255, kBig}, {true, 255, 255, 255, kBig}});
    // add_command wrote indices 0 to 5 for the two triangles. Keeping the first three and adding
    // an offset of 3 selects the second triangle, vertices 3 to 5 of this list. The first list's 3
    // vertices come before them in the frame, which makes them 6 to 8.
    second.CmdBuffer.back().VtxOffset = 3;  // the command's indices count from its second triangle
    second.CmdBuffer.back().ElemCount = 3;
    const ImTextureID image = reinterpret_cast<ImTextureID>(intptr_t(9));
    // Uses the atlas's white coordinates on another texture, where they mean nothing special, so
    // the triangle must be sampled like any image.
    add_command(second, image, {{true, 255, 255, 255, kBig}});
    UiDrawPlan plan;
    plan_ui_draws(f.finish(), kFont, kWhite, kMerge, plan);
    ASSERT_EQ(plan.draws.size(), 3u);
    EXPECT_EQ(plan.draws[0].fill, UiFill::Textured);
    EXPECT_EQ(plan.draws[1].fill, UiFill::Opaque);
    EXPECT_EQ(plan.draws[2].fill, UiFill::Textured) << "only the atlas has the white pixel";
    EXPECT_EQ(plan.draws[2].texture, image);
    // Vertices 3 to 5 are absent, because the shortened command leaves out the second list's first
    // triangle.
    const std::vector<uint32_t> expected = {0, 1, 2, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(plan.indices, expected);
    // Half of 50 times 50, that is 1250: the area of the one triangle left in that draw.
    EXPECT_FLOAT_EQ(plan.draws[1].area, kBig * kBig / 2);
}

/// A frame of fills, see-through panels, rounded corners, lines and text, drawn by the stock
/// backend and by ours over the same background.
class UiRendererPixels : public ::testing::Test {
  protected:
    // One window serves the whole suite and is released in TearDownTestSuite. When it cannot be
    // used, open() gives a reason in skip, and SetUp then skips each test before it touches GL.
    static void SetUpTestSuite() { ui_ = test::UiWindow::open(false); }
    static void TearDownTestSuite() { ui_.reset(); }
    void SetUp() override {
        if (!ui_->skip.empty()) GTEST_SKIP() << ui_->skip;
    }

    static std::vector<unsigned char> pixels(bool ours, const ImDrawData& data) {
        glm::ivec2 size = ui_->window->drawable_size();
        glViewport(0, 0, size.x, size.y);
        // A clear respects the scissor rectangle, so one left on would keep part of the previous
        // picture and spoil the comparison.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.3f, 0.6f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (ours)
            renderer().render(data, ImGui::GetIO().Fonts->TexID);
        else
            ImGui_ImplOpenGL3_RenderDrawData(const_cast<ImDrawData*>(&data));
        // Four bytes a pixel. Rows of that size are always multiples of four, so the default pack
        // alignment adds no padding and the buffer fits exactly.
        std::vector<unsigned char> out(size_t(size.x * size.y * 4));
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    static ImguiRenderer& renderer() {
        // Built on the first call, when the window and its context already exist, and then reused,
        // so last_plan() still describes the frame that pixels() drew.
        static ImguiRenderer r;
        return r;
    }

    static inline std::unique_ptr<test::UiWindow> ui_;
};

TEST_F(UiRendererPixels, AFrameLooksAsTheStockBackendDrawsIt) {
    ui_->layer->begin_frame();
    ImDrawList* l = ImGui::GetBackgroundDrawList();
    l->AddRectFilled({10, 10}, {150, 90}, IM_COL32(40, 50, 70, 255), 8);
    l->AddRectFilled({60, 40}, {300, 200}, IM_COL32(250, 200, 30, 120), 12);
    l->AddRectFilledMultiColor({20, 120}, {120, 220}, IM_COL32(255, 0, 0, 255),
                               IM_COL32(0, 255, 0, 255), IM_COL32(0, 0, 255, 200),
                               IM_COL32(255, 255, 255, 255));
    // Covers most of the picture but is fully transparent. The renderer may drop it, and the
    // result must not change if it does.
    l->AddRectFilled({0, 0}, {320, 240}, IM_COL32(0, 0, 0, 0));
    l->AddRect({30, 30}, {280, 180}, IM_COL32(255, 255, 255, 200), 6, 0, 2);
    l->AddLine({0, 239}, {319, 0}, IM_COL32(10, 20, 200, 255), 3);
    l->AddCircleFilled({250, 60}, 30, IM_COL32(90, 200, 240, 255));
    l->AddText(ui_->layer->font(28), 28, {40, 100}, IM_COL32(255, 255, 255, 230),
               "FIRE 10 Bullets");
    // The rectangle drawn next runs from x = 100 to 300 but is cut at 160, which checks that each
    // command's own clip rectangle is honoured.
    l->PushClipRect({0, 0}, {160, 240});
    l->AddRectFilled({100, 150}, {300, 230}, IM_COL32(200, 30, 30, 255), 4);
    l->PopClipRect();
    ImGui::Render();
    const ImDrawData& data = *ImGui::GetDrawData();
    // Both pictures come from the same draw data, so any difference is due to the renderers and
    // not to the frame's contents.
    std::vector<unsigned char> stock = pixels(false, data), ours = pixels(true, data);
    ASSERT_EQ(stock.size(), ours.size());
    int differing = 0, worst = 0;
    for (size_t i = 0; i < stock.size(); ++i) {
        int d = std::abs(int(stock[i]) - int(ours[i]));
        differing += d > 0;
        worst = std::max(worst, d);
    }
    // One step in a channel is allowed for rounding, since the cheaper shading works a colour out
    // differently. The count of differing values appears only when the test fails.
    EXPECT_LE(worst, 1) << differing << " channel values differ";
    // Guards against an empty success: a renderer that sampled the atlas for everything would
    // match the stock picture too, without using the opaque path at all.
    bool shades_cheaply = false;
    for (const UiDraw& d : renderer().last_plan().draws) shades_cheaply |= d.fill == UiFill::Opaque;
    EXPECT_TRUE(shades_cheaply);
    // The next frame starts where the stock backend's would: the state is as it was.
    GLboolean blend = glIsEnabled(GL_BLEND);
    EXPECT_FALSE(blend);
}

}  // namespace
}  // namespace ls::gfx
