/*
 * Runs the binary's data check on the shipped data, which must pass, and on copies that each hold
 * one deliberate fault, which must fail with exit code 1 and a message saying where the fault is.
 * Faults that are valid JSON are made by editing the parsed document, and the others by replacing
 * text in the file. Each case works on a fresh copy, so the shipped data stays as it is and no
 * fault can hide another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/codecs.h"
#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

/// A copy of the shipped data with one file edited.
struct BrokenCopy {
    test::TempDir dir;
    // Built from the folder above it, so the two must stay in this order.
    std::string data = dir.path + "/data";

    BrokenCopy() { fs::copy(test::Harness::shipped_data(), data, fs::copy_options::recursive); }
    // Parses the file, lets the caller change the document, and writes it back. Layout and line
    // positions change with the rewrite, so messages that quote a line and column belong with
    // replace instead.
    void edit(const std::string& file, const std::function<void(Json&)>& change) {
        std::string path = data + "/" + file;
        Json j = Json::parse(std::ifstream(path));
        change(j);
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before the check starts.
        std::ofstream(path) << j.dump(1);
    }
    int check(std::string* out) { return test::run_binary("--check-data --data " + data, out); }
    /// Replaces the first `from` in `file` with `to`, as text (for what JSON cannot hold).
    void replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string path = data + "/" + file;
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        std::string s = text.str();
        size_t at = s.find(from);
        // Stops the test if the text is not found. Otherwise the check would run on an unbroken
        // copy and the failure would point at the wrong cause.
        if (at == std::string::npos) throw std::runtime_error("no " + from + " in " + file);
        std::ofstream(path) << s.replace(at, from.size(), to);
    }
};

/// The object at "A/B" below `objects` (a scene's "objects" or a node's "children").
Json& node(Json& objects, const std::string& path) {
    // Walks down one name per turn. For "Modes/Mode1/LevelSetup" it finds Modes in the given list,
    // Mode1 in its children, then LevelSetup, and stops because no slash follows. The result
    // refers into the caller's document, so a change made through it is a change to the file.
    Json* list = &objects;
    Json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        // For the last name the slash position is npos and the length becomes huge, which substr
        // cuts to the end of the path.
        std::string name = path.substr(start, slash - start);
        found = nullptr;
        // The loop does not stop at a match, so of two siblings with one name the later is taken.
        for (Json& o : *list)
            if (o.value("name", "") == name) found = &o;
        if (!found) throw std::runtime_error("no " + name + " in " + path);
        if (slash == std::string::npos) break;
        // Indexing creates a null entry where an object has no children. Looping over it finds
        // nothing, and the next turn throws with the name it was looking for.
        list = &(*found)["children"];
        start = slash + 1;
    }
    return *found;
}

// Returns the first component of the given type. If it has no fields yet, indexing adds an empty
// entry that the caller can fill.
Json& fields(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c["type"] == type) return c["fields"];
    throw std::runtime_error("no component " + type);
}

TEST(ContentChecks, TheShippedDataPasses) {
    std::string out;
    EXPECT_EQ(test::run_binary("--check-data", &out), 0) << out;
}

TEST(ContentChecks, ABrokenCopyFailsNamingTheFileTheObjectAndTheField) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(Json&)> change;
        // Part of the expected output, not the whole. It names the place and the rule but leaves
        // out wording that may vary.
        const char* message;
    };
    const Case cases[] = {
        {"a reference to an object that is not there", "scenes/05_gameplay.json",
         [](Json& j) {
             fields(node(j["objects"], "Modes/Mode1/LevelSetup"), "Levels")["shoot"] =
                 "/Canvas/HUD/Trigger";
         },
         "05_gameplay.json: /Modes/Mode1/LevelSetup: Levels.shoot"},
        {"fewer gun textures than store models", "scenes/05_gameplay.json",
         [](Json& j) {
             // Keeps the first two textures and drops the rest.
             Json& gun = fields(node(j["objects"], "GameManager"), "gameManager")["GunTexture"];
             gun.erase(gun.begin() + 2, gun.end());
         },
         "05_gameplay.json: /GameManager: gameManager: GunTexture has 2 textures but"},
        {"a seven-guard level 8", "templates/levels/desert/level_8.json",
         [](Json& j) { node(j["children"], "Enemies")["children"].erase(0); },
         "05_gameplay.json: /Modes/Mode1/LevelsContainer/L8/Enemies: enemies of level 8 of mode "
         "1: 7 for 8 bullets"},
        {"two targets for one bullet", "templates/levels/beach/level_3.json",
         [](Json& j) {
             Json& enemies = node(j["children"], "Enemies")["children"];
             // Copied before it is appended, since growing the array may move the element it comes
             // from.
             Json twin = enemies[0];
             twin["name"] = "Twin";
             enemies.push_back(twin);
         },
         "/Modes/Mode2/LevelsContainer/L3/Enemies: enemies of level 3 of mode 2: 2 for 1 "
         "bullet"},
        {"a getaway car with no route", "templates/levels/city/level_4.json",
         [](Json& j) {
             // The override belongs to this one placement of the car, so the fault is in the level
             // and not in the shared actor.
             Json& car = node(j["children"], "Enemies")["children"][0];
             car["override"]["WaypointMover"]["path"] = nullptr;
         },
         "/Modes/Mode0/LevelsContainer/L4/Enemies: enemies of level 4 of mode 0: TargetCar has "
         "no path mover with a path"},
        {"one mode button too few", "scenes/02_mode_selection.json",
         [](Json& j) {
             // The fault is made in the mode selection scene, but the message comes from the rule
             // that compares it with the mode container in another scene.
             Json& ms = fields(node(j["objects"], "ModeSelection"), "ModeSelection");
             ms["ModeBtns"].erase(ms["ModeBtns"].size() - 1);
         },
         "gameManager: ModeContainer counts 3 modes but"},
        {"an objective left empty", "scenes/05_gameplay.json",
         [](Json& j) {
             // An entry in the middle of the list, so the message has to give the right index.
             fields(node(j["objects"], "GameManager"), "gameManager")["StoryTxt"][6] = "";
         },
         "05_gameplay.json: /GameManager: gameManager: StoryTxt[6] is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenCopy copy;
        copy.edit(c.file, c.change);
        std::string out;
        EXPECT_EQ(copy.check(&out), 1) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST(ContentChecks, BadValuesNeverAbortTheCheckAndNameTheFileThatHoldsThem) {
    // The text before the brackets is 42 characters long and already opens three levels. With 64
    // allowed, 61 brackets fit and the 62nd is refused, at column 42 + 62 = 104, as the message
    // below expects.
    const std::string deep_scene =
        "{ \"objects\": [ { \"name\": \"A\", \"children\": " + std::string(10000, '[') +
        std::string(10000, ']') + " } ] }";
    // Nothing is open before the first bracket, so the 65th is the one refused, at column 65.
    const std::string deep_settings = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        const char* file;
        std::string from, to;  // the first `from` in the file becomes `to`; "" `from`: all of it
        std::string message;   // after the copy's data folder
    };
    // The hit points fault is reported where the template is used, with the object's path, while a
    // file that cannot be parsed is reported by its own line and column. 1e400 is well-formed JSON
    // but lies beyond the largest double, about 1.8e308.
    const Case cases[] = {
        {"a name of the wrong type", "scenes/00_splash.json", R"("name": "Backdrop")",
         R"("name": 0)", "/scenes/00_splash.json: /?: name: expected a name, got 0"},
        {"a string for a number, inside a template", "templates/actors/soldier.json",
         R"("hitPoints": 100)", R"("hitPoints": "many")",
         "/scenes/05_gameplay.json: /Modes/Mode0/LevelsContainer/L0/Enemies/Enemy0 (template "
         "DATA/templates/actors/soldier.json): CharacterDamage.hitPoints: expected a number, got "
         "\"many\""},
        {"a number too large for a double", "templates/actors/soldier.json", R"("walkSpeed": 1.2)",
         R"("walkSpeed": 1e400)",
         "/templates/actors/soldier.json:15:54: not valid JSON: number too large for a double"},
        {"a long bad value", "templates/actors/soldier.json", R"("hitPoints": 100)",
         R"("hitPoints": ")" + std::string(100000, 'x') + "\"",
         "/scenes/05_gameplay.json: /Modes/Mode0/LevelsContainer/L0/Enemies/Enemy0 (template "
         "DATA/templates/actors/soldier.json): CharacterDamage.hitPoints: expected a number, got "
         "\"" +
             std::string(80, 'x') + "...\"\n"},
        {"a scene nested 10,000 deep", "scenes/00_splash.json", "", deep_scene,
         "/scenes/00_splash.json:1:104: arrays and objects nest more than 64 deep"},
        {"settings nested 100,000 deep", "settings.json", "", deep_settings,
         "/settings.json:1:65: arrays and objects nest more than 64 deep"},
        {"a build list entry without its file", "scenes/build.json", R"("00_splash.json")",
         R"("00_gone.json")",
         "/scenes/build.json: scenes[0]: file: no scene file \"00_gone.json\" in DATA/scenes"},
        {"a scene name used twice", "scenes/build.json", R"("aliases": ["MainMenu"])",
         R"("aliases": ["03-gameplay"])",
         "/scenes/build.json: scenes[5]: the name \"03-gameplay\" is also used by scenes[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenCopy copy;
        // An empty search text would match at the start and merely insert, so this case overwrites
        // the file instead.
        if (c.from.empty())
            std::ofstream(copy.data + "/" + c.file) << c.to;
        else
            copy.replace(c.file, c.from, c.to);
        std::string message = c.message;
        // Puts the copy's real path in place of each DATA. The search is case-sensitive, so the
        // lower-case data at the end of that path is not matched again.
        for (size_t at; (at = message.find("DATA")) != std::string::npos;)
            message.replace(at, 4, copy.data);
        std::string out;
        EXPECT_EQ(copy.check(&out), 1) << out;
        // The expected text begins with the copy's path, which ties the message to this copy's
        // file.
        EXPECT_NE(out.find(copy.data + message), std::string::npos) << out.substr(0, 2000);
        // One case holds a value of 100,000 characters. Printed in full it would far exceed this
        // limit.
        EXPECT_LT(out.size(), 4000u) << "a bad value is quoted, never written out in full";
    }
}

}  // namespace
}  // namespace ls
