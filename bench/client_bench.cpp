// The desktop client under a real display (run it with xvfb-run for Mesa's software renderer):
// frame time of the gameplay scene at 1280x720 (median and 99th percentile over 600 frames) and
// the time from start to the first drawn frame.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench/bench_client
// (LONGSHOT_BENCH_DATA=folder measures another data folder's scenes.)
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "client/client.h"
#include "client/player_settings.h"
#include "game_setup.h"
#include "options.h"
#include "platform/backend/window.h"
#include "platform/world.h"

namespace {

using namespace ls;
using Clock = std::chrono::steady_clock;

constexpr int kGameplayScene = 5;

Options options(int scene) {
    Options o;
    const char* data = std::getenv("LONGSHOT_BENCH_DATA");  // another data folder to measure
    o.data_dir = data && *data ? data : default_data_dir(nullptr);
    o.prefs_path = ":memory:";
    o.width = 1280;
    o.height = 720;
    o.start_scene = scene;
    o.frames = 1;  // counted run: no frame pacing
    return o;
}

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void BM_GameplayFrame(benchmark::State& state) {
    if (auto why = gfx::start_video()) {
        state.SkipWithError(why->c_str());
        return;
    }
    Options o = options(kGameplayScene);
    auto world = make_world(o);
    world->prefs().set_int(player_keys::kVsync, 0);
    // A player who has seen the tutorial and picked level 4 of mode 2: the mission is in play,
    // not frozen behind a first-run panel.
    for (auto [key, value] : {std::pair{"FirstPlay", 1},
                              {"Tutorial", 1},
                              {"SceneNumber", 1},
                              {"Level_Number", 4},
                              {"Demo", 1}})
        world->prefs().set_int(key, value);
    if (!world->load_scene_now(kGameplayScene)) {
        state.SkipWithError("cannot load the gameplay scene");
        return;
    }
    Client client(*world, o);
    for (int i = 0; i < 30; ++i) client.step_and_present();  // warm-up: uploads, first starts
    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        for (int i = 0; i < 600; ++i) {
            auto t = Clock::now();
            client.step_and_present();
            frames.push_back(ms_since(t));
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
    state.counters["max_ms"] = frames.back();
    state.counters["items"] = client.render_stats().submitted;
    state.counters["drawn"] = client.render_stats().drawn;
    state.counters["triangles"] = client.render_stats().triangles;
}
BENCHMARK(BM_GameplayFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        SDL_Quit();
        auto t = Clock::now();
        if (auto why = gfx::start_video()) {
            state.SkipWithError(why->c_str());
            return;
        }
        Options o = options(0);
        auto world = make_world(o);
        world->load_scene_now(0);
        Client client(*world, o);
        client.step_and_present();
        state.SetIterationTime(ms_since(t) / 1000.0);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
