// The player's own settings of the desktop client (aim, keys, display, UI scale, crosshair,
// captions), saved in the PrefsStore beside the game's switches under "Player." keys.
#pragma once

#include <optional>
#include <string>

#include "platform/backend/input_mapper.h"
#include "platform/backend/render_frame.h"
#include "platform/color.h"

namespace ls {

class PrefsStore;

/// How the crosshair is drawn inside the scope.
enum class CrosshairShape { Cross = 0, Dot = 1, Circle = 2, MilDot = 3, Count };
const char* crosshair_shape_name(CrosshairShape s);

struct PlayerSettings {
    gfx::AimSettings aim;  // sensitivity, scoped sensitivity, invert Y
    gfx::KeyBindings keys = gfx::KeyBindings::defaults();
    bool fullscreen = false;
    bool vsync = true;
    /// Frames per second at most; 0: the game's target frame rate. [0 or 20-500]
    int frame_cap = 0;
    /// Multiplies the size of the game's UI (high-density screens). [0.5-3]
    float ui_scale = 1;
    bool pause_on_focus_loss = true;
    /// The crosshair's colour while the aim is on nothing that can be shot (the game's red
    /// on a target is kept, and a target also changes the crosshair's shape).
    Color crosshair_color = Color::white();
    CrosshairShape crosshair_shape = CrosshairShape::MilDot;
    /// Shows a caption for the sound cues that matter.
    bool captions = true;
    /// The language of the texts (client/language.h: 0 the system's, 1 English, 2 Deutsch,
    /// 3 Español); kept as saved, so a value this version does not know survives a save.
    int language = 0;
    /// The picture's cost: low (no shadow map, no anti-aliasing), medium (no anti-aliasing), high.
    /// Unset until the client's first start measures the machine and picks one.
    std::optional<gfx::GraphicsTier> graphics;

    /// Reads the saved settings; absent or out-of-range values keep their defaults.
    static PlayerSettings load(const PrefsStore& prefs);
    /// Writes every setting (one transaction per key, like every other saved key).
    void save(PrefsStore& prefs) const;
};

/// The saved graphics tier alone (none when absent or out of range).
std::optional<gfx::GraphicsTier> read_graphics(const PrefsStore& prefs);

/// The saved-key names ("Player.AimSensitivity"...), for tests and tools.
namespace player_keys {
inline constexpr const char* kAimSensitivity = "Player.AimSensitivity";
inline constexpr const char* kScopedSensitivity = "Player.ScopedSensitivity";
inline constexpr const char* kInvertY = "Player.InvertY";
inline constexpr const char* kFullscreen = "Player.Fullscreen";
inline constexpr const char* kVsync = "Player.Vsync";
inline constexpr const char* kFrameCap = "Player.FrameCap";
inline constexpr const char* kUiScale = "Player.UiScale";
inline constexpr const char* kPauseOnFocusLoss = "Player.PauseOnFocusLoss";
inline constexpr const char* kCrosshairColor = "Player.CrosshairColor";
inline constexpr const char* kCrosshairShape = "Player.CrosshairShape";
inline constexpr const char* kCaptions = "Player.Captions";
inline constexpr const char* kLanguage = "Player.Language";
/// 0 low, 1 medium, 2 high.
inline constexpr const char* kGraphics = "Player.Graphics";
/// "Player.Key." + the action's name; the value is an SDL scancode (0: unbound).
std::string key_binding(gfx::Action a);
}  // namespace player_keys

}  // namespace ls
