// InputHint: a help text or prompt that follows the device the player used last, so a mouse
// player reads "click and drag" and a controller player reads "the stick".
//   { "type": "InputHint", "fields": { "keyboardMouse": "Click and drag to aim",
//     "controller": "Move the right stick to aim" } }
// It writes to the Text on its own object when the device changes (and once at start).
// On a button's label it can instead draw the prompt's glyph at the label's left: a key cap for
// the keyboard, a face button (A green, B red, X blue, Y yellow) for a controller; the label's
// own text stays as it is and centres beside the glyph.
//   { "type": "InputHint", "fields": { "key": "Esc", "pad": "B" } }
#pragma once

#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/ref.h"

namespace ls {

template <class T>
struct TypeBuilder;

class InputHint : public Component {
  public:
    std::string keyboardMouse;
    std::string controller;
    /// The key cap's text and the controller's face button ("A", "B", "X" or "Y") of a glyph.
    std::string key;
    std::string pad;

    /// The text for `kind`.
    const std::string& text_for(InputKind kind) const;

    void on_frame() override;
    static void reflect(TypeBuilder<InputHint>& t);

  private:
    void show_glyph(InputKind kind);
    /// Narrows the label's text from the left by `left` pixels (0: its whole button).
    void make_room(float left);
    std::optional<InputKind> shown_;
    Ref<SceneObject> glyph_;
};

}  // namespace ls
