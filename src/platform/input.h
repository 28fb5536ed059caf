// Input state for one frame: the device back key, the camera key C, the pointer and aim deltas.
// Fed by the desktop client (SDL) or the scenario runner before each frame.
#pragma once

#include <type_traits>

#include <glm/glm.hpp>

namespace ls {

/// The kind of device the player used last; prompts and help texts follow it.
enum class InputKind { KeyboardMouse, Controller };

/// Menu keys: arrows or d-pad, and Enter or A to press the focused widget.
enum class NavKey { Up, Down, Left, Right, Press, Count };

/// Everything Input holds for one frame, as one trivially copyable value: replays record and
/// restore it through for_each_member below, so a control added here is recorded once it is
/// listed there too.
struct InputState {
    bool back_held = false, back_pressed = false, back_released = false;
    bool c_held = false, c_pressed = false;
    glm::vec2 pointer{0};
    bool buttons[3] = {false, false, false};
    bool pressed[3] = {false, false, false};
    bool released[3] = {false, false, false};
    glm::vec2 aim_delta{0};
    int wheel = 0;
    /// The window's scope control (key, trigger or secondary button) is held.
    bool scope_held = false;
    /// The window's fire control (key, trigger, or primary button while scoped) went down.
    bool fire_pressed = false;
    /// The hold-breath control is held.
    bool hold_breath = false;
    /// Menu keys that went down this frame, by NavKey.
    bool nav[int(NavKey::Count)] = {};
    /// The device used last.
    InputKind last_kind = InputKind::KeyboardMouse;
};

/// Calls `f` on each member of `s` (const or not) in declaration order: replays write members, not
/// the struct's bytes, whose padding holds whatever the memory held.
template <class S, class F>
requires std::is_same_v<std::remove_const_t<S>, InputState>
void for_each_member(S& s, F&& f) {
    f(s.back_held), f(s.back_pressed), f(s.back_released), f(s.c_held), f(s.c_pressed);
    f(s.pointer), f(s.buttons), f(s.pressed), f(s.released), f(s.aim_delta), f(s.wheel);
    f(s.scope_held), f(s.fire_pressed), f(s.hold_breath), f(s.nav), f(s.last_kind);
}

class Input {
  public:
    // -- What the game reads -----------------------------------------------------------------
    /// The back key is held down.
    bool back_held() const { return s_.back_held; }
    /// The back key went down in this frame.
    bool back_pressed() const { return s_.back_pressed; }
    /// The back key was released in this frame.
    bool back_released() const { return s_.back_released; }
    /// The camera key C went down in this frame.
    bool key_c_pressed() const { return s_.c_pressed; }
    /// Pointer position in screen pixels (origin top-left).
    glm::vec2 pointer() const { return s_.pointer; }
    /// Pointer button `b` (0 primary, 1 secondary) is held.
    bool pointer_held(int b = 0) const { return b >= 0 && b < 3 && s_.buttons[b]; }
    bool pointer_pressed(int b = 0) const { return b >= 0 && b < 3 && s_.pressed[b]; }
    bool pointer_released(int b = 0) const { return b >= 0 && b < 3 && s_.released[b]; }
    /// Aim movement this frame, in degrees (x: yaw right, y: pitch up).
    glm::vec2 aim_delta() const { return s_.aim_delta; }
    /// Wheel steps this frame (positive: away from the user).
    int wheel() const { return s_.wheel; }
    /// The window's scope control is held (the controls adapter scopes on its edges).
    bool scope_held() const { return s_.scope_held; }
    /// The window's fire control went down in this frame.
    bool fire_pressed() const { return s_.fire_pressed; }
    /// The hold-breath control is held (it steadies the scope for a while).
    bool hold_breath() const { return s_.hold_breath; }
    /// The device used last (kept across frames; keyboard and mouse until a controller acts).
    InputKind last_kind() const { return s_.last_kind; }
    /// Menu key `k` went down in this frame.
    bool nav_pressed(NavKey k) const { return s_.nav[int(k)]; }

    // -- What the feeders call ---------------------------------------------------------------
    void set_back(bool down);
    void set_key_c(bool down);
    void set_pointer(glm::vec2 p) { s_.pointer = p; }
    void set_pointer_button(int b, bool down);
    void add_aim(glm::vec2 d) { s_.aim_delta += d; }
    void add_wheel(int steps) { s_.wheel += steps; }
    void set_scope_held(bool down) { s_.scope_held = down; }
    void press_fire() { s_.fire_pressed = true; }
    void set_hold_breath(bool down) { s_.hold_breath = down; }
    void set_last_kind(InputKind k) { s_.last_kind = k; }
    void press_nav(NavKey k) { s_.nav[int(k)] = true; }
    /// Clears the per-frame edges and deltas; the world calls it at the end of each frame.
    void end_frame();

    // -- What replays use --------------------------------------------------------------------
    /// The whole state as the frame will read it.
    const InputState& state() const { return s_; }
    /// Replaces the whole state (a replay feeding its recorded frame).
    void set_state(const InputState& s) { s_ = s; }

  private:
    InputState s_;
};

}  // namespace ls
