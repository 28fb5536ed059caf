// longshot: plays in a window, or headless for tests, scenarios and the autoplay bot.
#include <iostream>

#include "autoplay/autoplay.h"
#include "game_setup.h"
#include "options.h"
#include "platform/world.h"
#include "script_runner.h"

namespace {

int run_headless(ls::World& world, const ls::Options& o) {
    constexpr float kDelta = 1.0f / 60.0f;
    if (!o.script.empty()) {
        ls::ScriptRunner runner(world);
        ls::install_script_commands(runner);
        runner.load_file(o.script);
        int rc = runner.run();
        if (rc != 0) std::cerr << "longshot: scenario failed: " << runner.error() << "\n";
        return rc;
    }
    if (o.autoplay) return ls::run_autoplay(world, o);
    for (long i = 0; !o.frames || i < *o.frames; ++i) {
        world.step(kDelta);
        if (world.device().quit_requested()) break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ls::Options options;
    if (auto rc = ls::parse_options(argc, argv, options)) return *rc;
    if (options.check_data) return ls::check_data(options);
    try {
        auto world = ls::make_world(options);
        int start = options.start_scene.value_or(0);
        if (!world->load_scene_now(start)) {
            std::cerr << "longshot: cannot load scene " << start << ":\n  "
                      << (world->log().captured().empty() ? "" : world->log().captured().back())
                      << "\n";
            return 1;
        }
        return run_headless(*world, options);
    } catch (const std::exception& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return 1;
    }
}
