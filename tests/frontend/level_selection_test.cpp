#include <fmt/format.h>

#include "frontend/Loading.h"
#include "frontend/SelectionController.h"
#include "frontend/levelManager.h"
#include "frontend_fixture.h"
#include "platform/ui_button.h"

namespace ls {
namespace {

/// A level button: child 0 its lock overlay, child 1 its selection marker.
std::string level_buttons(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += fmt::format(R"({}{{ "name": "L{}", "components": [ {{ "type": "AnchoredRect" }},
            {{ "type": "Button", "fields": {{ "interactable": false }} }} ],
            "children": [ {{ "name": "Lock" }}, {{ "name": "Marker", "active": false }} ] }})",
                           i ? "," : "", i + 1);
    return out;
}

constexpr int kModes = 3;
constexpr int kButtons = 4;

std::string level_manager_scene(const std::string& layout) {
    std::string modes, containers, decorations, slots;
    for (int m = 0; m < kModes; ++m) {
        containers +=
            fmt::format(R"({}{{ "name": "Mode{}", "active": false, "children": [ {} ] }})",
                        m ? "," : "", m, level_buttons(kButtons));
        decorations += fmt::format(R"({}{{ "name": "Deco{}", "active": false }})", m ? "," : "", m);
        modes += fmt::format(R"({}"/Canvas/Deco{}")", m ? "," : "", m);
        slots += fmt::format(R"({}"/Canvas/Buttons/Mode{}")", m ? "," : "", m);
    }
    return fmt::format(R"({{ "objects": [
        {{ "name": "Levels", "components": [ {{ "type": "levelManager", "fields": {{
            "gamePlayScenes": {}, "ModeContainer": [{}], "LevelBtnsContainer": [{}],
            "LevelContainer": "/Canvas/Authored",
            "levelButton": [null, null, null, null], "NextBtn": "/Canvas/Next#Button",
            "Panel": "/Canvas/Panel", "CashPopUp": "/Canvas/Cash" }} }} ] }},
        {{ "name": "Canvas", "children": [ {}, {{ "name": "Buttons", "children": [ {} ] }},
            {{ "name": "Authored", "active": false, "children": [ {} ] }},
            {{ "name": "Next", "components": [ {{ "type": "AnchoredRect" }},
                {{ "type": "Button", "fields": {{ "interactable": false }} }} ] }},
            {{ "name": "Panel", "active": false }}, {{ "name": "Cash" }} ] }},
        {{ "name": "Loading", "components": [ {{ "type": "Loading", "fields": {{ "LoadingObj": "/Loading/Overlay" }} }} ],
          "children": [ {{ "name": "Overlay", "active": false }} ] }} ] }})",
                       layout, modes, slots, decorations, containers, level_buttons(kButtons));
}

struct LevelSelection : test::FrontendTest {
    levelManager& enter(int mode, const std::string& layout = "\"Multiple\"", int index = 4) {
        prefs().set_int("SceneNumber", mode);
        load_as(index, level_manager_scene(layout));
        h.step();
        return h.get<levelManager>("/Levels");
    }
    /// "o" for an open button, "x" for a locked one (lock overlay shown), per button.
    std::string doors(const std::string& container) {
        std::string out;
        for (int i = 1; i <= kButtons; ++i) {
            SceneObject& b = h.at(fmt::format("{}/L{}", container, i));
            bool open = b.get_component<Button>()->interactable;
            EXPECT_EQ(b.child(0)->active_self(), !open) << b.path();
            out += open ? "o" : "x";
        }
        return out;
    }
    std::string markers(const std::string& container) {
        std::string out;
        for (int i = 1; i <= kButtons; ++i)
            out += h.at(fmt::format("{}/L{}/Marker", container, i)).active_self() ? "*" : ".";
        return out;
    }
};

TEST_F(LevelSelection, AFreshInstallOpensOnlyTheFirstLevelOfTheMode) {
    auto& levels = enter(0);
    EXPECT_EQ(prefs().get_int("levels_0_0"), 1);
    EXPECT_EQ(doors("/Canvas/Buttons/Mode0"), "oxxx");
    EXPECT_EQ(levels.LevelContainer.get(), &h.at("/Canvas/Buttons/Mode0"));
    EXPECT_TRUE(active("/Canvas/Buttons/Mode0"));
    EXPECT_TRUE(active("/Canvas/Deco0"));
    EXPECT_FALSE(active("/Canvas/Deco1"));
    EXPECT_TRUE(active("/Canvas/Panel"));
    EXPECT_TRUE(h.logged("levels_____levels_0_0"));
    EXPECT_TRUE(h.logged("levels__False___levels_0_3"));
}

TEST_F(LevelSelection, ProgressIsPerModeAndEachVisitOpensLevelOneOfItsMode) {
    prefs().set_int("levels_1_1", 1);  // a completion of level 1 in mode 1
    enter(1);
    EXPECT_EQ(doors("/Canvas/Buttons/Mode1"), "ooxx");
    EXPECT_FALSE(active("/Canvas/Buttons/Mode0"));
    enter(0);
    EXPECT_EQ(doors("/Canvas/Buttons/Mode0"), "oxxx");
    EXPECT_FALSE(prefs().has_key("levels_0_1"));
    EXPECT_FALSE(prefs().has_key("levels_2_0")) << "mode 2 was never visited";
}

TEST_F(LevelSelection, TheSingleLayoutUsesTheFirstContainerWithTheModesFlags) {
    prefs().set_int("levels_2_2", 1);
    prefs().set_int("levels_2_1", 1);
    enter(2, "\"Single\"");
    EXPECT_EQ(doors("/Canvas/Buttons/Mode0"), "ooox");
    EXPECT_TRUE(active("/Canvas/Deco0"));
    EXPECT_EQ(prefs().get_int("levels_2_0"), 1);
    EXPECT_FALSE(prefs().has_key("levels_0_0"));
}

TEST_F(LevelSelection, AnotherLayoutValueKeepsTheAuthoredContainer) {
    enter(0, "7");
    EXPECT_EQ(doors("/Canvas/Authored"), "oxxx");
    EXPECT_TRUE(active("/Canvas/Authored"));
}

TEST_F(LevelSelection, PickingALevelStoresItMovesTheMarkerAndSwitchesNextOn) {
    prefs().set_int("levels_0_2", 1);
    auto& levels = enter(0);
    levels.levelSetting(3);
    EXPECT_EQ(prefs().get_int("Level_Number"), 3);
    EXPECT_EQ(markers("/Canvas/Buttons/Mode0"), "..*.");
    EXPECT_TRUE(h.get<Button>("/Canvas/Next").interactable);
    levels.levelSetting(1);
    EXPECT_EQ(prefs().get_int("Level_Number"), 1);
    EXPECT_EQ(markers("/Canvas/Buttons/Mode0"), "*...");
    EXPECT_TRUE(h.get<Button>("/Canvas/Next").interactable);
}

TEST_F(LevelSelection, NextLoadsTheFollowingSceneFourSecondsLater) {
    enter(0, "\"Multiple\"", 1).NextSceneBtn();
    EXPECT_TRUE(active("/Loading/Overlay"));
    h.seconds(3.95f);
    EXPECT_EQ(scene(), 1);
    h.seconds(0.1f);
    EXPECT_EQ(scene(), 2);
}

TEST_F(LevelSelection, BackAndTheHeldBackKeyGoTwoScenesBack) {
    enter(0).BackSceneBtn();
    h.step();
    EXPECT_EQ(scene(), 2);

    enter(0);
    h.world().input().set_back(true);
    h.step();
    EXPECT_EQ(scene(), 2);
}

TEST_F(LevelSelection, ClosingTheCashPopUpClearsTheArrivalFlag) {
    prefs().set_int("gameplaytolevelselection", 1);
    enter(0).ok_cashpopup();
    EXPECT_FALSE(active("/Canvas/Cash"));
    EXPECT_EQ(prefs().get_int("gameplaytolevelselection"), 0);
}

// -- The story-panel variant ----------------------------------------------------------------

std::string story_scene(int levels) {
    std::string stories;
    for (int i = 0; i < levels; ++i)
        stories += fmt::format(R"({}{{ "name": "S{}" }})", i ? "," : "", i);
    return fmt::format(R"({{ "objects": [
        {{ "name": "Levels", "components": [ {{ "type": "SelectionController", "fields": {{
            "LevelContainer": "/Canvas/Buttons", "LevelStoryContainer": "/Canvas/Stories",
            "Next": "/Canvas/Next#Button", "Loading": "/Canvas/Loading",
            "Loading_Txt": "/Canvas/Loading/Plain", "LoadingAd_Txt": "/Canvas/Loading/Ad" }} }} ] }},
        {{ "name": "Canvas", "children": [
            {{ "name": "Buttons", "active": false, "children": [ {} ] }},
            {{ "name": "Stories", "children": [ {} ] }},
            {{ "name": "Next", "components": [ {{ "type": "AnchoredRect" }}, {{ "type": "Button" }} ] }},
            {{ "name": "Loading", "active": false, "children": [ {{ "name": "Plain" }}, {{ "name": "Ad" }} ] }} ] }} ] }})",
                       level_buttons(levels), stories);
}

struct StorySelection : test::FrontendTest {
    SelectionController& enter(int levels, int index = 4) {
        load_as(index, story_scene(levels));
        h.step();
        return h.get<SelectionController>("/Levels");
    }
    bool next_on() { return h.get<Button>("/Canvas/Next").interactable; }
};

TEST_F(StorySelection, OpensTheFirstTwelveLevelsWhateverTheProgressAndNextWaitsForATap) {
    auto& s = enter(14);
    ASSERT_EQ(s.LevelButtons.size(), 14u);
    ASSERT_EQ(s.LevelStory.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.LevelButtons[i]->interactable, i < 12);
        EXPECT_EQ(s.LevelButtons[i]->object().child(0)->active_self(), i >= 12);
        EXPECT_FALSE(s.LevelStory[i]->active_self());
    }
    EXPECT_TRUE(active("/Canvas/Buttons"));
    EXPECT_FALSE(next_on());
    EXPECT_FALSE(prefs().has_key("levels_0_0"));

    s.levelSetting(4);
    EXPECT_TRUE(active("/Canvas/Stories/S4"));
    EXPECT_TRUE(next_on());
    s.showStory(2);
    EXPECT_FALSE(active("/Canvas/Stories/S4"));
    EXPECT_TRUE(active("/Canvas/Stories/S2"));
    EXPECT_FALSE(prefs().has_key("Level_Number")) << "the pick is not stored";
}

TEST_F(StorySelection, NextRunsItsOwnLoadingSequenceWithTheTitleTextForTheNetwork) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        h.world().device().force_reachability(
            online ? NetworkReachability::ReachableViaLocalAreaNetwork
                   : NetworkReachability::NotReachable);
        auto& s = enter(3, 1);
        s.levelSetting(0);
        s.NextSceneBtn();
        EXPECT_TRUE(active("/Canvas/Loading"));
        EXPECT_EQ(active("/Canvas/Loading/Ad"), online);
        EXPECT_EQ(active("/Canvas/Loading/Plain"), !online);
        h.seconds(6.95f);
        EXPECT_EQ(scene(), 1);
        h.seconds(0.1f);
        EXPECT_EQ(scene(), 2);
    }
}

TEST_F(StorySelection, BackGoesOneSceneBack) {
    enter(3);
    h.world().input().set_back(true);
    h.step();
    EXPECT_EQ(scene(), 3);
}

}  // namespace
}  // namespace ls
