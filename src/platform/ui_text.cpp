/*
 * Gives a label its glyph height and the string the player reads. When on_create runs, it resolves
 * the style role to a size from the world's theme; setting style afterwards does not by itself
 * change font_size. shown() translates on demand and caches the result in mutable members, so even
 * a const call may write to them.
 */
#include "platform/ui_text.h"

#include "platform/reflection.h"
#include "platform/translation.h"
#include "platform/ui_theme.h"
#include "platform/world.h"

namespace ls {

template <>
const EnumTable<TextAlignment>& enum_table<TextAlignment>() {
    static const EnumTable<TextAlignment> t{{{"UpperLeft", TextAlignment::UpperLeft},
                                             {"UpperCenter", TextAlignment::UpperCenter},
                                             {"UpperRight", TextAlignment::UpperRight},
                                             {"MiddleLeft", TextAlignment::MiddleLeft},
                                             {"MiddleCenter", TextAlignment::MiddleCenter},
                                             {"MiddleRight", TextAlignment::MiddleRight},
                                             {"LowerLeft", TextAlignment::LowerLeft},
                                             {"LowerCenter", TextAlignment::LowerCenter},
                                             {"LowerRight", TextAlignment::LowerRight}}};
    return t;
}

template <>
const EnumTable<TextStyle>& enum_table<TextStyle>() {
    static const EnumTable<TextStyle> t{{{"Custom", TextStyle::Custom},
                                         {"Title", TextStyle::Title},
                                         {"Heading", TextStyle::Heading},
                                         {"Body", TextStyle::Body},
                                         {"Caption", TextStyle::Caption}}};
    return t;
}

void Text::on_create() {
    // Custom returns before the theme lookup, so the label's own fontSize stands. Any other role
    // overwrites it: Heading gives 36 under the built-in theme.
    if (style == TextStyle::Custom) return;
    const TypeScale& type = ui_theme(world().assets()).type;
    font_size = style == TextStyle::Title     ? type.title
                : style == TextStyle::Heading ? type.heading
                : style == TextStyle::Body    ? type.body
                                              : type.caption;
}

// With no translation active the reference is to text itself, otherwise to the cache, which a
// later call may rewrite; copy the string to keep it.
const std::string& Text::shown() const {
    if (!translating()) return text;
    // The generation catches a change of translation while text stays the same; shown_of_ catches
    // a new text under the same translation.
    if (shown_generation_ != translation_generation() || shown_of_ != text) {
        shown_ = typing.empty() ? translate_text(text) : translate_typing(text, typing);
        shown_of_ = text;
        shown_generation_ = translation_generation();
    }
    return shown_;
}

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::font_size)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("style", &Text::style)
        .field("shadow", &Text::shadow)
        .field("raycastTarget", &Text::raycast_target);
}

}  // namespace ls
