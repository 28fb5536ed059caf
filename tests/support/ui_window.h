// A small window with the UI library on it, opened once per suite by the tests that draw the UI.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/imgui_layer.h"
#include "platform/backend/window.h"

namespace ls::test {

/// The bounds and the most opaque alpha of the vertices a frame drew.
struct DrawnBounds {
    ImVec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    int max_alpha = 0;
    void add(const ImDrawVert& v) {
        lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
        hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
        max_alpha = std::max(max_alpha, int((v.col >> IM_COL32_A_SHIFT) & 0xFF));
    }
    float width() const { return hi.x - lo.x; }
    float height() const { return hi.y - lo.y; }
    ImVec2 centre() const { return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f}; }
};

struct UiWindow {
    std::string skip;  // why there is no window, when there is none
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<gfx::ImguiLayer> layer;  // declared after the window: it goes first

    /// Without a display SDL's offscreen driver gives the context. `bake_fonts` draws one empty
    /// frame, the one that makes the fonts.
    static std::unique_ptr<UiWindow> open(bool bake_fonts = true) {
        auto ui = std::make_unique<UiWindow>();
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (auto why = gfx::start_video()) {
            ui->skip = *why;
            return ui;
        }
        gfx::WindowConfig wc;
        wc.width = 320;
        wc.height = 240;
        ui->window = std::make_unique<gfx::Window>(wc);
        ui->layer = std::make_unique<gfx::ImguiLayer>(*ui->window);
        if (bake_fonts) {
            ui->layer->begin_frame();
            ui->layer->end_frame();
        }
        return ui;
    }
};

}  // namespace ls::test
