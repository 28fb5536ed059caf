// Graphic: what the visible UI widgets (Text, Image) share: a colour and whether the pointer hits
// them. A hit on a graphic goes to the nearest Button, Toggle or Slider on it or its ancestors.
#pragma once

#include "platform/color.h"
#include "platform/component.h"

namespace ls {

class Graphic : public Component {
  public:
    /// Tint; its alpha is multiplied by the enclosing CanvasGroups' alphas when drawn.
    Color color = Color::white();
    /// Whether the pointer hits this widget (and so cannot reach what lies beneath it).
    bool raycast_target = true;
};

}  // namespace ls
