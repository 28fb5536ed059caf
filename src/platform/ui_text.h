// Text: a label drawn inside its object's AnchoredRect.
//   { "type": "Text", "fields": { "text": "Level 1", "fontSize": 32, "color": [1, 1, 1, 1],
//     "alignment": "MiddleCenter" } }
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

class Text : public Graphic {
  public:
    /// The shown text (the scenario's expect-text reads this field).
    std::string text;
    /// Glyph height. [pixels, > 0]
    int font_size = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    /// A dark copy drawn just below and right, so text stays legible over a bright 3D view.
    bool shadow = false;

    static void reflect(TypeBuilder<Text>& t);
};

}  // namespace ls
