/*
 * Moves the player's settings between PlayerSettings and a PrefsStore. load starts from a
 * default-constructed object and replaces a field only when its key is present and passes whatever
 * check is made here, so a missing or rejected value leaves the default. save writes the fields
 * back under the same keys.
 */
#include "client/player_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs_store.h"
#include "platform/translation.h"

namespace ls {

const char* crosshair_shape_name(CrosshairShape s) {
    switch (s) {
        case CrosshairShape::Cross:
            return N_("Cross");
        case CrosshairShape::Dot:
            return N_("Dot");
        case CrosshairShape::Circle:
            return N_("Circle");
        case CrosshairShape::MilDot:
            return N_("Mil-dot");
        default:
            return "?";
    }
}

// The action's name is part of the stored key, so a changed name would no longer find the binding
// saved under the old one.
std::string player_keys::key_binding(gfx::Action a) {
    return std::string("Player.Key.") + gfx::action_name(a);
}

namespace {

void read_float(const PrefsStore& p, const char* key, float& out, float lo, float hi) {
    // The bounds are inclusive, and a value outside them is dropped, not clamped: 2.5 against a
    // limit of 2 leaves `out` as it was.
    if (auto v = p.get_float(key); v && std::isfinite(*v) && *v >= lo && *v <= hi) out = *v;
}

void read_bool(const PrefsStore& p, const char* key, bool& out) {
    if (p.has_key(key)) out = p.get_int(key) != 0;
}

// Lays the colour out as 0xRRGGBB and drops alpha, which unpack sets to 1. The clamp keeps each
// channel within its 8 bits, as 1.2 would give 306 and spill into its neighbour. 0.5 is stored as
// 128 and reads back as about 0.502.
int pack(const Color& c) {
    auto ch = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

Color unpack(int v) {
    return {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f,
            1};
}

}  // namespace

std::optional<gfx::GraphicsTier> read_graphics(const PrefsStore& p) {
    if (!p.has_key(player_keys::kGraphics)) return std::nullopt;
    int tier = p.get_int(player_keys::kGraphics);
    if (tier < 0 || tier > int(gfx::GraphicsTier::High)) return std::nullopt;
    return gfx::GraphicsTier(tier);
}

PlayerSettings PlayerSettings::load(const PrefsStore& p) {
    using namespace player_keys;
    PlayerSettings s;
    read_float(p, kAimSensitivity, s.aim.sensitivity, 0.005f, 2.0f);
    read_float(p, kScopedSensitivity, s.aim.scoped_sensitivity, 0.005f, 2.0f);
    read_bool(p, kInvertY, s.aim.invert_y);
    read_bool(p, kFullscreen, s.fullscreen);
    read_bool(p, kVsync, s.vsync);
    if (p.has_key(kFrameCap)) {
        int cap = p.get_int(kFrameCap);
        // 0 is let through beside the 20 to 500 range; 15 or 501 leaves the default.
        if (cap == 0 || (cap >= 20 && cap <= 500)) s.frame_cap = cap;
    }
    read_float(p, kUiScale, s.ui_scale, 0.5f, 3.0f);
    read_bool(p, kPauseOnFocusLoss, s.pause_on_focus_loss);
    if (p.has_key(kCrosshairColor)) s.crosshair_color = unpack(p.get_int(kCrosshairColor));
    if (p.has_key(kCrosshairShape)) {
        int shape = p.get_int(kCrosshairShape);
        if (shape >= 0 && shape < int(CrosshairShape::Count))
            s.crosshair_shape = CrosshairShape(shape);
    }
    read_bool(p, kCaptions, s.captions);
    // Taken without a range check, because apply_language turns a number that names no language
    // into English.
    if (p.has_key(kLanguage)) s.language = p.get_int(kLanguage);
    s.graphics = read_graphics(p);
    for (int i = 0; i < int(gfx::Action::Count); ++i) {
        std::string key = key_binding(gfx::Action(i));
        if (!p.has_key(key)) continue;
        int code = p.get_int(key);
        // The range is checked before the cast, so a stored number that is no scancode leaves the
        // action's default key.
        if (code >= 0 && code < SDL_NUM_SCANCODES) s.keys.bind(gfx::Action(i), SDL_Scancode(code));
    }
    return s;
}

void PlayerSettings::save(PrefsStore& p) const {
    using namespace player_keys;
    p.set_float(kAimSensitivity, aim.sensitivity);
    p.set_float(kScopedSensitivity, aim.scoped_sensitivity);
    p.set_int(kInvertY, aim.invert_y ? 1 : 0);
    p.set_int(kFullscreen, fullscreen ? 1 : 0);
    p.set_int(kVsync, vsync ? 1 : 0);
    p.set_int(kFrameCap, frame_cap);
    p.set_float(kUiScale, ui_scale);
    p.set_int(kPauseOnFocusLoss, pause_on_focus_loss ? 1 : 0);
    p.set_int(kCrosshairColor, pack(crosshair_color));
    p.set_int(kCrosshairShape, int(crosshair_shape));
    p.set_int(kCaptions, captions ? 1 : 0);
    p.set_int(kLanguage, language);
    // With no tier chosen the key is left alone, so saving does not turn "no choice" into a stored
    // tier.
    if (graphics) p.set_int(kGraphics, int(*graphics));
    for (int i = 0; i < int(gfx::Action::Count); ++i)
        p.set_int(key_binding(gfx::Action(i)), int(keys.key(gfx::Action(i))));
}

}  // namespace ls
