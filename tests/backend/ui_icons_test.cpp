// Every button icon draws something, and stays inside the square it is given, so an icon never
// runs into the label beside it.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/backend/ui_icons.h"

namespace ls::gfx {
namespace {

TEST(UiIcons, EachIconFillsItsSquareAndStaysInside) {
    // The draw list's shared data as a frame sets it up: round shapes tessellated, lines smoothed.
    ImDrawListSharedData shared;
    shared.SetCircleTessellationMaxError(0.3f);
    shared.ClipRectFullscreen = {-8192, -8192, 8192, 8192};
    shared.InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill;
    {
        ImDrawList list(&shared);
        for (int i = int(UiIcon::None) + 1; i < int(UiIcon::Count); ++i) {
            SCOPED_TRACE(enum_table<UiIcon>().name_of(UiIcon(i)));
            for (float size : {12.f, 48.f}) {
                list._ResetForNewFrame();
                list.PushClipRectFullScreen();
                const ImVec2 c{100, 100};
                draw_icon(&list, UiIcon(i), c, size, IM_COL32_WHITE);
                ASSERT_GT(list.VtxBuffer.Size, 0);
                ImVec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
                for (const ImDrawVert& v : list.VtxBuffer) {
                    lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
                    hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
                }
                // Anti-aliased edges may reach a pixel past the shape (more at a sharp tip).
                float half = size * 0.5f + 2;
                EXPECT_GE(lo.x, c.x - half);
                EXPECT_GE(lo.y, c.y - half);
                EXPECT_LE(hi.x, c.x + half);
                EXPECT_LE(hi.y, c.y + half);
                EXPECT_GT(hi.x - lo.x, size * 0.4f) << "too small to read";
            }
        }
    }
}

}  // namespace
}  // namespace ls::gfx
