// The player-settings panel (F10): aim, keys, display, UI scale, crosshair and captions, styled
// from the UI theme like the game's own screens, and fading and growing in as their dialogs do
// (drawn only: where it takes clicks is where it stands from its first frame).
#pragma once

#include <SDL.h>

#include <optional>

#include "client/player_settings.h"

namespace ls {

class UiTheme;

namespace gfx {
class Window;
class ImguiLayer;
}  // namespace gfx

class SettingsPanel {
  public:
    bool open = false;

    /// While a key is being rebound, takes the next key press for it; returns true when the
    /// event was used (the settings then changed or the rebinding was cancelled).
    bool capture(const SDL_Event& e, PlayerSettings& settings);
    /// Draws the panel when open, in the game's theme over a dimmed screen; returns true when a
    /// setting changed.
    bool draw(PlayerSettings& settings, gfx::Window& window, const gfx::ImguiLayer& fonts,
              const UiTheme& theme);
    /// The action waiting for its new key, if any.
    std::optional<gfx::Action> rebinding() const { return waiting_; }

  private:
    std::optional<gfx::Action> waiting_;
    /// When the panel last opened, on ImGui's clock; none while it is closed. [seconds]
    std::optional<double> opened_at_;
};

}  // namespace ls
