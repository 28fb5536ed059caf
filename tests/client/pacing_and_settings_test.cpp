// The window's loop steps the world at 1/60 s whatever the display does, and the player's
// settings survive a restart and shrug off bad saved values.
#include <gtest/gtest.h>

#include "client/frame_pacer.h"
#include "client/player_settings.h"
#include "platform/prefs_store.h"
#include "support/harness.h"

namespace ls {
namespace {

// Feeds FramePacer made-up clock times and passes PlayerSettings through PrefsStore, so no test
// here waits in real time. The timed pacer tests set the cap, reset the clock to zero and then ask
// for steps at rising times, since the steps due depend on the time given before. The settings
// tests load a struct from a store, change fields, save, and compare what a second load returns.
// Defaults come into play twice: when nothing was saved, and when a saved value is out of range.
TEST(FramePacer, StepsFollowRealTimeAtTheFixedRate) {
    struct Case {
        const char* what;
        int cap;
        double frame_interval;  // seconds between loop turns
        int turns;
        int expected_steps;
    };
    // Every case covers one second of real time, so all expect 60 steps: 144 turns of 1/144 s, or
    // 20 turns of 1/20 s at three steps each.
    const Case cases[] = {
        {"a 60 Hz display", 0, 1.0 / 60, 60, 60},
        {"a 144 Hz display still steps 60 times a second", 0, 1.0 / 144, 144, 60},
        {"a cap of 30 runs two steps per frame", 30, 1.0 / 30, 30, 60},
        {"a slow 20 fps machine catches up", 0, 1.0 / 20, 20, 60},
    };
    for (const Case& c : cases) {
        FramePacer p;
        p.set_cap(c.cap);
        p.reset(0);
        int steps = 0;
        // The time is multiplied out from the turn number rather than summed, so rounding errors
        // do not build up. Turn 0 is the reset itself, hence the start at 1.
        for (int i = 1; i <= c.turns; ++i) steps += p.steps_due(i * c.frame_interval);
        // The last turn falls right on a step boundary, where floating-point rounding can put one
        // step on either side, so an exact count would be fragile.
        EXPECT_NEAR(steps, c.expected_steps, 1) << c.what;
    }
}

TEST(FramePacer, ALongStallIsDroppedNotReplayedAndTheCapHoldsFramesBack) {
    FramePacer p;
    p.set_cap(60);
    p.reset(0);
    // Five seconds hold 300 steps of 1/60 s; only the catch-up limit may come back.
    EXPECT_EQ(p.steps_due(5.0), FramePacer::kMaxCatchUp);
    // A single step here shows that the rest of the stall was forgotten. Were it still owed, this
    // call would return more than one.
    EXPECT_EQ(p.steps_due(5.0 + 1.0 / 60), 1);
    EXPECT_EQ(p.steps_due(5.0 + 1.0 / 60 + 0.001), 0);  // too soon for the cap
    // The cap of 60 spaces frames about 16.7 ms apart and 1 ms has passed, so some 15.7 ms remain;
    // the 10 ms bound leaves slack.
    EXPECT_GT(p.wait_time(5.0 + 1.0 / 60 + 0.001), 0.01);
}

TEST(FramePacer, LockstepStepsOncePerTurnWhateverTheClock) {
    FramePacer p;
    p.set_lockstep(true);
    EXPECT_EQ(p.steps_due(0), 1);
    // The clock has not moved since the previous call, so this step cannot come from elapsed time.
    EXPECT_EQ(p.steps_due(0), 1);
    EXPECT_EQ(p.wait_time(0), 0);
}

TEST(PlayerSettings, DefaultsWhenNothingWasSavedAndARoundTripKeepsEverything) {
    PrefsStore prefs;
    PlayerSettings d = PlayerSettings::load(prefs);
    EXPECT_TRUE(d.pause_on_focus_loss);
    EXPECT_TRUE(d.vsync);
    EXPECT_TRUE(d.captions);
    EXPECT_EQ(d.keys.key(gfx::Action::Back), SDL_SCANCODE_ESCAPE);

    PlayerSettings s = d;
    s.aim.sensitivity = 0.3f;
    s.aim.scoped_sensitivity = 0.07f;
    s.aim.invert_y = true;
    s.aim.stick_speed = 200;
    s.fullscreen = true;
    s.vsync = false;
    s.frame_cap = 30;
    s.ui_scale = 1.5f;
    s.pause_on_focus_loss = false;
    s.crosshair_color = {0, 1, 1, 1};
    s.crosshair_shape = CrosshairShape::Circle;
    s.captions = false;
    s.keys.bind(gfx::Action::Fire, SDL_SCANCODE_F);
    s.save(prefs);

    PlayerSettings r = PlayerSettings::load(prefs);
    EXPECT_FLOAT_EQ(r.aim.sensitivity, 0.3f);
    EXPECT_FLOAT_EQ(r.aim.scoped_sensitivity, 0.07f);
    EXPECT_TRUE(r.aim.invert_y);
    EXPECT_TRUE(r.fullscreen);
    EXPECT_FALSE(r.vsync);
    EXPECT_EQ(r.frame_cap, 30);
    EXPECT_FLOAT_EQ(r.ui_scale, 1.5f);
    EXPECT_FALSE(r.pause_on_focus_loss);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(r.crosshair_color, (Color{0, 1, 1, 1}));
    EXPECT_EQ(r.crosshair_shape, CrosshairShape::Circle);
    EXPECT_FALSE(r.captions);
    EXPECT_EQ(r.keys.key(gfx::Action::Fire), SDL_SCANCODE_F);
    // Back was never rebound, so saving a new key for Fire must leave it alone.
    EXPECT_EQ(r.keys.key(gfx::Action::Back), SDL_SCANCODE_ESCAPE);
}

TEST(PlayerSettings, EverySettingSurvivesARestartOfTheStoreFile) {
    // Each case changes one setting away from its default; a fresh store file opened again
    // (as the next launch does) must give it back and leave the others at their defaults.
    using Change = void (*)(PlayerSettings&);
    // The key is the name the store must hold after the save. The change is a plain function
    // pointer, so its lambda cannot capture anything.
    struct Case {
        const char* key;
        Change change;
    };
    // Each value must differ from the default and lie within what load accepts, or the case fails.
    // The last one leaves Scope without a pad button, which must come back as such and not as the
    // default button.
    const Case cases[] = {
        {player_keys::kAimSensitivity, [](PlayerSettings& s) { s.aim.sensitivity = 0.5f; }},
        {player_keys::kScopedSensitivity,
         [](PlayerSettings& s) { s.aim.scoped_sensitivity = 0.01f; }},
        {player_keys::kInvertY, [](PlayerSettings& s) { s.aim.invert_y = true; }},
        {player_keys::kStickSpeed, [](PlayerSettings& s) { s.aim.stick_speed = 240; }},
        {player_keys::kFullscreen, [](PlayerSettings& s) { s.fullscreen = true; }},
        {player_keys::kVsync, [](PlayerSettings& s) { s.vsync = false; }},
        {player_keys::kFrameCap, [](PlayerSettings& s) { s.frame_cap = 45; }},
        {player_keys::kUiScale, [](PlayerSettings& s) { s.ui_scale = 1.5f; }},
        {player_keys::kPauseOnFocusLoss, [](PlayerSettings& s) { s.pause_on_focus_loss = false; }},
        {player_keys::kCrosshairColor,
         [](PlayerSettings& s) {
             s.crosshair_color = {1, 0, 1, 1};
         }},
        {player_keys::kCrosshairShape,
         [](PlayerSettings& s) { s.crosshair_shape = CrosshairShape::Dot; }},
        {player_keys::kCaptions, [](PlayerSettings& s) { s.captions = false; }},
        {"Player.Key.Fire",
         [](PlayerSettings& s) { s.keys.bind(gfx::Action::Fire, SDL_SCANCODE_F); }},
        {"Player.Pad.Fire",
         [](PlayerSettings& s) { s.pad.bind(gfx::Action::Fire, SDL_CONTROLLER_BUTTON_X); }},
        {"Player.Pad.Scope",
         [](PlayerSettings& s) { s.pad.bind(gfx::Action::Scope, SDL_CONTROLLER_BUTTON_INVALID); }},
    };
    // Floats are compared exactly, as a saved value should return unchanged. A new setting has to
    // be added here as well, or its loss would go unnoticed.
    auto same = [](const PlayerSettings& a, const PlayerSettings& b) {
        return a.aim.sensitivity == b.aim.sensitivity &&
               a.aim.scoped_sensitivity == b.aim.scoped_sensitivity &&
               a.aim.invert_y == b.aim.invert_y && a.aim.stick_speed == b.aim.stick_speed &&
               a.fullscreen == b.fullscreen && a.vsync == b.vsync && a.frame_cap == b.frame_cap &&
               a.ui_scale == b.ui_scale && a.pause_on_focus_loss == b.pause_on_focus_loss &&
               a.crosshair_color == b.crosshair_color && a.crosshair_shape == b.crosshair_shape &&
               a.captions == b.captions && a.keys.keys == b.keys.keys &&
               a.pad.buttons == b.pad.buttons;
    };
    test::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case gets its own file, prefs0.db, prefs1.db and so on, so one case's saved setting
        // cannot leak into the next.
        std::string path = dir.file("prefs" + std::to_string(n++) + ".db");
        // Built from the struct's own defaults rather than from a load, so the final comparison
        // also shows that an empty store loads as those defaults.
        PlayerSettings wanted;
        c.change(wanted);
        // If a default later changes to a case's value, that case would pass without proving
        // anything; this stops it instead.
        ASSERT_FALSE(same(wanted, PlayerSettings{})) << "the case changes nothing";
        {
            // The inner scope destroys the first store before the same path is opened again, so
            // the values can only come from the file.
            PrefsStore first(path);
            PlayerSettings s = PlayerSettings::load(first);
            c.change(s);
            s.save(first);
        }
        PrefsStore again(path);
        // A round trip alone would still pass if save and load both moved to a new key name, yet
        // players' existing values would be lost. This pins the name.
        EXPECT_TRUE(again.has_key(c.key));
        EXPECT_TRUE(same(PlayerSettings::load(again), wanted));
    }
}

TEST(PlayerSettings, OutOfRangeSavedValuesKeepTheDefaults) {
    PrefsStore prefs;
    prefs.set_float(player_keys::kAimSensitivity, -4);
    prefs.set_float(player_keys::kUiScale, 40);
    prefs.set_int(player_keys::kFrameCap, 3);
    prefs.set_int(player_keys::kCrosshairShape, 99);
    // Far beyond the range of SDL scancodes, so it cannot be used as an index or a key.
    prefs.set_int(player_keys::key_binding(gfx::Action::Back), 100000);
    // Only r is loaded; d is a plain default-constructed struct to compare against.
    PlayerSettings d, r = PlayerSettings::load(prefs);
    EXPECT_EQ(r.aim.sensitivity, d.aim.sensitivity);
    EXPECT_EQ(r.ui_scale, d.ui_scale);
    EXPECT_EQ(r.frame_cap, d.frame_cap);
    EXPECT_EQ(r.crosshair_shape, d.crosshair_shape);
    EXPECT_EQ(r.keys.key(gfx::Action::Back), SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(prefs.get_int(player_keys::kFrameCap), 3);  // nothing saved is lost
}

}  // namespace
}  // namespace ls
