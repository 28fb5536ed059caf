#include "frontend/ModeSelection.h"

#include "frontend_fixture.h"
#include "platform/animation/animator.h"
#include "platform/ui_button.h"

namespace ls {
namespace {

constexpr const char* kModes = R"({ "objects": [
    { "name": "Modes", "components": [ { "type": "ModeSelection", "fields": {
        "ModeBtns": ["/Canvas/M0", "/Canvas/M1", "/Canvas/M2"], "PlayBtn": "/Canvas/Play" } } ] },
    { "name": "Canvas", "children": [
        { "name": "M0", "children": [ { "name": "Marker", "active": false } ] },
        { "name": "M1", "children": [ { "name": "Marker" } ] },
        { "name": "M2", "children": [ { "name": "Marker", "active": false } ] },
        { "name": "Play", "components": [ { "type": "AnchoredRect" },
            { "type": "Button", "fields": { "interactable": false } },
            { "type": "Animator", "enabled": false } ] } ] } ] })";

struct Modes : test::FrontendTest {
    ModeSelection& enter() {
        load_as(2, kModes);
        h.step();
        return h.get<ModeSelection>("/Modes");
    }
    std::string markers() {
        std::string out;
        for (const char* m : {"/Canvas/M0/Marker", "/Canvas/M1/Marker", "/Canvas/M2/Marker"})
            out += active(m) ? "*" : ".";
        return out;
    }
};

TEST_F(Modes, TheScreenShowsTheMarkersAsAuthoredNotTheLastPick) {
    prefs().set_int("SceneNumber", 2);
    enter();
    EXPECT_EQ(markers(), ".*.");
    EXPECT_FALSE(h.get<Button>("/Canvas/Play").interactable);
    EXPECT_FALSE(h.get<Animator>("/Canvas/Play").enabled());
}

TEST_F(Modes, APickIsStoredAtOnceAndOnlyItsMarkerStaysOn) {
    auto& modes = enter();
    modes.SelectMode(2);
    EXPECT_EQ(prefs().get_int("SceneNumber"), 2);
    EXPECT_EQ(markers(), "..*");
    EXPECT_TRUE(h.get<Button>("/Canvas/Play").interactable);
    EXPECT_TRUE(h.get<Animator>("/Canvas/Play").enabled());
    modes.SelectMode(0);
    modes.SelectMode(0);
    EXPECT_EQ(prefs().get_int("SceneNumber"), 0);
    EXPECT_EQ(markers(), "*..");
    EXPECT_TRUE(h.get<Button>("/Canvas/Play").interactable);
}

TEST_F(Modes, PlayGoesOnAndBackOrTheBackKeyGoesBackKeepingThePick) {
    enter().OnPlayBtn();
    h.step();
    EXPECT_EQ(scene(), 3);

    enter().SelectMode(1);
    h.get<ModeSelection>("/Modes").OnBackBtn();
    h.step();
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(prefs().get_int("SceneNumber"), 1);

    enter();
    h.world().input().set_back(true);
    h.step();
    EXPECT_EQ(scene(), 1);
}

}  // namespace
}  // namespace ls
