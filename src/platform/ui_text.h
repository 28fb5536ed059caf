// Text: a label drawn inside its object's AnchoredRect.
//   { "type": "Text", "fields": { "text": "Level 1", "fontSize": 32, "color": [1, 1, 1, 1],
//     "alignment": "MiddleCenter", "style": "Heading" } }
#pragma once

#include <string>

#include "platform/enum_table.h"
#include "platform/ui_graphic.h"

namespace ls {

template <class T>
struct TypeBuilder;

/// Where the text sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
const EnumTable<TextAlignment>& enum_table<TextAlignment>();

/// A role in the theme's type scale; Custom keeps the text's own fontSize.
enum class TextStyle { Custom, Title, Heading, Body, Caption };

template <>
const EnumTable<TextStyle>& enum_table<TextStyle>();

class Text : public Graphic {
  public:
    /// The shown text (the scenario's expect-text reads this field).
    std::string text;
    /// Glyph height. [pixels, > 0]
    int font_size = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    /// Not Custom: the glyph height is the theme's for that role (it replaces fontSize).
    TextStyle style = TextStyle::Custom;
    /// A dark copy drawn just below and right, so text stays legible over a bright 3D view.
    bool shadow = false;
    /// The whole message while a typewriter writes it into `text` letter by letter, so the
    /// display types the same share of its translation (not part of the scene data).
    std::string typing;

    /// `text` as the player reads it, in the installed translation (platform/translation.h);
    /// worked out again only when `text` or the translation changes.
    const std::string& shown() const;
    /// Takes the style's size from the world's UI theme.
    void on_create() override;

    static void reflect(TypeBuilder<Text>& t);

  private:
    mutable std::string shown_, shown_of_;
    mutable unsigned shown_generation_ = 0;
};

}  // namespace ls
