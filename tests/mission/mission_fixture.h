// A small gameplay scene for mission tests: the mission controller, per-mode level set-ups with
// ten level objects each, the win and fail rules and the panels, in a data folder whose build
// list puts it at index 5 (so Next, Retry and Menu reach real scenes).
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kits/weapon_behavior.h"
#include "mission/LevelFail.h"
#include "mission/LevelWin.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace ls::test {

// Describes the scene to build. mission_scene() and level_object() turn it into JSON once, when a
// MissionWorld is constructed, so changing a setup afterwards has no effect on that world.
struct MissionSetup {
    // Gives objects M0, M1 and so on with a matching E and P object for each. The mode passed to
    // play() must be below this count.
    int modes = 2;
    /// Time limit per level index; 0 or less: untimed.
    std::vector<float> times = std::vector<float>(10, 0.0f);
    // Per level object, the same in every level of every mode; they are named Enemy0, Enemy1 and
    // so on.
    int enemies = 1;
    // Ignored for level indexes 2, 4, 7 and 8, which have no Civilians group.
    int civilians = 1;
    // One objective per level index. The typing tests rely on the first being 16 code units long.
    // The text goes into the JSON unescaped, so it must not contain quotes or backslashes.
    std::vector<std::string> story = {
        "Stop the courier", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    /// Extra gameManager fields, as JSON members (", \"GunTexture\": [...]").
    std::string manager_extra;
    /// Whether the scene holds the ad service.
    bool ads = false;
};

// Returns the JSON of an object with a single Text component. The doubled braces are fmt's escape
// and come out single; neither argument is escaped.
inline std::string text(const std::string& name, const std::string& value = "") {
    return fmt::format(R"({{ "name": "{}", "components": [ {{ "type": "Text", "fields": {{
        "text": "{}" }} }} ] }})",
                       name, value);
}

// Returns one inactive level object, L0 to L9, with its start point, optional civilians, enemies
// and traffic. Tests reach into it by these child names, so renaming a group here breaks their
// paths.
inline std::string level_object(int mode, int index, const MissionSetup& s) {
    std::string enemies, civilians;
    // The separator is written before every item but the first, which keeps the list valid JSON at
    // any count, zero included. Enemies stand 3 units apart along x: Enemy1 is at (3, 0, 30).
    for (int e = 0; e < s.enemies; ++e)
        enemies += fmt::format(R"({}{{ "name": "Enemy{}", "layer": 13, "position": [{}, 0, 30],
            "components": [ {{ "type": "NavAgent" }}, {{ "type": "EnemyAI" }} ] }})",
                               e ? ", " : "", e, 3 * e);
    for (int c = 0; c < s.civilians; ++c)
        civilians +=
            fmt::format(R"({}{{ "name": "Civilian{}", "tag": "AiCharater" }})", c ? ", " : "", c);
    // The index stays below 100, so no two starts share an x: mode 0 level 3 is at (3, 0, 3) and
    // mode 1 level 3 at (103, 0, 3). A test can therefore tell from the player's position which
    // level placed it.
    std::string start = fmt::format(R"({{ "name": "Start", "position": [{}, 0, {}],
        "rotation": [0, 90, 0] }})",
                                    mode * 100 + index, index);
    std::string enemy_box = R"({ "name": "Enemies", "children": [ )" + enemies + " ] }";
    std::string traffic = R"({ "name": "Traffic", "children": [ { "name": "Car" } ] })";
    // Must agree with has_civilians() in the level rules, whose test lists the same four indexes
    // as having none. Without the group, Enemies moves from third child to second.
    bool with_civilians = !(index == 2 || index == 4 || index == 7 || index == 8);
    std::string children = with_civilians
                               ? start + ", " + R"({ "name": "Civilians", "children": [ )" +
                                     civilians + " ] }, " + enemy_box + ", " + traffic
                               : start + ", " + enemy_box + ", " + traffic;
    // Levels begin inactive, so a test that finds one active knows that the mission start chose
    // it.
    return fmt::format(R"({{ "name": "L{}", "active": false, "children": [ {} ] }})", index,
                       children);
}

// Builds the gameplay scene as one JSON text. The loops first collect the repeated parts as
// comma-separated fragments, and a single format call then places them in the fixed layout of
// controller, player, rules and canvas.
inline std::string mission_scene(const MissionSetup& s) {
    std::string modes, env, positions, mode_refs, env_refs, pos_refs;
    for (int m = 0; m < s.modes; ++m) {
        std::string levels;
        // Always ten levels per mode, whatever the setup holds; the tests of out-of-range levels
        // count on index 10 being absent.
        for (int i = 0; i < 10; ++i) levels += (i ? ", " : "") + level_object(m, i, s);
        // The Levels component sits inside its inactive mode object, so a mode's set-up depends on
        // the controller activating that mode. Its LevelsContainer reference carries the mode
        // number, while the player, weapon and HUD references are shared by the modes.
        modes += fmt::format(R"({}{{ "name": "M{}", "active": false, "children": [
            {{ "name": "Setup", "components": [ {{ "type": "Levels", "fields": {{
                "LevelsContainer": "/Modes/M{}/LevelsContainer", "Player": "/Player",
                "WeaponBehaviorComponent": "/Player/Weapon#WeaponBehavior",
                "tutorial": "/Canvas/Tutorial", "swipe": "/Canvas/HUD/Swipe",
                "scope": "/Canvas/HUD/Scope", "shoot": "/Canvas/HUD/Shoot",
                "Pause": "/Canvas/HUD/PauseBtn", "watchVideo": "/Canvas/HUD/WatchVideo" }} }} ] }},
            {{ "name": "LevelsContainer", "children": [ {} ] }} ] }})",
                             m ? ", " : "", m, m, levels);
        env += fmt::format(R"({}{{ "name": "E{}", "active": false }})", m ? ", " : "", m);
        positions += fmt::format(R"({}{{ "name": "P{}", "active": false }})", m ? ", " : "", m);
        // The three reference lists are filled in the same order as the objects, so one mode
        // number picks the matching entry from each.
        mode_refs += fmt::format(R"({}"/Modes/M{}")", m ? ", " : "", m);
        env_refs += fmt::format(R"({}"/Env/E{}")", m ? ", " : "", m);
        pos_refs += fmt::format(R"({}"/Positions/P{}")", m ? ", " : "", m);
    }
    std::string records, story, markers;
    for (int i = 0; i < 10; ++i) {
        // A times list shorter than ten leaves the remaining levels untimed instead of being read
        // past its end.
        float t = i < static_cast<int>(s.times.size()) ? s.times[i] : 0;
        // Zero or a negative limit is written as an untimed record with a time of 0, so a negative
        // number never reaches the scene.
        records += fmt::format(
            R"({}{{ "IfLevelConsistTime": {}, "LevelsTime": {}, "LevelsPosition": "/Marks/K{}" }})",
            i ? ", " : "", t > 0 ? "true" : "false", t > 0 ? t : 0, i);
        // Markers run along negative x, away from the level starts, which lie at zero or above.
        markers +=
            fmt::format(R"({}{{ "name": "K{}", "position": [{}, 0, 0] }})", i ? ", " : "", i, -i);
    }
    // Not padded to ten: a shorter story gives the controller fewer StoryTxt entries than there
    // are levels.
    for (size_t i = 0; i < s.story.size(); ++i)
        story += fmt::format(R"({}"{}")", i ? ", " : "", s.story[i]);
    // Literal JSON braces are doubled and each {name} needs an fmt::arg of that name at the end.
    // Inserted text is not parsed again, so the fragments carry single braces. Two arguments bring
    // their own commas because they may be empty: ads ends with one and extra must begin with one.
    // The object names and component paths are shared with the tests, and the order of GunTexture
    // matters because it is picked by index.
    return fmt::format(
        R"({{ "name": "03-gameplay",
  "assets": [
    {{ "type": "Sprite", "name": "TimeOverTitle", "fields": {{ "nativeWidth": 300, "nativeHeight": 90 }} }},
    {{ "type": "Sprite", "name": "LoadingAdTitle", "fields": {{ "nativeWidth": 400, "nativeHeight": 60 }} }},
    {{ "type": "Texture", "name": "GunPlain", "fields": {{ "width": 4, "height": 4 }} }},
    {{ "type": "Texture", "name": "GunCamo", "fields": {{ "pattern": "Camo", "width": 4, "height": 4 }} }},
    {{ "type": "Material", "name": "GunMat" }},
    {{ "type": "Material", "name": "Sky", "fields": {{ "shader": "Skybox" }} }},
    {{ "type": "AudioClip", "name": "Typing", "fields": {{ "kind": "Typing" }} }},
    {{ "type": "AnimatorController", "name": "TimerText", "fields": {{ "defaultState": "Idle",
        "states": [ {{ "name": "Idle" }},
                    {{ "name": "Timer Txt Anim", "length": 0.5, "loop": false,
                      "transitions": [ {{ "to": "Idle", "exitTime": 1 }} ] }} ] }} }} ],
  "objects": [{ads}
    {{ "name": "GameManager", "components": [ {{ "type": "gameManager", "fields": {{
        "gamePlayTime": "/Canvas/HUD/TimeUi/Clock#Text", "CoinsCountTxt": "/Canvas/HUD/Coins#Text",
        "TotalCoinsCountTxt": "/Canvas/Dialogs/Complete/Total#Text",
        "CheckpointText": "/Canvas/HUD/Checkpoints#Text", "textComp": "/Canvas/Story/Text#Text",
        "GameOverTitile": "/Canvas/Dialogs/Failed/Title#Image",
        "LoadingTitile": "/Canvas/Loading/Title#Image",
        "TimeOverSprite": "TimeOverTitle", "LoadingAd": "LoadingAdTitle",
        "hud": "/Canvas/HUD", "Player": "/Player", "Story": "/Canvas/Story",
        "timeAlarm": "/Canvas/HUD/Alarm", "TimeUi": "/Canvas/HUD/TimeUi",
        "Dialogs": ["/Canvas/Dialogs/Pause", "/Canvas/Dialogs/Complete",
                    "/Canvas/Dialogs/GameComplete", "/Canvas/Dialogs/Failed",
                    "/Canvas/Dialogs/Revive"],
        "ModeContainer": [{mode_refs}], "EnvContainer": [{env_refs}],
        "ModePositionContainer": [{pos_refs}],
        "Loading": "/Canvas/Loading", "StoryTxt": [{story}], "AllLevelsData": [{records}],
        "CheckInternet": "/Canvas/Popups/CheckInternet",
        "PermissionForAd": "/Canvas/Popups/PermissionForAd",
        "youAreRewarded": "/Canvas/Popups/YouAreRewarded",
        "gunMaterial": "GunMat", "GunTexture": ["GunPlain", "GunCamo"], "speedMultiplier": 2,
        "sound": "/Canvas/Story#AudioSource"{extra} }} }} ] }},
    {{ "name": "Look", "components": [ {{ "type": "SceneRenderSettings", "fields": {{ "sky": "Sky" }} }} ] }},
    {{ "name": "ContainerSelect", "components": [ {{ "type": "SceneEvent", "fields": {{
        "onCreate": [ {{ "call": "/GameManager#gameManager.OnContainerSelect" }} ] }} }} ] }},
    {{ "name": "Player", "children": [ {{ "name": "Weapon", "components": [
        {{ "type": "WeaponBehavior", "fields": {{ "bulletSpeed": 0 }} }} ] }} ] }},
    {{ "name": "Marks", "children": [ {markers} ] }},
    {{ "name": "Modes", "children": [ {modes} ] }},
    {{ "name": "Env", "children": [ {env} ] }},
    {{ "name": "Positions", "children": [ {positions} ] }},
    {{ "name": "Rules", "components": [ {{ "type": "LevelWin" }}, {{ "type": "LevelFail" }} ] }},
    {{ "name": "Canvas", "children": [
      {{ "name": "HUD", "children": [
        {{ "name": "TimeUi", "active": false, "children": [ {clock} ] }},
        {coins}, {checkpoints},
        {{ "name": "Alarm", "active": false }},
        {{ "name": "Swipe", "active": false }}, {{ "name": "Scope", "active": false }},
        {{ "name": "Shoot", "active": false }}, {{ "name": "PauseBtn", "active": false }},
        {{ "name": "WatchVideo" }} ] }},
      {{ "name": "Story", "active": false, "components": [ {{ "type": "AudioSource", "fields": {{
          "clip": "Typing" }} }} ], "children": [ {story_text} ] }},
      {{ "name": "Tutorial", "active": false }},
      {{ "name": "Dialogs", "children": [
        {{ "name": "Pause" }},
        {{ "name": "Complete", "children": [ {total} ] }},
        {{ "name": "GameComplete" }},
        {{ "name": "Failed", "children": [ {{ "name": "Title", "components": [
            {{ "type": "AnchoredRect" }}, {{ "type": "Image" }} ] }} ] }},
        {{ "name": "Revive", "components": [ {{ "type": "ReviveTimer", "fields": {{
            "ReviveTimeTxt": "/Canvas/Dialogs/Revive/Time#Text" }} }} ],
          "children": [ {revive_time} ] }} ] }},
      {{ "name": "Loading", "active": false, "children": [ {{ "name": "Title", "components": [
            {{ "type": "AnchoredRect" }}, {{ "type": "Image" }} ] }} ] }},
      {{ "name": "Popups", "children": [
        {{ "name": "PermissionForAd", "active": false }},
        {{ "name": "CheckInternet", "active": false }},
        {{ "name": "YouAreRewarded", "active": false }} ] }} ] }} ] }})",
        fmt::arg("mode_refs", mode_refs), fmt::arg("env_refs", env_refs),
        fmt::arg("pos_refs", pos_refs), fmt::arg("story", story), fmt::arg("records", records),
        fmt::arg("extra", s.manager_extra), fmt::arg("markers", markers), fmt::arg("modes", modes),
        fmt::arg("env", env), fmt::arg("positions", positions),
        fmt::arg("clock", R"({ "name": "Clock", "components": [ { "type": "Text" },
                           { "type": "Animator", "fields": { "controller": "TimerText" } } ] })"),
        fmt::arg("coins", text("Coins", "0")), fmt::arg("checkpoints", text("Checkpoints")),
        fmt::arg("story_text", text("Text")), fmt::arg("total", text("Total")),
        fmt::arg("revive_time", text("Time")),
        fmt::arg("ads", s.ads ? R"(
    { "name": "AdService", "components": [ { "type": "MobAdsNetwork" } ] },)"
                              : ""));
}

/// A data folder with six scenes in build order; the gameplay scene (index 5) is `mission`.
struct MissionWorld {
    // Declared before the harness, so it is destroyed after it: members go in reverse order, and
    // the folder object outlives the world that was loaded from it.
    TempDir dir;
    // A pointer because the harness can only be created once the constructor body has written the
    // scene files.
    std::unique_ptr<Harness> h;

    // Writes the data folder and opens it, but loads no scene. Call play() or start() before using
    // the accessors below.
    explicit MissionWorld(const MissionSetup& setup = {}) {
        std::filesystem::create_directories(dir.path + "/scenes");
        // A scene's place in this list is its build index, which makes s5.json the scene that
        // start() loads as number 5.
        dir.write("scenes/build.json", R"({ "scenes": [
            { "name": "00_Splash", "file": "s0.json" },
            { "name": "02_MainMenu", "file": "s1.json" },
            { "name": "03_ModeSelection", "file": "s2.json" },
            { "name": "04_CharacterStore", "file": "s3.json" },
            { "name": "02-selection", "file": "s4.json" },
            { "name": "03-gameplay", "file": "s5.json" } ] })");
        // The other five scenes hold one bare object, enough to be loaded when a mission leaves
        // gameplay.
        for (int i = 0; i < 5; ++i)
            dir.write(fmt::format("scenes/s{}.json", i),
                      R"({ "objects": [ { "name": "Root" } ] })");
        dir.write("scenes/s5.json", mission_scene(setup));
        h = std::make_unique<Harness>(dir.path);
    }
    /// Stores the pick (mode, 0-based level) as the menus do, loads gameplay and runs its start
    /// (with the first-run tutorial already seen).
    void play(int mode, int level) {
        // Prefs must be written before start(), since the controller reads them as the scene
        // starts. The stored level is 1-based: play(0, 3) writes 4 and is played as index 3.
        prefs().set_int("FirstPlay", 1);
        prefs().set_int("Tutorial", 1);
        prefs().set_int("SceneNumber", mode);
        prefs().set_int("Level_Number", level + 1);
        start();
    }
    // Loads gameplay afresh and runs one frame, so tests begin with the start-up code done and one
    // frame of time spent. Prefs are kept between calls, which makes a second call a restart.
    void start() {
        h->load_scene(5);
        h->step();
    }
    World& w() { return h->world(); }
    PrefsStore& prefs() { return w().prefs(); }
    // This and the next four accessors read the static instance on each call, so after a reload
    // they give the new scene's object. A reference kept from before start() does not follow. They
    // do not check for null, so a mission must be loaded.
    gameManager& gm() { return *gameManager::instance; }
    Levels& levels() { return *Levels::Instance; }
    WeaponBehavior& weapon() { return *levels().WeaponBehaviorComponent; }
    LevelFail& fail() { return *LevelFail::Instance; }
    LevelWin& win() { return *LevelWin::Insatance; }
    SceneObject& at(const std::string& p) { return h->at(p); }
    bool active(const std::string& p) { return h->at(p).active_in_hierarchy(); }
    std::string text_of(const std::string& p) { return h->get<Text>(p).text; }
    std::string level_path(int mode, int level) {
        return fmt::format("/Modes/M{}/LevelsContainer/L{}", mode, level);
    }
    /// Deactivates every enemy of the level (what the world does when they die).
    void kill_all(int mode, int level) {
        // Takes the 0-based level, as play() does, and the mode must be the one being played for
        // the rules to notice. Deactivating a child leaves it in the list, so the count and the
        // indexes stay valid during the loop. The outcome changes only when the next frame runs.
        SceneObject& enemies = at(level_path(mode, level) + "/Enemies");
        for (size_t i = 0; i < enemies.child_count(); ++i) enemies.child(i)->set_active(false);
    }
};

}  // namespace ls::test
