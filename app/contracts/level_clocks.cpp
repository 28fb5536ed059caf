/*
 * Finds the gameplay scene through the build list, searches its object tree for the gameManager's
 * level table, and turns each entry into a number of seconds. The result keeps the table's order
 * and length, so a level index can be used on it directly.
 */
#include "contracts/level_clocks.h"

#include <fmt/format.h>

#include "game_core/scene_flow.h"
#include "platform/scene_loader.h"

namespace ls {

namespace {

/// The AllLevelsData of the first gameManager under `objects`, or null.
const Json* levels_data(const Json& objects) {
    if (!objects.is_array()) return nullptr;
    // Depth first: an object's own components are tried before its children, and its children
    // before its next sibling. The returned pointer refers into the JSON passed in, which must
    // outlive it.
    for (const Json& o : objects) {
        if (!o.is_object()) continue;
        if (o.contains("components") && o["components"].is_array())
            for (const Json& c : o["components"])
                if (c.is_object() && c.value("type", "") == "gameManager" && c.contains("fields") &&
                    c["fields"].contains("AllLevelsData"))
                    return &c["fields"]["AllLevelsData"];
        if (o.contains("children"))
            if (const Json* found = levels_data(o["children"])) return found;
    }
    return nullptr;
}

}  // namespace

std::vector<double> shipped_time_limits(const std::string& data_dir) {
    const Json build = SceneLoader::read_json(data_dir + "/scenes/build.json");
    // value() returns a temporary here; binding it to a const reference keeps it alive to the end
    // of the function.
    const Json& scenes = build.value("scenes", Json::array());
    if (!scenes.is_array() || scenes.size() <= size_t(scene_flow::kGameplay) ||
        !scenes[scene_flow::kGameplay].value("file", Json()).is_string())
        throw LoadError(data_dir + "/scenes/build.json: no gameplay scene at build index " +
                        std::to_string(scene_flow::kGameplay));
    const std::string file =
        data_dir + "/scenes/" + scenes[scene_flow::kGameplay]["file"].get<std::string>();
    const Json scene = SceneLoader::read_json(file);
    const Json* data =
        scene.is_object() && scene.contains("objects") ? levels_data(scene["objects"]) : nullptr;
    if (!data || !data->is_array())
        throw LoadError(file + ": no gameManager with \"AllLevelsData\"");
    std::vector<double> out;
    for (const Json& level : *data) {
        // A level without a clock still gets an entry, 0, because skipping it would shift the
        // indices of the levels after it.
        const bool timed = level.value("IfLevelConsistTime", false);
        const Json& t = level.contains("LevelsTime") ? level["LevelsTime"] : Json(0);
        out.push_back(timed && t.is_number() ? t.get<double>() : 0.0);
    }
    return out;
}

}  // namespace ls
