/*
 * Checks how panels fit the device's safe area, how the safe-area event treats its subscribers and
 * how sliding panels move in. The fixture sets a screen of 1000 by 500 before a scene loads, and
 * the expected positions follow from that size. The safe-area test changes the insets and steps a
 * frame so that the panels can follow; the slide tests compare a panel's anchored position from
 * frame to frame.
 */
#include <fmt/format.h>

#include "frontend/SafeAreaDetection.h"
#include "frontend/SafeAreaPanel.h"
#include "frontend/UI_SlideIn.h"
#include "frontend_fixture.h"
#include "platform/rect_transform.h"

namespace ls {
namespace {

struct Panels : test::FrontendTest {
    Panels() { h.world().device().set_screen_size({1000, 500}); }
    AnchoredRect& rect(const std::string& path) { return h.get<AnchoredRect>(path); }
};

TEST_F(Panels, SafeAreaPanelsSpanTheSafeAreaAndEnabledOnesFollowItsChanges) {
    Device& d = h.world().device();
    // The insets run left, top, right, bottom, while the resulting rectangle is x, y, width,
    // height from the bottom left: 1000 - 100 = 900 wide and 500 - 50 = 450 high.
    d.set_safe_area_insets({100, 0, 0, 50});  // a notch on the left, a bar at the bottom
    h.load(R"({ "objects": [
        { "name": "Watcher", "components": [ { "type": "SafeAreaDetection" } ] },
        { "name": "On", "components": [ { "type": "AnchoredRect", "fields": {
            "anchorMin": [0.2, 0.2], "anchorMax": [0.3, 0.3], "sizeDelta": [0, 0] } },
            { "type": "SafeAreaPanel" } ] },
        { "name": "Off", "components": [ { "type": "AnchoredRect", "fields": { "sizeDelta": [0, 0] } },
            { "type": "SafeAreaPanel" } ] } ] })");
    h.step();
    EXPECT_EQ(rect("/On").rect(), (Rect{100, 50, 900, 450}));
    EXPECT_EQ(rect("/Off").rect(), (Rect{100, 50, 900, 450}));
    h.at("/Off").set_active(false);

    d.set_safe_area_insets({0, 40, 0, 0});  // rotated: the notch is now at the top
    h.step();
    EXPECT_EQ(rect("/On").rect(), (Rect{0, 0, 1000, 460}));
    // 0.1 comes from the first fit, 100 / 1000 and 50 / 500. A refit to the new area would give 0.
    EXPECT_EQ(rect("/Off").anchor_min, glm::vec2(0.1f, 0.1f)) << "a disabled panel is not refitted";
    h.at("/Off").set_active(true);
    EXPECT_EQ(rect("/Off").anchor_min, glm::vec2(0.1f, 0.1f)) << "only its creation fits it";
}

TEST_F(Panels, SafeAreaChangedCallsEverySubscriberAndForgetsUnsubscribedOnes) {
    SafeAreaChanged event;
    std::vector<std::string> seen;
    int a = event.subscribe([&](Rect r) { seen.push_back(fmt::format("a{}", r.x)); });
    // Declared before the subscription because the callback captures it by reference and uses its
    // own id to unsubscribe during a raise. Removing itself there must not disturb the raise in
    // progress.
    int b = 0;
    b = event.subscribe([&](Rect r) {
        seen.push_back(fmt::format("b{}", r.x));
        event.unsubscribe(b);
    });
    event.raise(Rect{1, 0, 0, 0});
    event.raise(Rect{2, 0, 0, 0});
    event.unsubscribe(a);
    event.raise(Rect{3, 0, 0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_TRUE(event.empty());
}

// Doubled braces are fmt's escape for a literal brace, so only the slide type and the smooth value
// are filled in.
std::string slide_scene(const char* type, float smooth) {
    return fmt::format(R"({{ "objects": [ {{ "name": "Panel", "components": [
        {{ "type": "AnchoredRect", "fields": {{ "anchoredPosition": [30, 40] }} }},
        {{ "type": "UI_SlideIn", "fields": {{ "slideType": "{}", "smooth": {} }} }} ] }} ] }})",
                       type, smooth);
}

TEST_F(Panels, ABottomPanelStartsOneScreenDownAndCloses10PercentOfTheGapEachFrame) {
    h.load(slide_scene("FromBottom", 0.1f));
    glm::vec2 p = rect("/Panel").anchored_position;
    EXPECT_FLOAT_EQ(p.x, 30);
    EXPECT_FLOAT_EQ(p.y, 40 - 500);
    h.step();
    // Each frame closes a tenth of what is left: the gap of 500 becomes 450, then 405.
    EXPECT_FLOAT_EQ(rect("/Panel").anchored_position.y, 40 - 450);
    h.world().time().set_scale(0);  // frozen game: the panel still glides
    h.step();
    EXPECT_FLOAT_EQ(rect("/Panel").anchored_position.y, 40 - 405);
    EXPECT_FLOAT_EQ(rect("/Panel").anchored_position.x, 30);
    // The gap shrinks by a factor and need not reach exactly 0, hence the tolerance.
    h.step(300);
    EXPECT_NEAR(rect("/Panel").anchored_position.y, 40, 1e-3);
}

TEST_F(Panels, EachEdgeEntersFromItsOwnSideAndReEnablingStartsAgainFromWhereItIs) {
    struct Case {
        const char* type;
        glm::vec2 start;
    };
    // The offset from (30, 40) is one screen height, 500, for the vertical types and one width,
    // 1000, for the horizontal ones.
    for (Case c : {Case{"FromBottom", {30, -460}}, Case{"FromTop", {30, 540}},
                   Case{"FromLeft", {-970, 40}}, Case{"FromRight", {1030, 40}}}) {
        SCOPED_TRACE(c.type);
        h.load(slide_scene(c.type, 0.5f));
        EXPECT_EQ(rect("/Panel").anchored_position, c.start);
        h.step();
        glm::vec2 halfway = rect("/Panel").anchored_position;
        EXPECT_EQ(halfway, (c.start + glm::vec2(30, 40)) * 0.5f);
        h.at("/Panel").set_active(false);
        h.at("/Panel").set_active(true);
        // The start offset is added to the current position, not to the resting one. FromBottom is
        // at y -210 halfway and starts again at -710.
        EXPECT_EQ(rect("/Panel").anchored_position, halfway + (c.start - glm::vec2(30, 40)));
    }
}

TEST_F(Panels, ASmoothOfZeroFreezesThePanelAndCloseWindowActsOnlyOnVerticalPanels) {
    h.load(slide_scene("FromTop", 0));
    h.step(10);
    EXPECT_EQ(rect("/Panel").anchored_position, glm::vec2(30, 540));

    h.load(slide_scene("FromBottom", 1));
    h.step();
    // With a smooth of 1 a frame covers the whole gap, so the next position is the panel's target
    // itself.
    h.get<UI_SlideIn>("/Panel").CloseWindow();
    h.step();
    EXPECT_EQ(rect("/Panel").anchored_position, glm::vec2(30, 625));

    h.load(slide_scene("FromLeft", 1));
    h.step();
    h.get<UI_SlideIn>("/Panel").CloseWindow();
    h.step();
    EXPECT_EQ(rect("/Panel").anchored_position, glm::vec2(30, 40));
}

}  // namespace
}  // namespace ls
