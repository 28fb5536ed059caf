// UiLogo: marks a widget the painter draws as the game's logo (the name with a scope reticle for
// its O) in place of the widget's own text, which stays for lookups and the screen reader.
//   { "type": "UiLogo", "fields": { "spin": 6 } }
#pragma once

#include "platform/component.h"

namespace ls {

template <class T>
struct TypeBuilder;

class UiLogo : public Component {
  public:
    /// The reticle turns slowly while shown. [degrees per second]
    float spin = 6;

    static void reflect(TypeBuilder<UiLogo>& t);
};

}  // namespace ls
