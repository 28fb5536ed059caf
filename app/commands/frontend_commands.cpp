// Scenario commands and data checks of the front end:
//   loading TARGET SECONDS   start the scene's loading sequence (Loading) towards TARGET, a build
//                            index or a step from the active scene (+1, -1), with SECONDS after
//                            the interstitial request
// --check-data: every level-button container of a levelManager holds exactly as many buttons as
// levelButton has slots, and a scene with a levelManager has a Loading.
#include <fmt/format.h>

#include "commands/game_commands.h"
#include "frontend/Loading.h"
#include "frontend/levelManager.h"
#include "game_setup.h"
#include "platform/world.h"
#include "script_runner.h"

namespace ls {

namespace {

std::vector<std::string> check_level_selection(
    const std::string& file, const std::vector<std::unique_ptr<SceneObject>>& roots) {
    std::vector<std::string> problems;
    bool has_loading = false;
    std::vector<levelManager*> managers;
    for (auto& root : roots)
        root->visit([&](SceneObject& o) {
            if (o.get_component<Loading>()) has_loading = true;
            for (levelManager* m : o.get_components<levelManager>()) managers.push_back(m);
        });
    for (levelManager* m : managers) {
        std::string where = file + ": " + m->object().path() + ": levelManager";
        for (size_t i = 0; i < m->LevelBtnsContainer.size(); ++i) {
            SceneObject* c = m->LevelBtnsContainer[i].get();
            if (!c) {
                problems.push_back(fmt::format("{}: LevelBtnsContainer[{}] is empty", where, i));
                continue;
            }
            if (c->child_count() != m->levelButton.size())
                problems.push_back(fmt::format(
                    "{}: LevelBtnsContainer[{}] ({}) holds {} level buttons but levelButton has {} "
                    "slots",
                    where, i, c->path(), c->child_count(), m->levelButton.size()));
        }
        if (!has_loading) problems.push_back(where + ": the scene has no Loading for its Next");
    }
    return problems;
}

const bool registered = [] {
    scene_checks().push_back(check_level_selection);
    return true;
}();

}  // namespace

void install_frontend_commands(ScriptRunner& runner) {
    runner.add_command("loading",
                       {2, 2, false, [](ScriptRunner& r, const ScriptLine& l) {
                            const std::string& target = l.args[0];
                            int index = static_cast<int>(script::parse_long(target));
                            if (!target.empty() && (target[0] == '+' || target[0] == '-'))
                                index += r.world().scene_index();
                            float seconds = script::parse_float(l.args[1]);
                            Loading* loading = Loading::instance.get();
                            if (!loading) ScriptRunner::fail("no Loading in this scene");
                            loading->LoadingScreen(index, seconds);
                        }});
}

}  // namespace ls
