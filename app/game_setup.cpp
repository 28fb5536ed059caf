/*
 * Builds a world that is ready to load scenes, and uses the same path to check the game data.
 * make_world registers the component types, fills the configuration, adds the engine systems and
 * then installs the game's services. Scenario commands are separate: a runner gets them from
 * install_script_commands. check_data makes such a world, builds the listed scenes in it and
 * passes each to the functions held in scene_checks, so a check has to be in that list before
 * check_data runs.
 */
#include "game_setup.h"

#include <filesystem>
#include <iostream>

#include "actors/actors_types.h"
#include "ads/ads_types.h"
#include "audio/audio_types.h"
#include "cameras/cameras_types.h"
#include "commands/game_commands.h"
#include "controls/control_commands.h"
#include "controls/controls_adapter.h"
#include "controls/controls_types.h"
#include "frontend/frontend_types.h"
#include "fx/fx_types.h"
#include "kits/kit_types.h"
#include "mission/mission_types.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/platform_types.h"
#include "platform/reflection.h"
#include "platform/render/render_system.h"
#include "platform/scene_loader.h"
#include "platform/tween/tween_system.h"
#include "platform/world.h"
#include "replay/replay_watch.h"
#include "script_runner.h"
#include "services.h"
#include "store/store_types.h"

namespace ls {

namespace fs = std::filesystem;

void register_game_types() {
    // The registry is global and every make_world call comes through here, so a second world in
    // the process must not register the types again. The flag is set before the work, so a
    // registration that throws is not retried.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::global();
    register_platform_types(r);
    register_physics_types(r);
    register_navigation_types(r);
    register_kit_types(r);
    register_mission_types(r);
    register_frontend_types(r);
    register_audio_types(r);
    register_ads_types(r);
    register_store_types(r);
    register_actors_types(r);
    register_cameras_types(r);
    register_fx_types(r);
    register_control_types(r);
    register_replay_types(r);
}

std::unique_ptr<World> make_world(const Options& o) {
    register_game_types();
    WorldConfig cfg;
    cfg.data_dir = o.data_dir;
    cfg.prefs_path = o.prefs_path;
    cfg.log_file = o.log_file;
    cfg.log_stderr = o.log_stderr;
    cfg.seed = o.seed;
    auto world = std::make_unique<World>(cfg);
    // Agents move first, so the physics step sees where they went.
    world->add_system(std::make_unique<NavigationSystem>(*world));
    world->add_system(std::make_unique<PhysicsSystem>(*world));
    // Late in the frame: animation and IK, then tweens, then particles, then the sound output.
    world->add_system(std::make_unique<AnimationSystem>(*world));
    world->add_system(std::make_unique<TweenSystem>(*world));
    world->add_system(std::make_unique<RenderSystem>(*world));
    world->add_system(std::make_unique<AudioSystem>(*world));
    // Set before the services are installed, so one that looks at the network while starting
    // already finds it unreachable.
    if (o.offline) world->device().force_reachability(NetworkReachability::NotReachable);
    install_services(*world, o);
    install_actors_services(*world);
    install_control_services(*world);
    return world;
}

void install_script_commands(ScriptRunner& runner) {
    install_service_commands(runner);
    install_mission_commands(runner);
    install_frontend_commands(runner);
    install_ads_commands(runner);
    install_store_commands(runner);
    install_actors_commands(runner);
    install_content_commands(runner);
    install_fx_commands(runner);
    install_control_commands(runner);
}

std::vector<SceneCheck>& scene_checks() {
    // Built on the first call, so other files may add their checks even during static
    // initialization. Callers get the list itself, not a copy.
    static std::vector<SceneCheck> checks;
    return checks;
}

// Gathers problems and prints them together, so one run shows as many as it can. Returns 0 when
// there are none and 1 otherwise. Only a world that cannot be made ends the check early, as the
// build list and the loader belong to it.
int check_data(const Options& o) {
    Options quiet = o;
    // The check must not touch the player's saved progress or log.
    quiet.prefs_path = ":memory:";
    quiet.log_file.clear();
    std::vector<std::string> problems;
    std::unique_ptr<World> world;
    try {
        world = make_world(quiet);
    } catch (const std::exception& e) {
        std::cerr << "longshot: data check failed:\n  " << e.what() << "\n";
        return 1;
    }
    const auto& scenes = world->build_list().scenes;
    std::string scenes_dir = o.data_dir + "/scenes";
    if (scenes.empty()) problems.push_back(scenes_dir + "/build.json: no scenes");
    for (auto& p : world->build_list().problems(scenes_dir + "/build.json", scenes_dir))
        problems.push_back(p);
    for (const auto& s : scenes) {
        std::string file = scenes_dir + "/" + s.file;
        std::error_code missing;
        // The error code selects the overload that reports failure without throwing; its value is
        // not read.
        if (!fs::is_regular_file(file, missing)) continue;  // the build list check said so
        try {
            // The built objects belong to this block, so one scene is freed before the next is
            // built. If the build or a check throws, the remaining checks of this scene are
            // skipped and the loop goes on.
            auto roots = world->loader().build_file(file);
            for (auto& check : scene_checks())
                for (auto& p : check(file, roots)) problems.push_back(p);
        } catch (const LoadError& e) {
            problems.push_back(e.what());
        } catch (const std::exception& e) {
            // Never abort the check: whatever escaped a loader still names its file.
            problems.push_back(file + ": " + e.what());
        }
    }
    std::error_code ec;
    fs::path templates = fs::path(o.data_dir) / "templates";
    // Templates are only read as JSON, in subfolders too; they are not built or passed to the
    // scene checks. A data folder without templates is accepted.
    if (fs::is_directory(templates, ec))
        for (auto& f : fs::recursive_directory_iterator(templates))
            if (f.path().extension() == ".json") try {
                    SceneLoader::read_json(f.path().string());
                } catch (const LoadError& e) {
                    problems.push_back(e.what());
                }
    if (!problems.empty()) {
        std::cerr << "longshot: data check failed:\n";
        for (auto& p : problems) std::cerr << "  " << p << "\n";
        return 1;
    }
    std::cout << "data check passed: " << scenes.size() << " scenes in " << o.data_dir << "\n";
    return 0;
}

}  // namespace ls
