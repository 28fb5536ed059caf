// UiSymbol: one of the theme's vector icons drawn centred in its object's AnchoredRect, in the
// largest square that fits (a lock on a locked level, a mark beside a label).
//   { "type": "UiSymbol", "fields": { "icon": "Lock", "color": [1, 1, 1, 0.9] } }
#pragma once

#include "platform/color.h"
#include "platform/component.h"
#include "platform/ui_button.h"

namespace ls {

template <class T>
struct TypeBuilder;

class UiSymbol : public Component {
  public:
    UiIcon icon = UiIcon::None;
    /// Multiplied with the theme's text colour.
    Color color = {1, 1, 1, 1};

    static void reflect(TypeBuilder<UiSymbol>& t);
};

}  // namespace ls
