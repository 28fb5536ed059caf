// InputHint: a help text or prompt that follows the device the player used last, so a mouse
// player reads "click and drag" and a controller player reads "the stick".
//   { "type": "InputHint", "fields": { "keyboardMouse": "Click and drag to aim",
//     "controller": "Move the right stick to aim" } }
// It writes to the Text on its own object when the device changes (and once at start).
#pragma once

#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/input.h"

namespace ls {

template <class T>
struct TypeBuilder;

class InputHint : public Component {
  public:
    std::string keyboardMouse;
    std::string controller;

    /// The text for `kind`.
    const std::string& text_for(InputKind kind) const;

    void on_frame() override;
    static void reflect(TypeBuilder<InputHint>& t);

  private:
    std::optional<InputKind> shown_;
};

}  // namespace ls
