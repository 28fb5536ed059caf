// The scope zooms in steps and sways gently; the aim follows the aim input within its limits,
// stops while the game is frozen, and carries the sway so the shot goes where the view looks.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "controls/caption.h"
#include "controls/controls_adapter.h"
#include "controls/input_hint.h"
#include "controls/scope.h"
#include "controls/swipe_aim.h"
#include "game_setup.h"
#include "platform/audio/audio_source.h"
#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "script_runner.h"
#include "support/harness.h"

namespace ls {
namespace {

// The zoom list is out of order and holds 400, so the scene covers both sorting and dropping: the
// steps become 30, 20 and 10. Yaw turns Player and pitch turns its child Eye, so each angle can be
// read from its own transform. Neither object has a starting rotation, so the limits count from 0.
const char* kScene = R"({ "name": "aim", "objects": [
  { "name": "Player", "children": [ { "name": "Eye", "components": [
      { "type": "Scope", "fields": { "zoomFieldsOfView": [10, 30, 400, 20], "sway": 0.5 } } ] } ] },
  { "name": "Swipe", "components": [
      { "type": "SwipeAim", "fields": { "yawTarget": "/Player", "pitchTarget": "/Player/Eye",
                                        "minPitch": -10, "maxPitch": 20, "yawRange": 45 } } ] }
]})";

// Each test gets its own harness with kScene loaded and one step already taken, so changes to the
// scope, the aim or the time scale do not carry over to the next test.
struct Controls : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        h.load(kScene);
        h.step();
    }
    Scope& scope() { return h.get<Scope>("/Player/Eye"); }
    // Read back in [0, 360), so a slight turn to the left comes out just below 360 and has to be
    // folded before its size is compared.
    float yaw() { return h.at("/Player").transform().local_euler_angles().y; }
    // Positive X tilts the view down, the opposite sign to the aim input, where positive is up.
    float pitch_down() { return h.at("/Player/Eye").transform().local_euler_angles().x; }
    // The input is applied by the step that follows it, so a test can check the angles as soon as
    // this returns.
    void aim(glm::vec2 d) {
        h.world().input().add_aim(d);
        h.step();
    }
};

// Walks the sorted steps 30, 20, 10: zooming in from unscoped lands on index 0, a jump of 5 ends
// on index 2, and one step out gives index 1.
TEST_F(Controls, ZoomStepsGoFromWideToCloseAndBadStepsAreDropped) {
    EXPECT_EQ(scope().step_count(), 3);  // 400 is not a field of view
    // 0 means that the scope sets no field of view, which is the state while unscoped.
    EXPECT_EQ(scope().field_of_view(), 0);
    scope().zoom_in();  // zooming in scopes first
    EXPECT_TRUE(scope().scoped());
    EXPECT_EQ(scope().field_of_view(), 30);
    // Five steps are more than the list has; the zoom stops at the closest one instead of running
    // past the end.
    scope().zoom(5);
    EXPECT_EQ(scope().field_of_view(), 10);
    scope().zoom_out();
    EXPECT_EQ(scope().field_of_view(), 20);
    scope().toggle();
    EXPECT_FALSE(scope().scoped());
    scope().toggle();
    EXPECT_EQ(scope().zoom_step(), 0);  // scoping again starts wide
}

// The clamped angle is what the next input adds to. Yaw goes 10 + 100 = 110, held to 45; pitch
// goes 5 + 100 = 105, held to 20 up, which reads 340. From there 100 down is -80, held to -10,
// which reads 10. Had the excess been kept, 105 - 100 = 5 up would read 355.
TEST_F(Controls, AimFollowsTheInputWithinItsLimits) {
    aim({10, 5});
    EXPECT_NEAR(yaw(), 10, 1e-3);
    EXPECT_NEAR(pitch_down(), 355, 1e-3);  // 5 up is -5 about X, read back in [0, 360)
    aim({100, 100});
    EXPECT_NEAR(yaw(), 45, 1e-3);
    EXPECT_NEAR(pitch_down(), 340, 1e-3);
    aim({0, -100});
    EXPECT_NEAR(pitch_down(), 10, 1e-3);
}

TEST_F(Controls, TheAimHoldsStillWhileTheGameIsFrozen) {
    // With a time scale of 0 the steps still run and input still arrives, so this checks that
    // SwipeAim itself ignores the 10 degrees.
    h.world().time().set_scale(0);
    aim({10, 0});
    EXPECT_NEAR(yaw(), 0, 1e-3);
}

// No aim input is given here, so any yaw that Player shows is the sway carried over from the
// scope.
TEST_F(Controls, ScopedTheAimSwaysGentlyAndStopsSwayingWhenUnscoped) {
    scope().set_scoped(true);
    float largest = 0;
    for (int i = 0; i < 240; ++i) {
        h.step();
        // Folds the angle into (-180, 180]: a sway of 0.3 to the left reads 359.7 and would
        // otherwise count as almost a full turn.
        float y = yaw() > 180 ? yaw() - 360 : yaw();
        largest = std::max(largest, std::abs(y));
    }
    // The lower bound proves that the view moves at all; the upper one is the scene's sway of 0.5
    // with a little room for rounding.
    EXPECT_GT(largest, 0.2f);
    EXPECT_LE(largest, 0.5f + 1e-3f);
    scope().set_scoped(false);
    h.step();
    // The sway is an offset on top of the aim, so unscoping has to bring yaw back to exactly where
    // the aim was and leave none of the offset behind.
    EXPECT_NEAR(yaw(), 0, 1e-3);
}

// Follows the sway amplitude through one breath. It is the product of sway, the factor of the zoom
// step, the reference stability over the weapon's, and the breath factor; with the first weapon
// the stability part is 60 / 60 = 1.
TEST(ScopeBreath, AHeldBreathSteadiesThenRunsOutIntoAGaspAndRefillsOnceLetGo) {
    test::Harness h;
    h.load(R"({ "name": "b", "objects": [ { "name": "Eye", "components": [
        { "type": "Scope", "fields": { "zoomFieldsOfView": [8, 4], "sway": 0.2,
            "swayByStep": [1, 1.5], "stabilityByWeapon": [60, 120], "stabilityReference": 60,
            "breathHold": 2, "breathSteady": 0.1, "gaspSway": 2, "gaspTime": 1,
            "breathRecover": 2 } } ] } ] })");
    h.step();
    Scope& s = h.get<Scope>("/Eye");
    s.set_scoped(true);
    h.seconds(1.5f);
    EXPECT_NEAR(s.sway_amplitude(), 0.2f, 1e-3);
    // From the wide step's factor 1 to the next one's 1.5: 0.2 * 1.5 = 0.3.
    s.zoom_in();  // a closer step sways more
    h.step();
    EXPECT_NEAR(s.sway_amplitude(), 0.3f, 1e-3);

    // One second of a two-second hold leaves half the breath, and the steady factor brings the
    // sway to 0.3 * 0.1 = 0.03.
    h.world().input().set_hold_breath(true);
    h.seconds(1);
    EXPECT_TRUE(s.holding_breath());
    EXPECT_NEAR(s.breath(), 0.5f, 0.02f);
    EXPECT_NEAR(s.sway_amplitude(), 0.03f, 0.005f);
    // Now 2.25 seconds into the hold, about a quarter of a second after the breath ran out and
    // still inside the one-second gasp. The full gasp would be 0.3 * 2 = 0.6; the check only asks
    // for clearly more than the plain 0.3.
    h.seconds(1.25f);  // spent: a gasp, stronger than the plain sway, even if still held
    EXPECT_TRUE(s.gasping());
    EXPECT_FALSE(s.holding_breath());
    EXPECT_GT(s.sway_amplitude(), 0.4f);
    h.seconds(1);
    EXPECT_FALSE(s.gasping());
    EXPECT_EQ(s.breath(), 0);  // still held: no refill
    // Letting go starts the refill: one second of the two that breathRecover takes gives back
    // half.
    h.world().input().set_hold_breath(false);
    h.seconds(1);
    EXPECT_NEAR(s.breath(), 0.5f, 0.02f);
    EXPECT_NEAR(s.sway_amplitude(), 0.3f, 0.01f);

    // A steadier weapon from the store sways less, from the next scoping.
    h.world().prefs().set_int("EquipeItem", 1);
    // The weapon's stability is taken up on scoping, so the scope has to be left and entered
    // again. That also returns to the wide step: 0.2 * 1 * 60 / 120 = 0.1.
    s.set_scoped(false);
    s.set_scoped(true);
    h.seconds(1.5f);
    EXPECT_NEAR(s.sway_amplitude(), 0.1f, 1e-3);
}

// The last number of turn does not multiply the angle: "turn 12 0 4" ends at a yaw of 12, not 48.
// The check reads SwipeAim's own angles because the transform also carries the sway while scoped.
TEST_F(Controls, ScenarioCommandsScopeZoomAndAim) {
    ScriptRunner r(h.world());
    install_script_commands(r);
    r.load_text("scope on\nzoom 1\nturn 12 0 4\n");
    ASSERT_EQ(r.run(), 0) << r.error();
    EXPECT_EQ(scope().field_of_view(), 20);
    EXPECT_NEAR(h.get<SwipeAim>("/Swipe").yaw_pitch().x, 12, 1e-3);
    // A word where a number belongs makes the run fail instead of counting as a zoom of 0.
    r.load_text("zoom x\n");
    EXPECT_EQ(r.run(), 1);
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// The first drone sits 50 away with a range of 30, so a viewer at the origin is too far and one at
// z = 25 is near enough. Its caption also needs its sound to be playing. Drone2 has neither a
// range nor a sound and depends on being active alone.
TEST(Captions, ShowWhileActiveWithinRangeOrForAWhileAfterAFlash) {
    test::Harness h;
    h.load(R"({ "name": "c", "objects": [
      { "name": "Drone", "position": [0, 0, 50], "components": [
          { "type": "AudioSource", "fields": { "loop": true, "playOnAwake": true } },
          { "type": "Caption", "fields": { "text": "Drone approaching", "range": 30 } } ] },
      { "name": "Escape", "components": [
          { "type": "Caption", "fields": { "text": "Target escaping", "mode": "Flash", "seconds": 1 } } ] },
      { "name": "Drone2", "position": [0, 0, 10], "components": [
          { "type": "Caption", "fields": { "text": "Drone approaching", "mode": "WhileActive" } } ] } ]})");
    h.step();
    auto texts = [&](glm::vec3 viewer) {
        std::vector<std::string> out;
        for (auto& c : shown_captions(viewer)) out.push_back(c.text);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(texts({0, 0, 0}), V{"Drone approaching"});  // one line per text
    h.at("/Drone2").set_active(false);
    EXPECT_EQ(texts({0, 0, 0}), V{});  // the first drone is beyond its range
    EXPECT_EQ(texts({0, 0, 25}), V{"Drone approaching"});
    h.at("/Drone").get_component<AudioSource>()->stop();
    EXPECT_EQ(texts({0, 0, 25}), V{});  // its sound stopped
    // Both drones are silent or switched off by now, so the flashed text stands alone. Its one
    // second is over after the 1.1 seconds below.
    h.get<Caption>("/Escape").Flash();
    EXPECT_EQ(texts({0, 0, 0}), V{"Target escaping"});
    h.seconds(1.1f);
    EXPECT_EQ(texts({0, 0, 0}), V{});
}

TEST(InputHints, HelpTextsFollowTheDeviceUsedLast) {
    test::Harness h;
    h.load(R"({ "name": "hint", "objects": [ { "name": "Help", "components": [
        { "type": "Text", "fields": { "text": "authored" } },
        { "type": "InputHint", "fields": { "keyboardMouse": "Click and drag to aim",
                                           "controller": "Move the stick to aim" } } ] } ]})");
    h.step();
    // The same Text component is kept across the steps: the hint rewrites its text in place, and
    // the authored text is already gone after the first step.
    Text& text = h.get<Text>("/Help");
    EXPECT_EQ(text.text, "Click and drag to aim");
    h.world().input().set_last_kind(InputKind::Controller);
    h.step();
    EXPECT_EQ(text.text, "Move the stick to aim");
    h.world().input().set_last_kind(InputKind::KeyboardMouse);
    h.step();
    EXPECT_EQ(text.text, "Click and drag to aim");
}

// The scene has no Glyph objects; the hint makes one with a Letter under each button. Back names
// no keyboard key, so its glyph has nothing to show until a controller is used.
TEST(InputHints, ButtonGlyphsFollowTheDeviceAndLeaveTheLabelAsItIs) {
    test::Harness h;
    h.load(R"({ "name": "glyphs", "objects": [ { "name": "Play", "components": [
        { "type": "AnchoredRect" }, { "type": "InputHint", "fields": { "key": "Enter", "pad": "A" } } ],
        "children": [ { "name": "Label", "components": [ { "type": "Text", "fields": { "text": "PLAY" } } ] } ] },
      { "name": "Back", "components": [
        { "type": "AnchoredRect" }, { "type": "InputHint", "fields": { "pad": "B" } } ] } ]})");
    struct Case {
        InputKind kind;
        const char* play;
        const char* back;  // "" when the glyph is hidden
    };
    // The keyboard comes round a second time to show that a glyph that was shown can be hidden
    // again and a changed letter goes back.
    for (const Case& c :
         {Case{InputKind::KeyboardMouse, "Enter", ""}, Case{InputKind::Controller, "A", "B"},
          Case{InputKind::KeyboardMouse, "Enter", ""}}) {
        h.world().input().set_last_kind(c.kind);
        h.step();
        for (auto [button, want] : {std::pair{"/Play", c.play}, {"/Back", c.back}}) {
            SceneObject& glyph = h.at(std::string(button) + "/Glyph");
            // A hidden glyph counts as an empty string, so one comparison covers both whether it
            // shows and what it says.
            std::string shown =
                glyph.active_self() ? h.get<Text>(std::string(button) + "/Glyph/Letter").text : "";
            EXPECT_EQ(shown, want) << button;
        }
        EXPECT_EQ(h.get<Text>("/Play/Label").text, "PLAY");
    }
}

TEST(InputHints, NoShippedTextTellsADesktopPlayerToTapOrDragOnTheScreen) {
    // [^"]* keeps the match inside one JSON string, and the word boundaries let "tape" pass while
    // "Tap to fire" is caught.
    const std::regex touch_words(R"re("text": "[^"]*\b(tap|TAP|Tap|on the screen)\b)re");
    for (auto& entry :
         std::filesystem::recursive_directory_iterator(test::Harness::shipped_data())) {
        if (entry.path().extension() != ".json") continue;
        // Kept in a variable because the match holds iterators into this string and is still read
        // in the failure message.
        std::string json = test::read_text(entry.path().string());
        std::smatch m;
        EXPECT_FALSE(std::regex_search(json, m, touch_words)) << entry.path() << ": " << m.str();
    }
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// Holds just the two references that the adapter looks for; reflection fills them from the paths
// in the scene.
struct TestSetup : Component {
    Ref<SceneObject> scope, swipe;
    static void reflect(TypeBuilder<TestSetup>& t) {
        t.field("scope", &TestSetup::scope).field("swipe", &TestSetup::swipe);
    }
};

TEST(ControlsAdapter, AMissionSceneWithoutScopeOrAimGetsThemFromItsControls) {
    // The type has to be registered, and the adapter told its name, before the scene that uses it
    // is loaded.
    TypeRegistry::global().add<TestSetup>("ControlsTestSetup");
    test::Harness h;
    h.world().system<ControlsAdapter>()->setup_type = "ControlsTestSetup";
    h.load(R"({ "name": "m", "objects": [
      { "name": "Player", "rotation": [0, 90, 0], "children": [
          { "name": "Eye", "tag": "MainCamera", "components": [
              { "type": "Camera", "fields": { "fieldOfView": 50 } } ] } ] },
      { "name": "Setup", "components": [
          { "type": "ControlsTestSetup", "fields": { "scope": "/ScopeButton", "swipe": "/Swipe" } } ] },
      { "name": "ScopeButton", "components": [ { "type": "AnchoredRect" }, { "type": "Button" } ] },
      { "name": "Swipe", "active": false } ]})");
    h.step();
    Scope* scope = h.at("/Player/Eye").get_component<Scope>();
    ASSERT_NE(scope, nullptr);
    EXPECT_FLOAT_EQ(scope->zoom_fields_of_view.front(), 20);  // from the camera's 50
    // The scene wires nothing to this button, so a click that scopes shows that the adapter
    // connected it.
    h.get<Button>("/ScopeButton").click();
    EXPECT_TRUE(scope->scoped());

    h.at("/Swipe").set_active(true);  // the tutorial closed: the aim starts
    // Player starts at a yaw of 90, so these 10 degrees have to end at 100.
    h.world().input().add_aim({10, 0});
    h.step();
    // Turned from where the level put the player, not from a pose of its own.
    EXPECT_NEAR(h.at("/Player").transform().local_euler_angles().y, 100, 0.01);
}

}  // namespace
}  // namespace ls
