// longshot: plays in a window, or headless for tests, scenarios and the autoplay bot.
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "autoplay/autoplay.h"
#include "client/client.h"
#include "contracts/contract_prover.h"
#include "contracts/contract_series.h"
#include "contracts/custom_levels.h"
#include "game_setup.h"
#include "options.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/window.h"
#include "platform/device.h"
#include "platform/prefs_store.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "replay/replay.h"
#include "script_runner.h"

#ifndef LONGSHOT_APP_ID
#define LONGSHOT_APP_ID "org.longshot.Longshot"
#endif

namespace {

constexpr const char* kHeadlessHint =
    "play headless with --headless (with --script FILE, --autoplay or --frames N), or check the "
    "data with --check-data";

int run_headless(ls::World& world, const ls::Options& o) {
    constexpr float kDelta = 1.0f / 60.0f;
    ls::AudioSystem::set_device_output(false);  // nobody hears a headless run
    if (!o.script.empty()) {
        ls::ScriptRunner runner(world);
        ls::install_script_commands(runner);
        runner.load_file(o.script);
        int rc = runner.run();
        if (rc != 0 && !ls::Device::stop_signal())
            std::cerr << "longshot: scenario failed: " << runner.error() << "\n";
        return rc;
    }
    if (o.autoplay) return ls::run_autoplay(world, o);
    for (long i = 0; !o.frames || i < *o.frames; ++i) {
        world.step(kDelta);
        if (world.device().quit_requested()) break;
    }
    return 0;
}

int run_window(ls::World& world, const ls::Options& o) {
    int rc = 0;
    {
        ls::Client client(world, o);
        if (!o.script.empty()) {
            ls::ScriptRunner runner(world);
            ls::install_script_commands(runner);
            runner.load_file(o.script);
            rc = client.run_script(runner);
        } else if (o.autoplay) {
            rc = ls::run_autoplay(world, o, [&client] { return client.step_and_present(); });
        } else {
            rc = client.run();
        }
    }
    ls::gfx::stop_video();
    return rc;
}

/// Frames the end of a replay stays in the viewer's window.
constexpr int kReplayHoldFrames = 120;

/// --replay: the recorded mission in a world of its own, headless or in the window.
int play_replay(const ls::Options& o) {
    if (o.headless) return ls::run_replay(o);
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<ls::Client> client;
    Clock::time_point due;
    int rc = ls::run_replay(o, [&](ls::World& w) {
        client = std::make_unique<ls::Client>(w, o);
        due = Clock::now();
        ls::ReplayWindow view;
        // At the pace it was played, one recorded frame at a time.
        view.step = [&](float dt) {
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(dt));
            std::this_thread::sleep_until(due);
            return client->step_and_present();
        };
        // The end stays on screen for a moment before the viewer closes.
        view.end = [&] {
            for (int i = 0; i < kReplayHoldFrames; ++i) {
                client->present();
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
        };
        return view;
    });
    client.reset();
    ls::gfx::stop_video();
    return rc;
}

/// Builds the world and runs it; the world (its store and its log) is closed on return.
int run(const ls::Options& options) {
    if (!options.replay.empty()) return play_replay(options);
    ls::Options with_store = options;
    if (!options.contract.empty() || !options.level_file.empty()) {
        with_store.prefs_path = ":memory:";
        // Their levels are not the shipped ones a replay rebuilds: they are not recorded.
        with_store.replays_dir.clear();
    }
    auto world = ls::make_world(with_store);
    // Only the player's own runs are recorded (not the worlds that check or prove levels).
    ls::install_replay_recorder(*world, with_store);
    if (world->build_list().scenes.empty()) {
        std::cerr << "longshot: no scenes found in " << options.data_dir
                  << " (scenes/build.json is missing or lists none); point --data at the "
                     "game's data folder\n";
        return 2;
    }
    if (!options.contract.empty() || !options.level_file.empty()) {
        // A contract or a player's level plays on a store of its own: the shipped rules write
        // their own keys.
        bool staged = options.contract.empty() ? ls::setup_custom_level(*world, options)
                                               : ls::setup_contract(*world, options);
        if (!staged) return 1;
        return options.headless ? run_headless(*world, options) : run_window(*world, options);
    }
    ls::list_custom_levels(options);
    // The contracts screen proves its offers by running this executable beside the game.
    ls::Options series = options;
    series.prover = "/proc/self/exe";
    world->add_system(std::make_unique<ls::ContractSeries>(*world, series));
    int start = options.start_scene.value_or(0);
    if (!world->load_scene_now(start)) {
        std::cerr << "longshot: cannot load scene " << start << ":\n  "
                  << (world->log().captured().empty() ? "" : world->log().captured().back())
                  << "\n";
        return 1;
    }
    return options.headless ? run_headless(*world, options) : run_window(*world, options);
}

/// The commands that need no window: `--contracts N` and `--check-level FILE`.
int run_tool(const ls::Options& options) {
    ls::gfx::silence_audio_without_device();
    // --contracts proves a few contracts at once, each by this executable in a process of its own.
    ls::Options tool = options;
    tool.prover = "/proc/self/exe";
    try {
        return options.contracts > 0 ? ls::run_contracts(tool) : ls::check_level(options);
    } catch (const std::exception& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ls::Device::catch_stop_signals();
    ls::Options options;
    if (auto rc = ls::parse_options(argc, argv, options)) return *rc;
    if (options.check_data) return ls::check_data(options);
    if (!options.prove.empty()) {
        ls::gfx::silence_audio_without_device();
        return ls::run_proof(options);
    }
    if (options.contracts > 0 || !options.check_level.empty()) return run_tool(options);
    ls::gfx::set_app_identity({LONGSHOT_APP_ID, "Longshot"});
    ls::gfx::silence_audio_without_device();
    if (!options.headless) {
        if (auto why = ls::gfx::start_video()) {
            std::cerr << "longshot: " << *why << "; " << kHeadlessHint << "\n";
            return 2;
        }
    }
    int rc = 0;
    try {
        rc = run(options);
    } catch (const ls::PrefsStore::OpenError& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return 2;
    } catch (const ls::gfx::DisplayError& e) {
        std::cerr << "longshot: " << e.what() << "; " << kHeadlessHint << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return 1;
    }
    if (int sig = ls::Device::stop_signal()) {
        std::cerr << "longshot: stopped by " << (sig == SIGINT ? "SIGINT" : "SIGTERM") << "\n";
        return ls::Device::stop_status();
    }
    return rc;
}
