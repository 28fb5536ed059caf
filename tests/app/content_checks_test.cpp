#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/codecs.h"
#include "platform/reflection.h"
#include "support/harness.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

/// A copy of the shipped data with one file edited.
struct BrokenCopy {
    test::TempDir dir;
    std::string data = dir.path + "/data";

    BrokenCopy() { fs::copy(test::Harness::shipped_data(), data, fs::copy_options::recursive); }
    void edit(const std::string& file, const std::function<void(Json&)>& change) {
        std::string path = data + "/" + file;
        Json j = Json::parse(std::ifstream(path));
        change(j);
        std::ofstream(path) << j.dump(1);
    }
    int check(std::string* out) { return test::run_binary("--check-data --data " + data, out); }
};

/// The object at "A/B" below `objects` (a scene's "objects" or a node's "children").
Json& node(Json& objects, const std::string& path) {
    Json* list = &objects;
    Json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash - start);
        found = nullptr;
        for (Json& o : *list)
            if (o.value("name", "") == name) found = &o;
        if (!found) throw std::runtime_error("no " + name + " in " + path);
        if (slash == std::string::npos) break;
        list = &(*found)["children"];
        start = slash + 1;
    }
    return *found;
}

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
             Json twin = enemies[0];
             twin["name"] = "Twin";
             enemies.push_back(twin);
         },
         "/Modes/Mode2/LevelsContainer/L3/Enemies: enemies of level 3 of mode 2: 2 for 1 "
         "bullet"},
        {"a getaway car with no route", "templates/levels/city/level_4.json",
         [](Json& j) {
             Json& car = node(j["children"], "Enemies")["children"][0];
             car["override"]["WaypointMover"]["path"] = nullptr;
         },
         "/Modes/Mode0/LevelsContainer/L4/Enemies: enemies of level 4 of mode 0: TargetCar has "
         "no path mover with a path"},
        {"one mode button too few", "scenes/02_mode_selection.json",
         [](Json& j) {
             Json& ms = fields(node(j["objects"], "ModeSelection"), "ModeSelection");
             ms["ModeBtns"].erase(ms["ModeBtns"].size() - 1);
         },
         "gameManager: ModeContainer counts 3 modes but"},
        {"an objective left empty", "scenes/05_gameplay.json",
         [](Json& j) {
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

}  // namespace
}  // namespace ls
