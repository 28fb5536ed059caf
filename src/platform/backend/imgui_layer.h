// Dear ImGui on the window: its SDL2 and OpenGL3 backends, and the fonts the UI draws with
// (fontconfig's sans-serif family, rasterised by FreeType at a few sizes).
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

#include "platform/backend/font_finder.h"
#include "platform/backend/imgui_renderer.h"

struct ImFont;

namespace ls::gfx {

class Window;

/// The window's ImGui context, its backends and its fonts.
class ImguiLayer {
  public:
    /// Creates the ImGui context for `window` (its GL context must be current). One at a time:
    /// ImGui's SDL and GL backends keep process-wide state. Throws FontError when no font has
    /// the letters the UI needs.
    explicit ImguiLayer(Window& window);
    ~ImguiLayer();
    ImguiLayer(const ImguiLayer&) = delete;
    ImguiLayer& operator=(const ImguiLayer&) = delete;

    /// Gives ImGui the event; returns whether ImGui wants it for itself (a panel has focus).
    bool handle(const SDL_Event& e);
    /// Starts a frame of ImGui drawing (after the 3D view).
    void begin_frame();
    /// Draws everything queued since begin_frame into the bound framebuffer.
    void end_frame();

    /// The baked font nearest above `pixel_size` (bold if asked and available).
    ImFont* font(float pixel_size, bool bold = false) const;
    /// The files the fonts came from.
    const UiFonts& font_files() const { return font_files_; }
    /// How the last frame was drawn: its calls and the pixels each covers.
    const UiDrawPlan& last_plan() const { return renderer_->last_plan(); }

  private:
    static constexpr std::array<float, 4> kSizes = {16, 28, 48, 80};
    std::array<ImFont*, kSizes.size()> regular_{};
    std::array<ImFont*, kSizes.size()> bold_{};
    UiFonts font_files_;
    std::unique_ptr<ImguiRenderer> renderer_;
    bool want_mouse_ = false, want_keyboard_ = false;
};

}  // namespace ls::gfx
