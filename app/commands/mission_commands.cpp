// Scenario commands of the mission and the data checks of the gameplay scene's level layout.
#include <fmt/format.h>

#include "commands/game_commands.h"
#include "game_setup.h"
#include "mission/Levels.h"
#include "mission/gameManager.h"
#include "mission/level_rules.h"
#include "platform/scene_object.h"
#include "script_runner.h"

namespace ls {

namespace {

// [SECTION] Data checks ------------------------------------------------------------------------

/// The children a level object needs by its index: start, [civilians,] enemies, traffic.
size_t children_needed(int index) {
    return level_rules::has_civilians(index) ? 4 : 3;
}

void check_controller(const std::string& file, const gameManager& gm,
                      std::vector<std::string>& out) {
    std::string where = file + ": " + gm.object().path() + ": gameManager: ";
    if (gm.Dialogs.size() < 5)
        out.push_back(where + fmt::format("Dialogs has {} panels (needs 5: pause, level "
                                          "complete, game complete, level failed, revive)",
                                          gm.Dialogs.size()));
    for (size_t i = 0; i < gm.Dialogs.size(); ++i)
        if (!gm.Dialogs[i]) out.push_back(where + fmt::format("Dialogs[{}] is not set", i));
    if (gm.AllLevelsData.size() != level_rules::kLevelsPerMode)
        out.push_back(where + fmt::format("AllLevelsData has {} records (needs {})",
                                          gm.AllLevelsData.size(), level_rules::kLevelsPerMode));
    if (gm.StoryTxt.size() != level_rules::kLevelsPerMode)
        out.push_back(where + fmt::format("StoryTxt has {} entries (needs {})", gm.StoryTxt.size(),
                                          level_rules::kLevelsPerMode));
    if (gm.EnvContainer.size() != gm.ModeContainer.size() ||
        gm.ModePositionContainer.size() != gm.ModeContainer.size())
        out.push_back(where + fmt::format("ModeContainer, EnvContainer and ModePositionContainer "
                                          "differ in length ({}, {}, {})",
                                          gm.ModeContainer.size(), gm.EnvContainer.size(),
                                          gm.ModePositionContainer.size()));
}

void check_levels(const std::string& file, const Levels& levels, std::vector<std::string>& out) {
    std::string where = file + ": " + levels.object().path() + ": Levels: ";
    SceneObject* container = levels.LevelsContainer.get();
    if (!container) {
        out.push_back(where + "LevelsContainer is not set");
        return;
    }
    if (container->child_count() != level_rules::kLevelsPerMode)
        out.push_back(where + fmt::format("LevelsContainer has {} level objects (needs {})",
                                          container->child_count(), level_rules::kLevelsPerMode));
    for (size_t i = 0; i < container->child_count(); ++i) {
        SceneObject& level = *container->child(i);
        size_t need = children_needed(static_cast<int>(i));
        if (level.child_count() < need)
            out.push_back(file + ": " + level.path() +
                          fmt::format(": level {} has {} children (needs {}: start point, {}"
                                      "enemies, traffic)",
                                      i, level.child_count(), need,
                                      need == 4 ? "civilian characters, " : ""));
    }
}

std::vector<std::string> check_mission_layout(
    const std::string& file, const std::vector<std::unique_ptr<SceneObject>>& roots) {
    std::vector<std::string> out;
    for (auto& root : roots)
        root->visit([&](SceneObject& o) {
            for (size_t i = 0; i < o.component_count(); ++i) {
                Component* c = o.component(i);
                if (auto* gm = dynamic_cast<gameManager*>(c)) check_controller(file, *gm, out);
                if (auto* lv = dynamic_cast<Levels*>(c)) check_levels(file, *lv, out);
            }
        });
    return out;
}

const bool registered = [] {
    scene_checks().push_back(check_mission_layout);
    return true;
}();

}  // namespace

void install_mission_commands(ScriptRunner&) {
    (void)registered;
}

}  // namespace ls
