/*
 * Exercises ModeSelection on two small scenes loaded as index 2: one with mode markers and a play
 * button, one with the contract and custom-level lists. Each enter() loads the scene afresh and
 * steps one frame, so a reference it returns is good until the next scene change. The tests call
 * the button methods or set the back key, step so that a requested load takes effect, and check
 * the stored SceneNumber, the widgets and the current scene.
 */
#include "frontend/ModeSelection.h"

#include "frontend_fixture.h"
#include "platform/animation/animator.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"

namespace ls {
namespace {

// Only the middle marker is authored on, so the untouched screen can be told from a pick of 0 or
// 2. The play button starts locked with its animator off, and a pick has to enable both.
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
    // Gives one character per mode in order, so "..*" means that only the third marker is on.
    std::string markers() {
        std::string out;
        for (const char* m : {"/Canvas/M0/Marker", "/Canvas/M1/Marker", "/Canvas/M2/Marker"})
            out += active(m) ? "*" : ".";
        return out;
    }
};

TEST_F(Modes, TheScreenShowsTheMarkersAsAuthoredNotTheLastPick) {
    // If the screen restored the stored pick, the markers would read "..*" instead of the authored
    // ".*.".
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
    // Picking the same mode twice must leave its marker on, so a pick sets the marker and does not
    // toggle it.
    modes.SelectMode(0);
    EXPECT_EQ(prefs().get_int("SceneNumber"), 0);
    EXPECT_EQ(markers(), "*..");
    EXPECT_TRUE(h.get<Button>("/Canvas/Play").interactable);
}

TEST_F(Modes, PlayGoesOnAndBackOrTheBackKeyGoesBackKeepingThePick) {
    // Called directly and without a pick: the method goes on to the next scene whatever the
    // button's interactable flag says.
    enter().OnPlayBtn();
    h.step();
    EXPECT_EQ(scene(), 3);

    enter().SelectMode(1);
    h.get<ModeSelection>("/Modes").OnBackBtn();
    h.step();
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(prefs().get_int("SceneNumber"), 1);

    // Returns to scene 2 first, so that the 1 checked below comes from the back key and not from
    // the button before it.
    enter();
    h.world().input().set_back(true);
    h.step();
    EXPECT_EQ(scene(), 1);
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// Names no mode buttons and no play button, so the controller also has to start with those fields
// unset. The contract row is authored active inside its closed panel; finding it inactive after
// the panel opens shows that the controller hid it.
constexpr const char* kLists = R"({ "objects": [
    { "name": "Modes", "components": [ { "type": "ModeSelection", "fields": {
        "CustomBtn": "/Canvas/Custom", "ContractsPanel": "/Canvas/Contracts",
        "ContractRows": ["/Canvas/Contracts/Row"], "ContractsStatus": "/Canvas/Contracts/Status",
        "CustomPanel": "/Canvas/Levels", "CustomStatus": "/Canvas/Levels/Status" } } ] },
    { "name": "Canvas", "children": [
        { "name": "Custom", "components": [ { "type": "Button" } ], "children": [
            { "name": "Caption", "components": [ { "type": "Text" } ] } ] },
        { "name": "Contracts", "active": false, "children": [
            { "name": "Status", "components": [ { "type": "Text" } ] },
            { "name": "Row", "children": [ { "name": "Play", "components": [ { "type": "Button" } ] } ] } ] },
        { "name": "Levels", "active": false, "children": [
            { "name": "Status", "components": [ { "type": "Text" } ] } ] } ] } ] })";

struct Lists : test::FrontendTest {
    ModeSelection& enter() {
        load_as(2, kLists);
        h.step();
        return h.get<ModeSelection>("/Modes");
    }
    std::string text(const std::string& path) { return h.get<Text>(path).text; }
};

TEST_F(Lists, WithoutACatalogueTheListsSaySoAndTheBackKeyClosesAListBeforeLeaving) {
    ModeSelection& modes = enter();
    EXPECT_FALSE(h.get<Button>("/Canvas/Custom").interactable);
    EXPECT_EQ(text("/Canvas/Custom/Caption"), "No levels in the levels folder");

    modes.OpenContracts();
    EXPECT_TRUE(active("/Canvas/Contracts"));
    EXPECT_EQ(text("/Canvas/Contracts/Status"), "Contracts are not available");
    EXPECT_FALSE(active("/Canvas/Contracts/Row")) << "no entry, no row";
    // The contract list is still open here, and opening the second list has to close it.
    modes.OpenCustom();
    EXPECT_FALSE(active("/Canvas/Contracts")) << "one list at a time";
    EXPECT_EQ(text("/Canvas/Levels/Status"), "No levels in the levels folder");

    h.world().input().set_back(true);
    h.step();
    EXPECT_FALSE(active("/Canvas/Levels"));
    EXPECT_EQ(scene(), 2) << "the back key closed the list, the screen stays";
    // The key was not released in between. The first frame closed the list and went no further, so
    // leaving the screen takes another frame with the key down.
    h.world().input().set_back(true);
    h.step();
    h.step();
    EXPECT_EQ(scene(), 1);
}

}  // namespace
}  // namespace ls
