/*
 * Routes SDL events to three places: the game's Input, the requests the client reads for the
 * current frame, and the ClientAction that handle() returns. Keys and pad buttons are looked up in
 * their binding tables first, then acted on by action. Presses take effect at once, while held aim
 * keys and stick positions are stored and turned into aim by update(). Within a frame, events go
 * through handle(), update() adds the held input for the frame time, and end_frame() comes after
 * the client has read the requests, since it clears them.
 */
#include "platform/backend/input_mapper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/translation.h"

namespace ls::gfx {

namespace {

// One row of the action table: the texts handed out by action_name() and action_label(), and the
// key KeyBindings::defaults() assigns.
struct ActionInfo {
    const char* name;
    const char* label;
    SDL_Scancode key;
};

// Indexed by Action, so the rows must stand in the enum's order. The assert below compares only
// the counts: two swapped rows would still compile and give both actions the wrong name, label and
// key.
constexpr ActionInfo kActions[] = {
    {"Back", N_("Back / pause"), SDL_SCANCODE_ESCAPE},
    {"CameraChange", N_("Change camera"), SDL_SCANCODE_C},
    {"Fire", N_("Fire"), SDL_SCANCODE_SPACE},
    {"Scope", N_("Scope (hold)"), SDL_SCANCODE_LSHIFT},
    {"ZoomIn", N_("Zoom in"), SDL_SCANCODE_E},
    {"ZoomOut", N_("Zoom out"), SDL_SCANCODE_Q},
    {"AimLeft", N_("Aim left"), SDL_SCANCODE_A},
    {"AimRight", N_("Aim right"), SDL_SCANCODE_D},
    {"AimUp", N_("Aim up"), SDL_SCANCODE_W},
    {"AimDown", N_("Aim down"), SDL_SCANCODE_S},
    {"Fullscreen", N_("Fullscreen"), SDL_SCANCODE_F11},
    {"Settings", N_("Player settings"), SDL_SCANCODE_F10},
    {"HoldBreath", N_("Hold breath (hold)"), SDL_SCANCODE_LCTRL},
};
static_assert(std::size(kActions) == size_t(Action::Count));

// Share of full deflection that reads as zero; 0.15 is a raw value of about 4915.
constexpr float kStickDeadZone = 0.15f;

// Maps a raw axis value to -1..1 with a squared response that starts from 0 at the edge of the
// dead zone, so there is no jump there. The clamp matters at the negative end, where -32768 /
// 32767 falls just below -1. Half deflection gives (0.5 - 0.15) / 0.85 = 0.41, squared 0.17; full
// deflection gives 1.
float stick(Sint16 raw) {
    float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < kStickDeadZone) return 0;
    // Rescale past the dead zone so small deflections give fine aim.
    float s = (std::fabs(v) - kStickDeadZone) / (1 - kStickDeadZone);
    // Squaring loses the direction, so the sign is taken back from v.
    return std::copysign(s * s, v);
}

}  // namespace

const char* action_name(Action a) {
    return a < Action::Count ? kActions[size_t(a)].name : "?";
}

const char* action_label(Action a) {
    return a < Action::Count ? kActions[size_t(a)].label : "?";
}

KeyBindings KeyBindings::defaults() {
    KeyBindings b;
    for (size_t i = 0; i < size_t(Action::Count); ++i) b.keys[i] = kActions[i].key;
    return b;
}

// Clears the key from every action before setting it, so binding an action to the key it already
// has works too. SDL_SCANCODE_UNKNOWN skips the clearing and just unbinds the action.
void KeyBindings::bind(Action a, SDL_Scancode k) {
    if (a >= Action::Count) return;
    if (k != SDL_SCANCODE_UNKNOWN)
        for (auto& other : keys)
            if (other == k) other = SDL_SCANCODE_UNKNOWN;
    keys[size_t(a)] = k;
}

std::optional<Action> KeyBindings::action_of(SDL_Scancode k) const {
    // Unbound actions hold this same value, so without the check an unknown key would trigger the
    // first of them.
    if (k == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == k) return Action(i);
    return std::nullopt;
}

PadBindings PadBindings::defaults() {
    PadBindings p;
    // The array starts as zeros, and 0 is SDL_CONTROLLER_BUTTON_A, so without this fill the
    // actions not set below would all be bound to A.
    p.buttons.fill(SDL_CONTROLLER_BUTTON_INVALID);
    p.buttons[size_t(Action::Back)] = SDL_CONTROLLER_BUTTON_B;
    p.buttons[size_t(Action::CameraChange)] = SDL_CONTROLLER_BUTTON_Y;
    p.buttons[size_t(Action::Fire)] = SDL_CONTROLLER_BUTTON_A;
    p.buttons[size_t(Action::Scope)] = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    p.buttons[size_t(Action::ZoomIn)] = SDL_CONTROLLER_BUTTON_DPAD_UP;
    p.buttons[size_t(Action::ZoomOut)] = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    p.buttons[size_t(Action::HoldBreath)] = SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    return p;
}

void PadBindings::bind(Action a, int b) {
    if (a >= Action::Count) return;
    if (b != SDL_CONTROLLER_BUTTON_INVALID)
        for (int& other : buttons)
            if (other == b) other = SDL_CONTROLLER_BUTTON_INVALID;
    buttons[size_t(a)] = b;
}

std::optional<Action> PadBindings::action_of(int b) const {
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == b) return Action(i);
    return std::nullopt;
}

InputMapper::~InputMapper() {
    for (auto*& c : controllers_)
        if (c) SDL_GameControllerClose(c), c = nullptr;
}

// An unset `scoped` callback counts as unscoped.
float InputMapper::current_sensitivity() const {
    return scoped && scoped() ? aim.scoped_sensitivity : aim.sensitivity;
}

// Runs two passes over the event: the first notes which kind of device was used last, the second
// applies the input. Mouse motion and releases do not change the device kind.
ClientAction InputMapper::handle(const SDL_Event& e) {
    ClientAction out = ClientAction::None;
    switch (e.type) {
        case SDL_QUIT:
            out = ClientAction::Quit;
            break;
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
            input_.set_last_kind(InputKind::KeyboardMouse);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            input_.set_last_kind(InputKind::Controller);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Only a real push: a resting stick's noise does not switch the prompts.
            if (std::abs(int(e.caxis.value)) > 16000) input_.set_last_kind(InputKind::Controller);
            break;
        default:
            break;
    }
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0, out);
            break;
        case SDL_MOUSEMOTION: {
            glm::vec2 p = glm::vec2(float(e.motion.x), float(e.motion.y)) * pixel_ratio;
            input_.set_pointer(p);
            bool is_scoped = scoped && scoped();
            if (is_scoped || dragging_) {
                glm::vec2 d{float(e.motion.xrel), float(e.motion.yrel)};
                // The motion deltas stay in window units, so pixel_ratio scales the pointer
                // position but not the aim. SDL's y grows downwards and aim's y upwards, hence the
                // minus: at 0.04 scoped, 10 right and 5 down adds (0.4, -0.2), or (0.4, 0.2) with
                // invert_y.
                float s = current_sensitivity();
                input_.add_aim({d.x * s, (aim.invert_y ? d.y : -d.y) * s});
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            glm::vec2 p = glm::vec2(float(e.button.x), float(e.button.y)) * pixel_ratio;
            input_.set_pointer(p);
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            // Other mouse buttons still move the pointer above, but press nothing.
            if (b < 0) break;
            input_.set_pointer_button(b, down);
            if (b == 0) {
                bool on_widget = over_widget && over_widget(p);
                // Scoped, the left button fires; unscoped, a drag off the widgets aims.
                if (down && !on_widget && scoped && scoped()) fire();
                // A release ends the drag wherever the pointer is; a press on a widget never
                // starts one.
                dragging_ = down && !on_widget;
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports its steps with the opposite sign, so they are negated to
            // keep positive meaning closer.
            int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            input_.add_wheel(steps);
            zoom_ += steps;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, while for a removed one it is a
            // joystick instance id; the two are not interchangeable.
            open_controller(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close_controller(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            controller_button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            float v = stick(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    left_stick_.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    left_stick_.y = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    right_stick_.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    right_stick_.y = v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    trigger_left_ = float(e.caxis.value) / 32767.0f;
                    // The scope follows the trigger's level, up for as long as it is past half.
                    scope_trigger_ = trigger_left_ > 0.5f;
                    feed_scope();
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
                    float t = float(e.caxis.value) / 32767.0f;
                    // Fires once per pull, when the trigger crosses half: 0.2 to 0.7 fires, 0.7 to
                    // 0.9 does not. The old value must be compared before it is overwritten.
                    if (t > 0.5f && trigger_right_ <= 0.5f) fire();
                    trigger_right_ = t;
                    break;
                }
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return out;
}

namespace {

/// The fixed menu keys: arrows and Enter (none of them is bound by default).
std::optional<NavKey> nav_key(SDL_Scancode k) {
    switch (k) {
        case SDL_SCANCODE_UP:
            return NavKey::Up;
        case SDL_SCANCODE_DOWN:
            return NavKey::Down;
        case SDL_SCANCODE_LEFT:
            return NavKey::Left;
        case SDL_SCANCODE_RIGHT:
            return NavKey::Right;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return NavKey::Press;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Bindings come before the fixed menu keys, so an arrow or Enter bound to an action no longer
// moves the focus. Auto-repeat is dropped only for bound keys; a held arrow keeps stepping through
// a menu.
void InputMapper::key(SDL_Scancode k, bool down, bool repeat, ClientAction& out) {
    auto action = bindings.action_of(k);
    if (!action) {
        if (auto nav = nav_key(k); nav && down) input_.press_nav(*nav);
        return;
    }
    if (repeat && down) return;  // held keys repeat; the game sees one press per key press
    held_[size_t(*action)] = down;
    switch (*action) {
        case Action::Back:
            input_.set_back(down);
            break;
        case Action::CameraChange:
            input_.set_key_c(down);
            break;
        case Action::Fire:
            if (down) fire();
            break;
        case Action::Scope:
            scope_key_ = down;
            feed_scope();
            break;
        case Action::ZoomIn:
            // Each step is counted twice on purpose of use: zoom_ for the client, the wheel for
            // the game's Input.
            if (down) ++zoom_, input_.add_wheel(1);
            break;
        case Action::ZoomOut:
            if (down) --zoom_, input_.add_wheel(-1);
            break;
        case Action::Fullscreen:
            if (down) out = ClientAction::ToggleFullscreen;
            break;
        case Action::Settings:
            if (down) out = ClientAction::ToggleSettings;
            break;
        case Action::HoldBreath:
            input_.set_hold_breath(down);
            break;
        default:
            break;  // aim keys act in update()
    }
}

void InputMapper::controller_button(int button, bool down) {
    // While the mission takes aim, A fires and the d-pad zooms; on every other screen they
    // move and press the focus.
    if (down && aiming && !aiming()) {
        // Only presses are diverted to the menus. Releases go on to the bindings below, so an
        // action held when the screen changed is still let go.
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A:
                input_.press_nav(NavKey::Press);
                return;
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                input_.press_nav(NavKey::Up);
                return;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                input_.press_nav(NavKey::Down);
                return;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                input_.press_nav(NavKey::Left);
                return;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                input_.press_nav(NavKey::Right);
                return;
            default:
                break;
        }
    }
    // Handled before the binding table, so a binding on Back or Start has no effect.
    if (button == SDL_CONTROLLER_BUTTON_BACK || button == SDL_CONTROLLER_BUTTON_START) {
        input_.set_back(down);
        return;
    }
    std::optional<Action> action = pad.action_of(button);
    if (!action) return;
    switch (*action) {
        case Action::Back:
            input_.set_back(down);
            break;
        case Action::CameraChange:
            input_.set_key_c(down);
            break;
        case Action::Fire:
            if (down) fire();
            break;
        case Action::Scope:
            // Letting go of the button keeps the scope up while the left trigger is still past
            // half.
            scope_trigger_ = down || trigger_left_ > 0.5f;
            feed_scope();
            break;
        case Action::ZoomIn:
            if (down) ++zoom_, input_.add_wheel(1);
            break;
        case Action::ZoomOut:
            if (down) --zoom_, input_.add_wheel(-1);
            break;
        case Action::HoldBreath:  // by default a press of the aiming stick
            input_.set_hold_breath(down);
            break;
        default:
            // Aim, fullscreen and settings do nothing from a pad button.
            break;
    }
}

void InputMapper::update(float dt) {
    // Stick and key speeds are given unscoped, so they are scaled by how much scoping slows the
    // pointer. With 0.04 against 0.12 the ratio is 1/3: a fully deflected stick at 90 degrees per
    // second turns 1.5 degrees in a 1/60 s frame, or 0.5 when scoped. A zero sensitivity would
    // divide by zero, so it gives 1.
    float ratio = aim.sensitivity > 0 ? current_sensitivity() / aim.sensitivity : 1;
    // The sticks add up without a clamp, so both pushed fully the same way aim at twice the speed.
    glm::vec2 stick_aim = right_stick_ + left_stick_;
    glm::vec2 keys{0};
    if (held_[size_t(Action::AimRight)]) keys.x += 1;
    if (held_[size_t(Action::AimLeft)]) keys.x -= 1;
    if (held_[size_t(Action::AimUp)]) keys.y += 1;
    if (held_[size_t(Action::AimDown)]) keys.y -= 1;
    // Stick y grows downwards and is negated; the keys already count up as positive. Inversion
    // then applies to both.
    glm::vec2 d = glm::vec2(stick_aim.x, -stick_aim.y) * aim.stick_speed + keys * aim.key_speed;
    if (aim.invert_y) d.y = -d.y;
    if (d != glm::vec2(0)) input_.add_aim(d * dt * ratio);
}

void InputMapper::release_all() {
    for (size_t i = 0; i < held_.size(); ++i) held_[i] = false;
    input_.set_back(false);
    input_.set_key_c(false);
    input_.set_hold_breath(false);
    for (int b = 0; b < 3; ++b) input_.set_pointer_button(b, false);
    dragging_ = scope_key_ = scope_trigger_ = false;
    // Must follow the clearing of both scope flags, or the game would be told the scope is still
    // held.
    feed_scope();
    left_stick_ = right_stick_ = glm::vec2(0);
    trigger_left_ = trigger_right_ = 0;
}

// Records the shot for both readers: fire_pressed_ lasts until end_frame(), and Input gets its own
// press.
void InputMapper::fire() {
    fire_pressed_ = true;
    input_.press_fire();
}

// Key and trigger are kept apart so that releasing one does not drop a scope the other still
// holds. The right mouse button is not part of this; scope_held() adds it for the client.
void InputMapper::feed_scope() {
    input_.set_scope_held(scope_key_ || scope_trigger_);
}

void InputMapper::end_frame() {
    fire_pressed_ = false;
    zoom_ = 0;
}

// Takes the first free slot; with all four in use, a further controller is ignored. A failed open
// returns null, which leaves the slot free.
void InputMapper::open_controller(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    for (auto& c : controllers_)
        if (!c) {
            c = SDL_GameControllerOpen(device_index);
            return;
        }
}

void InputMapper::close_controller(SDL_JoystickID id) {
    for (auto& c : controllers_)
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    // A deflection left in memory would keep turning the aim in update(). The sticks are shared by
    // all controllers, so another pad's deflection is also dropped until its next axis event.
    left_stick_ = right_stick_ = glm::vec2(0);
}

// Drives both motors at the same level. Out-of-range values are clamped, the time to 5 seconds:
// strength 0.5 for 0.25 s becomes level 32767 for 250 ms.
void InputMapper::rumble(float strength, float seconds) {
    auto level = Uint16(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    auto ms = Uint32(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
    for (auto* c : controllers_)
        if (c) SDL_GameControllerRumble(c, level, level, ms);
}

}  // namespace ls::gfx
