// The headless campaign: game seconds simulated per wall second while the autoplay bot plays
// every level of every mode from a fresh store (target: 1,000x real time or more, one core), and
// the wall time to load the gameplay scene, with and without its first frame, where the level is
// set up and its navigation mesh built (target: under 100 ms).
//   build/bench/bench/bench_campaign
// The campaign runs twice: as the tests and tools run it (an in-memory store, nothing recorded)
// and recording every mission's replay into a folder, as the game does; their ratio is the cost
// of recording.
// (LONGSHOT_BENCH_DATA=folder measures another data folder.)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "autoplay/autoplay.h"
#include "bench_options.h"
#include "game_setup.h"
#include "options.h"
#include "platform/audio/audio_system.h"
#include "platform/world.h"
#include "replay/replay.h"

namespace {

using namespace ls;
using Clock = std::chrono::steady_clock;

constexpr int kGameplayScene = 5;

Options options() {
    return bench::world_options();
}

void BM_HeadlessCampaign(benchmark::State& state) {
    AudioSystem::set_device_output(false);  // as `longshot --headless` plays
    bool recording = state.range(0) != 0;
    std::filesystem::path replays = std::filesystem::temp_directory_path() /
                                    ("longshot-bench-replays-" + std::to_string(getpid()));
    Options o = options();
    if (recording) o.replays_dir = replays.string();
    double game = 0, wall = 0;
    int levels = 0;
    for (auto _ : state) {
        auto world = make_world(o);
        install_replay_recorder(*world, o);
        if (!world->load_scene_now(0)) {
            state.SkipWithError("cannot load the first scene");
            return;
        }
        Autoplay bot(*world, AutoplayConfig{});
        auto start = Clock::now();
        int rc = bot.run();
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        game += world->time().real_time();
        levels = bot.levels_completed();
        if (rc != 0) {
            state.SkipWithError(("the bot stopped: " + bot.error()).c_str());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(replays, ec);
    state.counters["levels"] = levels;
    state.counters["game_s"] = game / state.iterations();
    state.counters["game_s_per_wall_s"] = game / wall;
}
BENCHMARK(BM_HeadlessCampaign)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

/// Loads the gameplay scene for level `level` (0-9) of mode `mode`, as Next does.
void BM_LoadGameplayScene(benchmark::State& state) {
    auto world = make_world(options());
    for (auto [key, value] : {std::pair{"FirstPlay", 1}, {"Tutorial", 1}, {"Demo", 1}})
        world->prefs().set_int(key, value);
    int mode = int(state.range(0)), level = int(state.range(1));
    bool first_frame = state.range(2) != 0;
    world->prefs().set_int("SceneNumber", mode);
    world->prefs().set_int("Level_Number", level + 1);
    for (auto _ : state) {
        if (!world->load_scene_now(kGameplayScene)) {
            state.SkipWithError("cannot load the gameplay scene");
            return;
        }
        if (first_frame) world->step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_LoadGameplayScene)
    ->ArgNames({"mode", "level", "first_frame"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 4, 1})
    ->Args({2, 9, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
