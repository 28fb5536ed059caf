// A small window with the UI library on it, opened once per suite by the tests that draw the UI.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/imgui_layer.h"
#include "platform/backend/window.h"

namespace ls::test {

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
