/*
 * Turns key and button levels into one-frame edges: each setter compares the new level with the
 * held one, and end_frame wipes the edges.
 */
#include "platform/input.h"

namespace ls {

void Input::set_back(bool down) {
    // Tests the old level, so a repeated down while held raises no second press.
    if (down && !s_.back_held) s_.back_pressed = true;
    if (!down && s_.back_held) s_.back_released = true;
    s_.back_held = down;
}

void Input::set_key_c(bool down) {
    if (down && !s_.c_held) s_.c_pressed = true;
    s_.c_held = down;
}

void Input::set_pointer_button(int b, bool down) {
    if (b < 0 || b >= 3) return;
    if (down && !s_.buttons[b]) s_.pressed[b] = true;
    if (!down && s_.buttons[b]) s_.released[b] = true;
    s_.buttons[b] = down;
}

void Input::end_frame() {
    s_.back_pressed = s_.back_released = s_.c_pressed = s_.fire_pressed = false;
    for (int i = 0; i < 3; ++i) s_.pressed[i] = s_.released[i] = false;
    s_.aim_delta = {0, 0};
    s_.wheel = 0;
    for (bool& k : s_.nav) k = false;
}

}  // namespace ls
