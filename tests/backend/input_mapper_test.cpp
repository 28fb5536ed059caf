// Window input reaches the game as the device would give it: one back press per key press,
// aim from drags and scoped mouse motion, zoom steps, rebindable keys, controller sticks.
#include <gtest/gtest.h>

#include "platform/backend/input_mapper.h"

namespace ls::gfx {
namespace {

// Feeds hand-built SDL events through `InputMapper::handle` and checks what comes out on three
// sides: the shared `Input`, the mapper's own fire, scope and zoom state, and the returned
// `ClientAction`. The small builders here zero an event and set just the fields a test needs.
// `Fixture` ties one mapper to one `Input` and stands in for the game's callbacks. A test sends
// events, reads the results within the same frame, then calls `frame_end` to drop one-frame state
// while held state carries over. Stick aim also needs `update` with the elapsed seconds before it
// shows in `aim_delta`.
SDL_Event key(SDL_Scancode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// The default position (100, 100) lies right of the fixture's widget strip (x < 50), so tests that
// leave it out press on open view.
SDL_Event button(Uint8 b, bool down, int x = 100, int y = 100) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = b;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event axis(Uint8 a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = a;
    e.caxis.value = v;
    return e;
}

SDL_Event pad(Uint8 b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = b;
    return e;
}

struct Fixture : ::testing::Test {
    // Must stay declared before `mapper`, which is constructed from it; members initialise in
    // declaration order.
    Input input;
    InputMapper mapper{input};
    bool scoped = false;
    void SetUp() override {
        // Reads the field at call time, so a test can set `scoped` after `SetUp` and the mapper
        // sees the change.
        mapper.scoped = [this] { return scoped; };
        mapper.over_widget = [](glm::vec2 p) { return p.x < 50; };  // a button along the left edge
        // The two speeds differ fivefold, so an expected delta shows which one was applied: 10
        // pixels give 1.0 unscoped but 0.2 scoped.
        mapper.aim.sensitivity = 0.1f;
        mapper.aim.scoped_sensitivity = 0.02f;
    }
    // Both objects keep per-frame state, so both must be ended together; ending one alone would
    // leave its presses or steps to leak into the next frame.
    void frame_end() {
        input.end_frame();
        mapper.end_frame();
    }
};

TEST_F(Fixture, EscapeIsTheBackKeyPressedForOneFramePerKeyPress) {
    mapper.handle(key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_TRUE(input.back_pressed());
    EXPECT_TRUE(input.back_held());
    frame_end();
    // The previous frame's press is already cleared, so a true `back_pressed` here could come only
    // from the repeat event.
    mapper.handle(key(SDL_SCANCODE_ESCAPE, true, /*repeat=*/true));  // the key is held
    EXPECT_FALSE(input.back_pressed());
    EXPECT_TRUE(input.back_held());
    mapper.handle(key(SDL_SCANCODE_ESCAPE, false));
    EXPECT_TRUE(input.back_released());
    frame_end();
    mapper.handle(key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_TRUE(input.back_pressed());
}

TEST_F(Fixture, CIsTheCameraKeyAndF11AndF10AreTheClientsOwn) {
    EXPECT_EQ(mapper.handle(key(SDL_SCANCODE_C, true)), ClientAction::None);
    EXPECT_TRUE(input.key_c_pressed());
    EXPECT_EQ(mapper.handle(key(SDL_SCANCODE_F11, true)), ClientAction::ToggleFullscreen);
    EXPECT_EQ(mapper.handle(key(SDL_SCANCODE_F10, true)), ClientAction::ToggleSettings);
    EXPECT_FALSE(input.back_pressed());
}

TEST_F(Fixture, AReboundKeyMovesItsActionAndTakesTheKeyFromAnother) {
    // A key serves one action at a time: binding Q to Back leaves ZoomOut with
    // `SDL_SCANCODE_UNKNOWN`, and Escape, the former Back key, stops working.
    mapper.bindings.bind(Action::Back, SDL_SCANCODE_Q);  // Q was zoom out
    EXPECT_EQ(mapper.bindings.key(Action::ZoomOut), SDL_SCANCODE_UNKNOWN);
    mapper.handle(key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_FALSE(input.back_pressed());
    mapper.handle(key(SDL_SCANCODE_Q, true));
    EXPECT_TRUE(input.back_pressed());
    EXPECT_EQ(mapper.zoom_steps(), 0);
}

TEST_F(Fixture, DraggingOffTheWidgetsAimsAndADragFromAWidgetDoesNot) {
    mapper.handle(button(SDL_BUTTON_LEFT, true, 200, 100));
    // Window y grows downwards, so the vertical sign flips: 10 * 0.1 = 1.0 to the right, and -5 *
    // 0.1 becomes +0.5 upwards.
    mapper.handle(motion(210, 95, 10, -5));
    EXPECT_FLOAT_EQ(input.aim_delta().x, 1.0f);  // right: yaw right
    EXPECT_FLOAT_EQ(input.aim_delta().y, 0.5f);  // up: pitch up
    EXPECT_FALSE(mapper.fire_pressed());         // unscoped, the left button does not fire
    mapper.handle(button(SDL_BUTTON_LEFT, false, 210, 95));
    frame_end();
    mapper.handle(button(SDL_BUTTON_LEFT, true, 20, 100));  // on the widget
    mapper.handle(motion(40, 100, 20, 0));
    EXPECT_EQ(input.aim_delta(), glm::vec2(0));
    EXPECT_TRUE(input.pointer_pressed(0));  // the widget still gets its press
}

TEST_F(Fixture, ScopedTheMouseAimsWithoutAButtonAtTheScopedSpeedAndTheLeftButtonFires) {
    scoped = true;
    mapper.aim.invert_y = true;
    // 50 * 0.02 = 1.0 across and 10 * 0.02 = 0.2 down; without `invert_y` the second would be
    // -0.2.
    mapper.handle(motion(300, 300, 50, 10));
    EXPECT_FLOAT_EQ(input.aim_delta().x, 1.0f);
    EXPECT_FLOAT_EQ(input.aim_delta().y, 0.2f);  // inverted: down pitches up
    mapper.handle(button(SDL_BUTTON_LEFT, true, 300, 300));
    EXPECT_TRUE(mapper.fire_pressed());
    // No button-up is sent, so the check after this shows that fire lasts one frame even while the
    // button stays down.
    frame_end();
    EXPECT_FALSE(mapper.fire_pressed());
}

TEST_F(Fixture, PointerPositionsAreInDrawablePixels) {
    mapper.pixel_ratio = 2;
    mapper.handle(motion(100, 50, 0, 0));
    EXPECT_EQ(input.pointer(), glm::vec2(200, 100));
}

TEST_F(Fixture, TheWheelAndTheZoomKeysGiveZoomSteps) {
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 2;
    mapper.handle(w);
    // Wheel and keys add into one count: +2 from the wheel and -1 from Q leave 1.
    mapper.handle(key(SDL_SCANCODE_Q, true));
    EXPECT_EQ(mapper.zoom_steps(), 1);
    EXPECT_EQ(input.wheel(), 1);
    frame_end();
    EXPECT_EQ(mapper.zoom_steps(), 0);
}

TEST_F(Fixture, TheRightButtonOrTheScopeKeyHoldsTheScope) {
    mapper.handle(button(SDL_BUTTON_RIGHT, true));
    EXPECT_TRUE(mapper.scope_held());
    mapper.handle(button(SDL_BUTTON_RIGHT, false));
    EXPECT_FALSE(mapper.scope_held());
    mapper.handle(key(SDL_SCANCODE_LSHIFT, true));
    EXPECT_TRUE(mapper.scope_held());
}

TEST_F(Fixture, ControllerSticksAimPastTheirDeadZoneAndTriggersScopeAndFire) {
    mapper.aim.stick_speed = 100;
    // 3000 of 32767 is about 9% of full deflection.
    mapper.handle(axis(SDL_CONTROLLER_AXIS_RIGHTX, 3000));  // inside the dead zone
    mapper.update(0.5f);
    EXPECT_EQ(input.aim_delta(), glm::vec2(0));
    mapper.handle(axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    // Full deflection counts as 1 despite the dead zone: 100 * 0.5 s = 50. No frame ended since
    // the first `update`, but that one added nothing.
    mapper.update(0.5f);
    EXPECT_NEAR(input.aim_delta().x, 50.0f, 0.01f);
    mapper.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000));
    EXPECT_TRUE(mapper.scope_held());
    mapper.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    EXPECT_TRUE(mapper.fire_pressed());
    frame_end();
    // A trigger sends a new axis event whenever its value changes, so fire must come from crossing
    // the threshold, not from an event above it.
    mapper.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 31000));  // still held: no new shot
    EXPECT_FALSE(mapper.fire_pressed());
}

TEST_F(Fixture, ControllerButtonsFollowTheirBindingsAndWorkTheMenusWhenNotAiming) {
    bool aiming = true;
    // Captures by reference, so the later `aiming = false` switches the mapper to menu use without
    // setting the callback again.
    mapper.aiming = [&] { return aiming; };
    mapper.pad.bind(Action::Fire, SDL_CONTROLLER_BUTTON_X);
    mapper.handle(pad(SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_FALSE(mapper.fire_pressed()) << "A lost fire to X";
    mapper.handle(pad(SDL_CONTROLLER_BUTTON_X, true));
    EXPECT_TRUE(mapper.fire_pressed());
    mapper.handle(pad(SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    EXPECT_EQ(mapper.zoom_steps(), 1);
    EXPECT_FALSE(input.nav_pressed(NavKey::Up));
    EXPECT_EQ(input.last_kind(), InputKind::Controller);
    frame_end();
    // Off the mission's aim, A and the d-pad move and press the menus' focus instead.
    aiming = false;
    // D-pad up was never released after its first press; the new button-down event alone is enough
    // to count as a press.
    mapper.handle(pad(SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    mapper.handle(pad(SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_TRUE(input.nav_pressed(NavKey::Up));
    EXPECT_TRUE(input.nav_pressed(NavKey::Press));
    EXPECT_EQ(mapper.zoom_steps(), 0);
    // Start stays the back key whatever the bindings; a key press switches the prompts back.
    mapper.handle(pad(SDL_CONTROLLER_BUTTON_START, true));
    EXPECT_TRUE(input.back_pressed());
    mapper.handle(key(SDL_SCANCODE_RETURN, true));
    EXPECT_EQ(input.last_kind(), InputKind::KeyboardMouse);
}

TEST_F(Fixture, LosingFocusReleasesWhatWasHeld) {
    mapper.handle(key(SDL_SCANCODE_ESCAPE, true));
    mapper.handle(key(SDL_SCANCODE_D, true));
    mapper.handle(button(SDL_BUTTON_RIGHT, true));
    // Ends the frame of the presses first, so the `back_released` seen below comes from
    // `release_all` alone, with no key-up event sent.
    frame_end();
    mapper.release_all();
    EXPECT_FALSE(input.back_held());
    EXPECT_TRUE(input.back_released());
    EXPECT_FALSE(mapper.scope_held());
    // Held aim keys act over time in `update`, so a D still counted as held would turn the aim
    // during this one second.
    mapper.update(1);
    EXPECT_EQ(input.aim_delta(), glm::vec2(0));  // the aim key no longer counts as held
}

}  // namespace
}  // namespace ls::gfx
