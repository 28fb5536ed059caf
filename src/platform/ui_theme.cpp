/*
 * Binds the theme's data names to its members, rejects values out of range and finds the theme for
 * callers. The nested tints and type scale have reflect functions of their own, for the "button"
 * and "type" fields of UiTheme. on_loaded throws LoadError at the first bad value, so a message
 * names the one field to look at. ui_theme() returns either the library's theme or one shared set
 * of defaults, so callers need no null check.
 */
#include "platform/ui_theme.h"

#include <memory>

#include "platform/reflection.h"

namespace ls {

void StateTints::reflect(FieldBuilder<StateTints>& t) {
    t.field("normal", &StateTints::normal)
        .field("hovered", &StateTints::hovered)
        .field("pressed", &StateTints::pressed)
        .field("disabled", &StateTints::disabled);
}

void TypeScale::reflect(FieldBuilder<TypeScale>& t) {
    t.field("title", &TypeScale::title)
        .field("heading", &TypeScale::heading)
        .field("body", &TypeScale::body)
        .field("caption", &TypeScale::caption);
}

void UiTheme::reflect(TypeBuilder<UiTheme>& t) {
    t.field("button", &UiTheme::button)
        .field("focus", &UiTheme::focus)
        .field("focusEdge", &UiTheme::focus_edge)
        .field("cornerRadius", &UiTheme::corner_radius)
        .field("shadow", &UiTheme::shadow)
        .field("shadowOffset", &UiTheme::shadow_offset)
        .field("shadowSoftness", &UiTheme::shadow_softness)
        .field("edge", &UiTheme::edge)
        .field("gradient", &UiTheme::gradient)
        .field("accent", &UiTheme::accent)
        .field("panel", &UiTheme::panel)
        .field("panelRaised", &UiTheme::panel_raised)
        .field("text", &UiTheme::text)
        .field("textDim", &UiTheme::text_dim)
        .field("type", &UiTheme::type)
        .field("fadeSeconds", &UiTheme::fade_seconds);
}

namespace {

/// A colour's channels in [0, max_rgb] and its alpha in [0, 1].
void check_colour(const Color& c, const std::string& field, float max_rgb = 1) {
    // Written as a negated in-range test so that NaN, which fails every comparison, is rejected
    // too. The message cuts max_rgb to an int, so limits should be whole numbers, as 1 and 2 are.
    for (float v : {c.r, c.g, c.b})
        if (!(v >= 0 && v <= max_rgb))
            throw LoadError(field + ": colour channels must lie in [0, " +
                            std::to_string(int(max_rgb)) + "]");
    if (!(c.a >= 0 && c.a <= 1)) throw LoadError(field + ": alpha must lie in [0, 1]");
}

void check_range(float v, float lo, float hi, const std::string& field, const char* unit) {
    // Both bounds are allowed values, and NaN is rejected here as well.
    if (!(v >= lo && v <= hi))
        throw LoadError(field + ": " + std::to_string(v) + " is outside [" + std::to_string(lo) +
                        ", " + std::to_string(hi) + "] " + unit);
}

}  // namespace

void UiTheme::on_loaded() {
    const std::pair<const Color*, const char*> tints[] = {{&button.normal, "button.normal"},
                                                          {&button.hovered, "button.hovered"},
                                                          {&button.pressed, "button.pressed"},
                                                          {&button.disabled, "button.disabled"}};
    // Tints multiply a button's colour, so their rgb may go up to 2: the default hovered value of
    // 1.12 passes here but would fail under the usual limit of 1. Alpha still stops at 1.
    for (auto [c, name] : tints) check_colour(*c, name, 2);
    const std::pair<const Color*, const char*> colours[] = {{&focus, "focus"},
                                                            {&focus_edge, "focusEdge"},
                                                            {&shadow, "shadow"},
                                                            {&edge, "edge"},
                                                            {&accent, "accent"},
                                                            {&panel, "panel"},
                                                            {&panel_raised, "panelRaised"},
                                                            {&text, "text"},
                                                            {&text_dim, "textDim"}};
    for (auto [c, name] : colours) check_colour(*c, name);
    check_range(corner_radius, 0, 64, "cornerRadius", "pixels");
    check_range(shadow_offset, 0, 32, "shadowOffset", "pixels");
    check_range(shadow_softness, 0, 64, "shadowSoftness", "pixels");
    check_range(gradient, 0, 1, "gradient", "");
    check_range(fade_seconds, 0.15f, 0.25f, "fadeSeconds", "seconds");
    // Keep these from largest role to smallest: the loop below compares neighbours in this order.
    const std::pair<int, const char*> sizes[] = {{type.title, "type.title"},
                                                 {type.heading, "type.heading"},
                                                 {type.body, "type.body"},
                                                 {type.caption, "type.caption"}};
    for (auto [size, name] : sizes) check_range(float(size), 8, 200, name, "pixels");
    // Starts at 1 because each size is compared with the one before it. Equal sizes fail too:
    // heading 52 under title 52 throws and names type.heading, while heading 36 passes.
    for (size_t i = 1; i < std::size(sizes); ++i)
        if (sizes[i].first >= sizes[i - 1].first)
            throw LoadError(std::string(sizes[i].second) + ": must be smaller than " +
                            sizes[i - 1].second);
}

const UiTheme& ui_theme(const AssetLibrary& assets) {
    static const UiTheme defaults;
    // The cast gives null both when no asset has this name and when the one that does is of
    // another type, so either case falls back to the defaults.
    auto* theme = dynamic_cast<const UiTheme*>(assets.find(kUiThemeName).get());
    return theme ? *theme : defaults;
}

}  // namespace ls
