#include "platform/input.h"

namespace ls {

void Input::set_back(bool down) {
    if (down && !back_held_) back_pressed_ = true;
    if (!down && back_held_) back_released_ = true;
    back_held_ = down;
}

void Input::set_key_c(bool down) {
    if (down && !c_held_) c_pressed_ = true;
    c_held_ = down;
}

void Input::set_pointer_button(int b, bool down) {
    if (b < 0 || b >= 3) return;
    if (down && !buttons_[b]) pressed_[b] = true;
    if (!down && buttons_[b]) released_[b] = true;
    buttons_[b] = down;
}

void Input::end_frame() {
    back_pressed_ = back_released_ = c_pressed_ = false;
    for (int i = 0; i < 3; ++i) pressed_[i] = released_[i] = false;
    aim_delta_ = {0, 0};
    wheel_ = 0;
    for (bool& k : nav_) k = false;
}

}  // namespace ls
