// Input state for one frame: the device back key, the camera key C, the pointer and aim deltas.
// Fed by the desktop client (SDL) or the scenario runner before each frame.
#pragma once

#include <glm/glm.hpp>

namespace ls {

/// The kind of device the player used last; prompts and help texts follow it.
enum class InputKind { KeyboardMouse, Controller };

/// Menu keys: arrows or d-pad, and Enter or A to press the focused widget.
enum class NavKey { Up, Down, Left, Right, Press, Count };

class Input {
  public:
    // -- What the game reads -----------------------------------------------------------------
    /// The back key is held down.
    bool back_held() const { return back_held_; }
    /// The back key went down in this frame.
    bool back_pressed() const { return back_pressed_; }
    /// The back key was released in this frame.
    bool back_released() const { return back_released_; }
    /// The camera key C went down in this frame.
    bool key_c_pressed() const { return c_pressed_; }
    /// Pointer position in screen pixels (origin top-left).
    glm::vec2 pointer() const { return pointer_; }
    /// Pointer button `b` (0 primary, 1 secondary) is held.
    bool pointer_held(int b = 0) const { return b >= 0 && b < 3 && buttons_[b]; }
    bool pointer_pressed(int b = 0) const { return b >= 0 && b < 3 && pressed_[b]; }
    bool pointer_released(int b = 0) const { return b >= 0 && b < 3 && released_[b]; }
    /// Aim movement this frame, in degrees (x: yaw right, y: pitch up).
    glm::vec2 aim_delta() const { return aim_delta_; }
    /// Wheel steps this frame (positive: away from the user).
    int wheel() const { return wheel_; }
    /// The hold-breath control is held (it steadies the scope for a while).
    bool hold_breath() const { return hold_breath_; }
    /// The device used last (kept across frames; keyboard and mouse until a controller acts).
    InputKind last_kind() const { return last_kind_; }
    /// Menu key `k` went down in this frame.
    bool nav_pressed(NavKey k) const { return nav_[int(k)]; }

    // -- What the feeders call ---------------------------------------------------------------
    void set_back(bool down);
    void set_key_c(bool down);
    void set_pointer(glm::vec2 p) { pointer_ = p; }
    void set_pointer_button(int b, bool down);
    void add_aim(glm::vec2 d) { aim_delta_ += d; }
    void add_wheel(int steps) { wheel_ += steps; }
    void set_hold_breath(bool down) { hold_breath_ = down; }
    void set_last_kind(InputKind k) { last_kind_ = k; }
    void press_nav(NavKey k) { nav_[int(k)] = true; }
    /// Clears the per-frame edges and deltas; the world calls it at the end of each frame.
    void end_frame();

  private:
    bool back_held_ = false, back_pressed_ = false, back_released_ = false;
    bool c_held_ = false, c_pressed_ = false;
    glm::vec2 pointer_{0};
    bool buttons_[3] = {false, false, false};
    bool pressed_[3] = {false, false, false};
    bool released_[3] = {false, false, false};
    glm::vec2 aim_delta_{0};
    int wheel_ = 0;
    bool hold_breath_ = false;
    InputKind last_kind_ = InputKind::KeyboardMouse;
    bool nav_[int(NavKey::Count)] = {};
};

}  // namespace ls
