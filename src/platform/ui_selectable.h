// Selectable: what Button, Toggle and Slider share: whether the player can press them.
#pragma once

#include "platform/component.h"

namespace ls {

class Selectable : public Component {
  public:
    /// The widget's own switch; see is_interactable() for everything that counts.
    bool interactable = true;

    /// Interactable, enabled, its object active, and no enclosing OpacityGroup says otherwise.
    bool is_interactable() const;
    void set_interactable(bool on) { interactable = on; }
};

}  // namespace ls
