// Turns SDL events (keyboard, mouse, wheel, game controllers) into the frame's ls::Input and
// into the client's own actions (fullscreen, settings), through rebindable keys.
#pragma once

#include <SDL.h>
#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/input.h"

namespace ls::gfx {

/// What a key can be bound to.
enum class Action {
    Back,          ///< the device back key (Escape)
    CameraChange,  ///< the camera key C
    Fire,
    Scope,
    ZoomIn,
    ZoomOut,
    AimLeft,
    AimRight,
    AimUp,
    AimDown,
    Fullscreen,  ///< F11
    Settings,    ///< the player-settings panel
    HoldBreath,  ///< held: steadies the scope for a few seconds
    Count
};

/// A stable name for saved bindings and the settings panel ("Back", "CameraChange"...).
const char* action_name(Action a);
/// The label the settings panel shows ("Back / pause", "Change camera"...).
const char* action_label(Action a);

/// One scancode per action; SDL_SCANCODE_UNKNOWN leaves an action unbound.
struct KeyBindings {
    std::array<SDL_Scancode, size_t(Action::Count)> keys{};  ///< by action
    /// Escape, C, Space, Left Shift, E / Q, W A S D, F11, F10, Left Ctrl.
    static KeyBindings defaults();
    /// The key of an action (SDL_SCANCODE_UNKNOWN: unbound).
    SDL_Scancode key(Action a) const { return keys[size_t(a)]; }
    /// Binds `a` to `k`; another action bound to `k` loses it (one action per key).
    void bind(Action a, SDL_Scancode k);
    /// The action of a key, if any.
    std::optional<Action> action_of(SDL_Scancode k) const;
};

/// One controller button (SDL_GameControllerButton) per action; SDL_CONTROLLER_BUTTON_INVALID
/// leaves it unbound. Back and Start are always the back key as well.
struct PadBindings {
    std::array<int, size_t(Action::Count)> buttons{};  ///< by action
    /// B: back, Y: change camera, A: fire, left shoulder: scope, d-pad up / down: zoom.
    static PadBindings defaults();
    int button(Action a) const { return buttons[size_t(a)]; }
    /// Binds `a` to `b`; another action bound to `b` loses it (one action per button).
    void bind(Action a, int b);
    std::optional<Action> action_of(int b) const;
};

/// How pointer motion turns into aim.
struct AimSettings {
    float sensitivity = 0.12f;         ///< aim degrees per pointer pixel, unscoped [> 0]
    float scoped_sensitivity = 0.04f;  ///< aim degrees per pointer pixel, scoped [> 0]
    bool invert_y = false;             ///< moving the pointer down aims up
    float stick_speed = 90;  ///< aim degrees per second at full stick deflection, unscoped
    float key_speed = 45;    ///< aim degrees per second from the aim keys, unscoped
};

/// A client action that the mapper does not feed to the game.
enum class ClientAction { None, ToggleFullscreen, ToggleSettings, Quit };

/// Feeds one Input from SDL events; the client calls it between world frames.
class InputMapper {
  public:
    /// Feeds `input` (the world's).
    explicit InputMapper(Input& input) : input_(input) {}
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    KeyBindings bindings = KeyBindings::defaults();  ///< the player's keys
    PadBindings pad = PadBindings::defaults();       ///< the player's controller buttons
    AimSettings aim;                                 ///< the player's aim settings
    /// Pointer events are in window coordinates; the game's pointer is in drawable pixels.
    float pixel_ratio = 1;  ///< game pointer units per window coordinate [> 0]
    /// Whether a point (drawable pixels) is on an interactive widget; such presses never aim.
    std::function<bool(glm::vec2)> over_widget;
    /// Whether the game is scoped now (mouse motion aims while scoped, at scoped speed).
    std::function<bool()> scoped;
    /// Whether the mission is taking aim now (A fires, the d-pad zooms); otherwise the
    /// controller's A and d-pad drive the menus' focus. Unset: A fires and the d-pad zooms.
    std::function<bool()> aiming;

    /// Applies one event; returns what the client itself should do.
    ClientAction handle(const SDL_Event& e);
    /// Per-frame contributions of held keys and sticks, for a frame of `dt` real seconds.
    void update(float dt);
    /// Forgets held keys and buttons (focus lost: their key-up events will not come).
    void release_all();

    /// Whether fire / scope were asked for this frame (button, key or trigger).
    bool fire_pressed() const { return fire_pressed_; }
    bool scope_held() const { return scope_key_ || scope_trigger_ || input_.pointer_held(1); }
    /// Zoom steps asked for this frame (wheel and zoom keys; positive: closer).
    int zoom_steps() const { return zoom_; }
    /// Clears the per-frame requests above (the client calls it after each world frame).
    void end_frame();

    /// Rumble on every open controller, for `seconds`. [strength 0-1]
    void rumble(float strength, float seconds);

  private:
    void key(SDL_Scancode k, bool down, bool repeat, ClientAction& out);
    void controller_button(int button, bool down);
    void open_controller(int device_index);
    void close_controller(SDL_JoystickID id);
    float current_sensitivity() const;
    /// A fire request, for the client and into the game's Input.
    void fire();
    /// The scope key and trigger into the game's Input.
    void feed_scope();

    Input& input_;
    bool dragging_ = false;
    bool fire_pressed_ = false;
    bool scope_key_ = false;
    bool scope_trigger_ = false;
    int zoom_ = 0;
    std::array<bool, size_t(Action::Count)> held_{};
    glm::vec2 left_stick_{0}, right_stick_{0};
    float trigger_left_ = 0, trigger_right_ = 0;
    std::array<SDL_GameController*, 4> controllers_{};
};

}  // namespace ls::gfx
