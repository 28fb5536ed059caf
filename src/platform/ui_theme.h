// UiTheme: the look every screen shares, from data/assets/theme.json: the tints a button takes
// in each state, the focus frame, panel depth (corner radius, drop shadow, edge, gradient), the
// type scale and the fade between screens.
//   { "type": "UiTheme", "name": "ui_theme", "fields": { "cornerRadius": 10,
//     "button": { "hovered": [1.12, 1.12, 1.12, 1], ... }, "type": { "title": 64, ... } } }
#pragma once

#include <string>

#include "platform/asset.h"
#include "platform/color.h"

namespace ls {

template <class T>
struct FieldBuilder;
template <class T>
struct TypeBuilder;
class AssetLibrary;

/// Multiplied into a button's own colour in each state (rgb may exceed 1 to brighten).
struct StateTints {
    Color normal = {1, 1, 1, 1};
    Color hovered = {1.12f, 1.12f, 1.12f, 1};
    Color pressed = {0.78f, 0.78f, 0.78f, 1};
    Color disabled = {0.55f, 0.55f, 0.58f, 0.55f};
    static void reflect(FieldBuilder<StateTints>& t);
};

/// Glyph heights of the four text roles, largest first. [pixels]
struct TypeScale {
    int title = 52, heading = 36, body = 28, caption = 20;
    static void reflect(FieldBuilder<TypeScale>& t);
};

class UiTheme : public Asset {
  public:
    StateTints button;
    /// The keyboard and controller focus frame (outer dark edge, inner bright line).
    Color focus = {1, 0.84f, 0.25f, 1};
    Color focus_edge = {0, 0, 0, 0.78f};
    /// Rounding of panels and buttons; never more than a third of the shorter side. [pixels]
    float corner_radius = 10;
    /// Drop shadow below panels and buttons: its colour, offset down and its soft spread. [pixels]
    Color shadow = {0, 0, 0, 0.45f};
    float shadow_offset = 4;
    float shadow_softness = 10;
    /// Thin border around panels and buttons, and how much lighter a surface's top is. [0, 1]
    Color edge = {1, 1, 1, 0.14f};
    float gradient = 0.12f;
    /// Accent for the logo's reticle, the loading bar and the settings panel's active parts.
    Color accent = {0.95f, 0.72f, 0.22f, 1};
    /// Surfaces of the settings panel and the text drawn on them.
    Color panel = {0.12f, 0.14f, 0.19f, 0.98f};
    Color panel_raised = {0.19f, 0.22f, 0.29f, 1};
    Color text = {0.94f, 0.95f, 0.97f, 1};
    Color text_dim = {0.62f, 0.66f, 0.72f, 1};
    TypeScale type;
    /// The fade in of a new screen, in real time. [seconds, 0.15 - 0.25]
    float fade_seconds = 0.2f;

    /// Checks every value's range; throws LoadError naming the field.
    void on_loaded() override;
    static void reflect(TypeBuilder<UiTheme>& t);
};

/// The asset name the game looks its theme up by.
inline constexpr const char* kUiThemeName = "ui_theme";
/// The theme in `assets`, or the built-in defaults when the data has none.
const UiTheme& ui_theme(const AssetLibrary& assets);

}  // namespace ls
