/*
 * Drives the UI widgets through a loaded scene: a test writes its objects as JSON, changes a
 * widget directly or feeds it pointer or key input, and reads what happened. Rectangles are x, y,
 * width and height with y growing upwards, while pointer positions pass through from_top_left
 * first. Buttons, toggles and sliders report through bindings to a probe object, whose list of
 * calls shows which handlers ran and in what order. Input is set first and takes effect in the
 * next step, so a check made before that step sees the old state.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/canvas_group.h"
#include "platform/rect_transform.h"
#include "platform/reflection.h"
#include "platform/ui_button.h"
#include "platform/ui_focus.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_system.h"
#include "platform/ui_text.h"
#include "platform/ui_toggle.h"
#include "support/harness.h"

namespace ls {
namespace {

// Anchors are fractions of the parent, so resolved edges carry float rounding and are compared
// within a thousandth of a unit.
void expect_rect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

// The receiving end of the widgets' bindings. Each handler appends one entry, so a test can check
// the number, the order and the values of the notifications at once. Numbers are written in their
// shortest form, 2.5 as "2.5" and 10 as "10".
struct UiProbe : Component {
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("clicked"); }
    void Flag(bool on) { calls.push_back(on ? "on" : "off"); }
    void Level(float v) { calls.push_back(fmt::format("{}", v)); }
    // The names given here are the ones scene data uses after the dot, as in
    // "/Probe#UiProbe.Clicked"; renaming one means changing the JSON in the tests too.
    static void reflect(TypeBuilder<UiProbe>& t) {
        t.handler("Clicked", &UiProbe::Clicked)
            .handler("Flag", &UiProbe::Flag)
            .handler("Level", &UiProbe::Level);
    }
};

struct Ui : ::testing::Test {
    Ui() {
        // The fixture is built anew for each test but the type registry is global, so the flag
        // keeps the probe type from being added twice in one run.
        static bool registered = false;
        if (!registered) TypeRegistry::global().add<UiProbe>("UiProbe");
        registered = true;
    }
    test::Harness h;
    // Looks the probe up on each call, because loading another scene replaces it and a kept
    // reference would dangle.
    std::vector<std::string>& calls() { return h.get<UiProbe>("/Probe").calls; }
    /// A AnchoredRect at pixel rectangle (x, y, w, h) of the screen.
    static std::string at(float x, float y, float w, float hgt) {
        // With both anchors and the pivot at the lower left corner, the anchored position is the
        // rectangle's own corner and the size delta is its full size. That holds for a parent
        // starting at the screen's origin. Doubled braces are fmt's escape for single ones.
        return fmt::format(
            R"({{ "type": "AnchoredRect", "fields": {{ "anchorMin": [0, 0], "anchorMax": [0, 0],
                "pivot": [0, 0], "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}] }} }})",
            x, y, w, hgt);
    }
    // The text in extra goes straight after the Button component, so it has to begin with its own
    // comma.
    static std::string button(const std::string& name, const std::string& rect,
                              const std::string& extra = "") {
        return R"({ "name": ")" + name + R"(", "components": [ )" + rect +
               R"(, { "type": "Button", "fields": { "onClick": [ { "call": "/Probe#UiProbe.Clicked" } ] } } )" +
               extra + "] }";
    }
    // Puts the probe in front of the given objects, which must be a comma-separated list with no
    // comma at either end.
    void load_ui(const std::string& objects) {
        h.load(R"({ "objects": [ { "name": "Probe", "components": [ { "type": "UiProbe" } ] },
                   )" +
               objects + "] }");
    }
    UiSystem& ui() { return *h.world().system<UiSystem>(); }
    /// A pointer press and release at UI point `p`, delivered by one frame.
    void tap(glm::vec2 p) {
        Input& in = h.world().input();
        // The height must be that of the current screen, or the converted point misses the widget.
        in.set_pointer(from_top_left(p, h.world().device().screen_size().y));
        // Press and release are both set before the step, so the UI has to notice a click that
        // begins and ends within a single frame.
        in.set_pointer_button(0, true);
        in.set_pointer_button(0, false);
        h.step();
    }
};

TEST_F(Ui, MenuKeysMoveAFocusBetweenReachableWidgetsAndPressIt) {
    // A B on the top row, C under A, a slider under B; a pop-up with its backdrop and OK.
    load_ui(button("A", at(100, 500, 100, 50)) + "," + button("B", at(400, 500, 100, 50)) + "," +
            button("C", at(100, 200, 100, 50)) + "," + R"({ "name": "Level", "components": [ )" +
            at(400, 200, 200, 40) +
            R"(, { "type": "Slider", "fields": { "minValue": 0, "maxValue": 10, "value": 5 } } ] },
            { "name": "Popup", "active": false, "components": [ )" +
            at(0, 0, 1280, 720) + R"(, { "type": "Image" } ], "children": [ )" +
            button("Ok", at(600, 300, 100, 50)) + "] }");
    h.step();
    UiFocus& focus = *h.world().system<UiFocus>();
    // One key press per frame: the step delivers it, and the focus can be read right after.
    auto key = [&](NavKey k) {
        h.world().input().press_nav(k);
        h.step();
    };
    auto focused = [&] {
        Selectable* s = focus.focused();
        return s ? s->object().name() : std::string("none");
    };
    EXPECT_EQ(focused(), "none");
    key(NavKey::Press);  // the first key only shows the focus, top left first
    EXPECT_EQ(focused(), "A");
    EXPECT_TRUE(calls().empty());
    struct Step {
        NavKey key;
        const char* then;
    };
    // The second Right finds nothing beyond B and stays there. Left on the slider changes its
    // value instead of moving to C, so Up is needed to get away from it.
    const Step steps[] = {{NavKey::Right, "B"},    {NavKey::Right, "B"}, {NavKey::Down, "Level"},
                          {NavKey::Left, "Level"},  // a slider takes left and right itself
                          {NavKey::Up, "B"},       {NavKey::Left, "A"},  {NavKey::Down, "C"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        key(steps[i].key);
        EXPECT_EQ(focused(), steps[i].then) << "step " << i;
    }
    // The single Left took the value from 5 to 4.
    EXPECT_FLOAT_EQ(h.get<Slider>("/Level").value, 4);
    // The focus is on C by now. The very first Press ran no handler, so exactly one click is
    // expected in the list.
    key(NavKey::Press);
    EXPECT_EQ(calls(), (std::vector<std::string>{"clicked"}));
    // Behind a pop-up's backdrop nothing keeps the focus; the next key finds the pop-up's OK.
    h.at("/Popup").set_active(true);
    // The pop-up was inactive until now, so its full-screen image covered nothing. This frame lets
    // the focus notice that C can no longer be reached.
    h.step();
    EXPECT_EQ(focused(), "none");
    key(NavKey::Down);
    EXPECT_EQ(focused(), "Ok");
    EXPECT_EQ(focus.focused_area(), (Rect{600, 300, 100, 50}));
}

// The first call turns it on and is heard, the second changes nothing. The silent call turns it
// off, which makes the following set to false no change either, and the last call is heard again.
// That gives two notifications from five calls, the same for the scene's binding and for the
// listener added in code.
TEST_F(Ui, AToggleRunsItsChangeBindingsOnlyWhenItsValueChanges) {
    load_ui(R"({ "name": "T", "components": [ { "type": "Toggle", "fields": { "isOn": false,
        "onValueChanged": [ { "call": "/Probe#UiProbe.Flag" } ] } } ] })");
    Toggle& t = h.get<Toggle>("/T");
    std::vector<bool> heard;
    t.add_listener([&](bool v) { heard.push_back(v); });
    t.set_is_on(true);
    t.set_is_on(true);
    t.set_is_on_without_notify(false);
    t.set_is_on(false);
    t.set_is_on(true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"on", "on"}));
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST_F(Ui, ASliderClampsAndNotifiesOnlyOnChange) {
    load_ui(R"({ "name": "S", "components": [ { "type": "Slider", "fields": { "minValue": -1,
        "maxValue": 1, "value": 5, "onValueChanged": [ { "call": "/Probe#UiProbe.Level" } ] } } ] })");
    Slider& s = h.get<Slider>("/S");
    EXPECT_EQ(s.value, 1) << "an authored value outside the range is clamped at creation";
    s.set_value(3);  // clamps to 1: no change
    // The one call that is heard. The repeat changes nothing, the step to 0 is silent, and the
    // clamping at creation left no entry either.
    s.set_value(-0.5f);
    s.set_value(-0.5f);
    s.set_value_without_notify(0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"-0.5"}));
    // 0 lies halfway between -1 and 1: (0 + 1) / 2 = 0.5.
    EXPECT_FLOAT_EQ(s.normalized_value(), 0.5f);
}

TEST_F(Ui, SetNativeSizeGivesTheImageItsSpritesSizeWhateverItsAnchors) {
    h.load(R"({ "assets": [ { "type": "Sprite", "name": "badge",
                              "fields": { "nativeWidth": 48, "nativeHeight": 24 } } ],
        "objects": [ { "name": "Panel", "components": [ )" +
           at(100, 100, 200, 100) + R"( ],
          "children": [
            { "name": "Stretched", "components": [ { "type": "AnchoredRect", "fields": {
                "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
              { "type": "Image", "fields": { "sprite": "badge" } } ] },
            { "name": "Plain", "components": [ { "type": "AnchoredRect" }, { "type": "Image" } ] }
          ] } ] })");
    h.get<Image>("/Panel/Stretched").set_native_size();
    // The panel's centre is (200, 150). A size of 48 by 24 around it starts at 200 - 24 = 176 and
    // 150 - 12 = 138, although the anchors stretch over the whole panel.
    expect_rect(h.get<AnchoredRect>("/Panel/Stretched").rect(), {176, 138, 48, 24});
    h.get<Image>("/Panel/Plain").set_native_size();  // no sprite: unchanged
    // 100 by 100 is the size a rectangle has when its data gives none.
    EXPECT_EQ(h.get<AnchoredRect>("/Panel/Plain").size(), glm::vec2(100, 100));
}

TEST_F(Ui, AnchoredRectanglesResolveThroughTheirParentsAndTheSafeArea) {
    Device& d = h.world().device();
    d.set_screen_size({1000, 500});
    // The order is left, top, right, bottom: x is 80, y is 30, the width 1000 - 80 - 0 = 920 and
    // the height 500 - 20 - 30 = 450.
    d.set_safe_area_insets({80, 20, 0, 30});
    EXPECT_EQ(d.safe_area(), (Rect{80, 30, 920, 450}));
    // A panel fitted to the safe area by its anchors (how safe-area panels do it), and children.
    Rect safe = d.safe_area();
    glm::vec2 screen = d.screen_size();
    // The anchors are the safe area's edges as fractions of the screen, here 0.08 and 0.06 up to 1
    // and 0.96. With a size delta of zero the rectangle is exactly the span between them.
    h.load(fmt::format(R"({{ "objects": [ {{ "name": "Safe", "components": [
        {{ "type": "AnchoredRect", "fields": {{ "anchorMin": [{}, {}], "anchorMax": [{}, {}],
           "sizeDelta": [0, 0] }} }} ],
        "children": [
          {{ "name": "TopBar", "components": [ {{ "type": "AnchoredRect", "fields": {{
              "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
              "anchoredPosition": [0, -10], "sizeDelta": [-40, 60] }} }} ] }},
          {{ "name": "Centre", "components": [ {{ "type": "AnchoredRect", "fields": {{
              "anchoredPosition": [15, -5], "sizeDelta": [100, 50] }} }} ] }},
          {{ "name": "NoRect", "children": [ {{ "name": "Corner", "components": [
              {{ "type": "AnchoredRect", "fields": {{ "anchorMin": [1, 0], "anchorMax": [1, 0],
                 "pivot": [1, 0], "sizeDelta": [10, 10] }} }} ] }} ] }} ] }} ] }})",
                       safe.x / screen.x, safe.y / screen.y, (safe.x + safe.width) / screen.x,
                       (safe.y + safe.height) / screen.y));
    expect_rect(h.get<AnchoredRect>("/Safe").rect(), safe);
    // The width is 920 - 40 = 880 around the centre 540, so x is 100. The top edge hangs 10 below
    // the safe area's 480, and 470 - 60 gives y = 410.
    expect_rect(h.get<AnchoredRect>("/Safe/TopBar").rect(), {100, 410, 880, 60});
    // Without anchors in the data the centre is used: (540, 255) moved by (15, -5) is (555, 250),
    // and half the size off that is (505, 225).
    expect_rect(h.get<AnchoredRect>("/Safe/Centre").rect(), {505, 225, 100, 50});
    // An object without a AnchoredRect in between: laid out in the nearest ancestor's rectangle.
    expect_rect(h.get<AnchoredRect>("/Safe/NoRect/Corner").rect(), {990, 30, 10, 10});
    // Insets survive a resize of the screen.
    d.set_screen_size({800, 600});
    EXPECT_EQ(d.safe_area(), (Rect{80, 30, 720, 550}));
    // Setting the area works the insets out from the current screen: 600 - 550 leaves 50 at the
    // top.
    d.set_safe_area({0, 0, 800, 550});
    EXPECT_EQ(d.safe_area_insets(), (Insets{0, 50, 0, 0}));
}

TEST_F(Ui, APressGoesToTheTopmostWidgetAndAClickNeedsPressAndReleaseOnIt) {
    // Back and Front overlap in x 150-200; Front is later in scene order, so it is on top.
    load_ui(button("Back", at(100, 100, 100, 50)) + "," + R"({ "name": "Front", "components": [ )" +
            at(150, 100, 100, 50) +
            R"(, { "type": "Button", "fields": { "onClick": [
                { "set_active": "/Back", "value": false } ] } } ] })");
    // Both buttons contain this point, so the answer depends on the order alone; the next two
    // points lie on Back alone and on nothing.
    EXPECT_EQ(ui().raycast({175, 120}), &h.at("/Front"));
    EXPECT_EQ(ui().raycast({120, 120}), &h.at("/Back"));
    EXPECT_EQ(ui().raycast({50, 50}), nullptr);

    tap({120, 120});  // only Back there
    EXPECT_EQ(calls(), (std::vector<std::string>{"clicked"}));
    EXPECT_TRUE(ui().pointer_captured()) << "the frame's press went to the UI";
    // Press on Back, release outside it: no click.
    Input& in = h.world().input();
    in.set_pointer(from_top_left({120, 120}, 720));
    in.set_pointer_button(0, true);
    // The press gets a frame of its own, so the widget already holds the pointer when it moves
    // away.
    h.step();
    EXPECT_TRUE(ui().pointer_captured());
    in.set_pointer(from_top_left({600, 600}, 720));
    in.set_pointer_button(0, false);
    h.step();
    // Still the one click from the tap above.
    EXPECT_EQ(calls().size(), 1u);
    // Front's binding hides Back instead of calling the probe, so the count must stay at one while
    // Back becomes inactive.
    tap({175, 120});  // the overlap: Front takes it and hides Back
    EXPECT_FALSE(h.at("/Back").active_self());
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(Ui, DisabledWidgetsAndCanvasGroupsDecideWhatAPressReaches) {
    struct Case {
        const char* name;
        std::string cover;  // components on a cover object above the button
        bool clicks;
        const char* pressed;  // what selectable_at finds: "Cover", "Button" or ""
    };
    std::string rect = at(100, 100, 100, 50);
    std::string cover_button = R"(, { "type": "Button", "fields": { "interactable": false } })";
    // Two questions are asked of each cover: does it stop the press, and which widget is found. A
    // disabled button stops it and is itself found, while a plain image stops it with no widget to
    // find. In the last three rows the press passes through and the button below is found and
    // clicked.
    const Case cases[] = {
        {"a disabled button on top still covers", rect + cover_button, false, "Cover"},
        {"a group that is not interactable still covers",
         rect + cover_button +
             R"(, { "type": "OpacityGroup", "fields": { "interactable": false } })",
         false, "Cover"},
        {"a plain image covers", rect + R"(, { "type": "Image" })", false, ""},
        {"an image that is no raycast target lets it through",
         rect + R"(, { "type": "Image", "fields": { "raycastTarget": false } })", true, "Button"},
        {"a group that blocks no raycasts lets it through",
         rect + R"(, { "type": "Image" }, { "type": "OpacityGroup", "fields": {
             "blocksRaycasts": false } })",
         true, "Button"},
        {"a group at alpha 0 lets it through",
         rect + R"(, { "type": "Image" }, { "type": "OpacityGroup", "fields": { "alpha": 0 } })",
         true, "Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cover comes after the button in the scene, which puts it on top. Each load also
        // brings a new probe with an empty list, so the count checked below belongs to this row
        // alone.
        load_ui(button("Button", rect) + R"(, { "name": "Cover", "components": [ )" + c.cover +
                "] }");
        Selectable* s = ui().selectable_at({150, 125});
        std::string found = s ? s->object().name() : "";
        EXPECT_EQ(found, c.pressed);
        tap({150, 125});
        EXPECT_EQ(calls().size(), c.clicks ? 1u : 0u);
    }
}

TEST_F(Ui, AGroupAboveAButtonMakesItNotInteractableAndFadesIt) {
    load_ui(R"({ "name": "Panel", "components": [ { "type": "OpacityGroup", "fields": {
        "alpha": 0.5, "interactable": false } } ], "children": [ )" +
            button("Button", at(100, 100, 100, 50)) + "] }");
    Button& b = h.get<Button>("/Panel/Button");
    EXPECT_FALSE(b.is_interactable());
    // Half transparent is still enough to be pressed: the second tap below clicks with alpha
    // unchanged, unlike a group at alpha 0.
    EXPECT_FLOAT_EQ(group_alpha(b.object()), 0.5f);
    tap({150, 125});
    EXPECT_TRUE(calls().empty());
    // Written straight to the field; the next press already follows it without a reload.
    h.get<OpacityGroup>("/Panel").interactable = true;
    tap({150, 125});
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(Ui, ALabelOnAButtonPassesThePressToItAndCanvasOrderBeatsSceneOrder) {
    // Later fills the screen and comes last in the scene, so by scene order it would take the
    // press. The sorting order of 5 on Top's canvas lifts the button above it.
    load_ui(R"({ "name": "Top", "components": [ { "type": "Canvas", "fields": {
        "sortingOrder": 5 } } ], "children": [ )" +
            button("Button", at(100, 100, 100, 50)) + R"( ] },
        { "name": "Later", "components": [ )" +
            at(0, 0, 1280, 720) + R"(, { "type": "Image" } ] })");
    h.world().create_object("Label", &h.at("/Top/Button"));
    auto* label = h.at("/Top/Button/Label").add_component<AnchoredRect>();
    // Anchored to the button's corners with no size delta, the label covers all of it, so no press
    // can reach the button without meeting the label.
    label->anchor_min = {0, 0};
    label->anchor_max = {1, 1};
    label->size_delta = {0, 0};
    h.at("/Top/Button/Label").add_component<Text>();
    // The raycast names the label itself; the press then goes to the button it sits on.
    EXPECT_EQ(ui().raycast({150, 125}), &h.at("/Top/Button/Label"));
    tap({150, 125});
    EXPECT_EQ(calls(), (std::vector<std::string>{"clicked"}));
}

TEST_F(Ui, PressingAndDraggingASliderSetsItsValueFromThePointer) {
    load_ui(R"({ "name": "S", "components": [ )" + at(100, 100, 200, 20) +
            R"(, { "type": "Slider", "fields": { "minValue": 0, "maxValue": 10,
              "onValueChanged": [ { "call": "/Probe#UiProbe.Level" } ] } } ] },
        { "name": "T", "components": [ )" +
            at(400, 100, 50, 50) + R"(, { "type": "Toggle", "fields": {
              "onValueChanged": [ { "call": "/Probe#UiProbe.Flag" } ] } } ] })");
    Input& in = h.world().input();
    // The slider runs from x = 100 to 300, so 150 is a quarter of the way, 2.5 of 10, and 250 is
    // three quarters, 7.5.
    in.set_pointer(from_top_left({150, 110}, 720));
    in.set_pointer_button(0, true);
    h.step();
    // No new press is set: the button is still held, so moving alone changes the value.
    in.set_pointer(from_top_left({250, 110}, 720));
    h.step();
    in.set_pointer(from_top_left({900, 110}, 720));  // past the end: the maximum
    // The move and the release fall in the same frame, and the final position must still count
    // before the drag ends.
    in.set_pointer_button(0, false);
    h.step();
    tap({420, 120});
    EXPECT_EQ(calls(), (std::vector<std::string>{"2.5", "7.5", "10", "on"}));
}

}  // namespace
}  // namespace ls
