// The desktop client under a real display (run it with xvfb-run for Mesa's software renderer):
// frame time of every mode's heaviest level (level index 9: ten soldiers, six civilians) at
// 1280x720, scope off and on, at each graphics tier, as the median, the 99th percentile and the
// ratio to an empty frame (clear and present only) measured in the same run; city level 9 with its
// soldiers repeated to 10, 40 and 160 (the frame and the world step within it); and the time from
// start to the first drawn frame.
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 10,11 build/bench/bench/bench_client
// (LONGSHOT_BENCH_DATA=folder measures another data folder's scenes.)
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench_options.h"
#include "client/client.h"
#include "client/player_settings.h"
#include "controls/scope.h"
#include "game_setup.h"
#include "options.h"
#include "platform/backend/gl.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/tier_probe.h"
#include "platform/backend/window.h"
#include "platform/engine_system.h"
#include "platform/world.h"
#include "soldier_level.h"

namespace {

using namespace ls;
using Clock = std::chrono::steady_clock;

constexpr int kGameplayScene = 5;
constexpr int kHeaviestLevel = 10;  // "Level_Number" counts from 1: level index 9
constexpr int kFrames = 600;
constexpr const char* kModes[] = {"City", "Desert", "Beach"};
/// The graphics tier key of the player settings (read by clients that have tiers).
constexpr const char* kGraphicsKey = "Player.Graphics";

Options options(int scene) {
    Options o = bench::world_options(false);
    o.width = 1280;
    o.height = 720;
    o.start_scene = scene;
    o.frames = 1;  // counted run: no frame pacing
    return o;
}

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Timing {
    double median = 0, p99 = 0, max = 0;
};

Timing timing(std::vector<double> frames) {
    std::sort(frames.begin(), frames.end());
    return {frames[frames.size() / 2], frames[frames.size() * 99 / 100], frames.back()};
}

/// A window that clears and presents, nothing else: the floor every frame stands on. Measured
/// once per run, before the first level that needs it.
const Timing& empty_frame() {
    static const Timing t = [] {
        gfx::WindowConfig c;
        c.width = 1280;
        c.height = 720;
        c.vsync = false;
        gfx::Window w(c);
        std::vector<double> frames;
        for (int i = 0; i < kFrames + 30; ++i) {
            auto start = Clock::now();
            glViewport(0, 0, 1280, 720);
            glClearColor(0.2f, 0.3f, 0.4f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            w.swap();
            if (i >= 30) frames.push_back(ms_since(start));
        }
        return timing(frames);
    }();
    return t;
}

void BM_EmptyFrame(benchmark::State& state) {
    if (auto why = gfx::start_video()) {
        state.SkipWithError(why->c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(empty_frame());
    state.counters["median_ms"] = empty_frame().median;
    state.counters["p99_ms"] = empty_frame().p99;
}
BENCHMARK(BM_EmptyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Args: mode (0 City, 1 Desert, 2 Beach), scoped (0/1), graphics tier (0 low - 2 high).
void BM_HeaviestLevel(benchmark::State& state) {
    if (auto why = gfx::start_video()) {
        state.SkipWithError(why->c_str());
        return;
    }
    const int mode = int(state.range(0));
    const bool scoped = state.range(1) != 0;
    const Timing& empty = empty_frame();
    Options o = options(kGameplayScene);
    auto world = make_world(o);
    world->prefs().set_int(player_keys::kVsync, 0);
    world->prefs().set_int(kGraphicsKey, int(state.range(2)));
    // A player who has seen the tutorials and picked the mode's last level: the mission is in
    // play, not frozen behind a first-run panel.
    for (auto [key, value] : {std::pair{"FirstPlay", 1},
                              {"Tutorial", 1},
                              {"RoboTutorial", 1},
                              {"CarTutorial", 1},
                              {"SceneNumber", mode},
                              {"Level_Number", kHeaviestLevel},
                              {"Demo", 1}})
        world->prefs().set_int(key, value);
    if (!world->load_scene_now(kGameplayScene)) {
        state.SkipWithError("cannot load the gameplay scene");
        return;
    }
    Client client(*world, o);
    for (int i = 0; i < 30; ++i) client.step_and_present();  // warm-up: uploads, first starts
    if (scoped) {
        Scope* scope = world->find_component<Scope>();
        if (!scope) {
            state.SkipWithError("the gameplay scene has no Scope");
            return;
        }
        scope->set_scoped(true);
        for (int i = 0; i < 10; ++i) client.step_and_present();
    }
    std::vector<double> frames;
    int sun_maps = 0;  // frames that drew the shadow map anew
    for (auto _ : state) {
        frames.clear();
        for (int i = 0; i < kFrames; ++i) {
            auto t = Clock::now();
            client.step_and_present();
            frames.push_back(ms_since(t));
            sun_maps += client.render_stats().shadow_casters > 0;
        }
    }
    Timing t = timing(frames);
    state.SetLabel(std::string(kModes[mode]) + (scoped ? " scoped" : " unscoped"));
    state.counters["median_ms"] = t.median;
    state.counters["p99_ms"] = t.p99;
    state.counters["max_ms"] = t.max;
    state.counters["x_empty"] = t.median / std::max(empty.median, 1e-6);
    state.counters["empty_ms"] = empty.median;
    state.counters["drawn"] = client.render_stats().drawn;
    state.counters["triangles"] = client.render_stats().triangles;
    state.counters["sun_map_share"] = double(sun_maps) / kFrames;
}
BENCHMARK(BM_HeaviestLevel)
    ->ArgNames({"mode", "scoped", "tier"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// Times the world's own step inside the client's frame: frame_begin (the last system's) to
/// late_frame (the last system's), which is the game thread's work before any drawing.
/// Also the thread's own CPU time in it: less than the wall time when the renderer's threads,
/// still drawing the last frame, take the core from it.
struct StepClock : EngineSystem {
    Clock::time_point start;
    double start_cpu = 0;
    double ms = 0, cpu_ms = 0;
    static double thread_cpu_ms() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    void frame_begin() override {
        start = Clock::now();
        start_cpu = thread_cpu_ms();
    }
    void late_frame() override {
        ms += ms_since(start);
        cpu_ms += thread_cpu_ms() - start_cpu;
    }
};

/// City level 9 with its soldiers repeated to the argument, in the window at the low tier,
/// unscoped: the whole frame's median, and per frame the world step's share of it, the time
/// outside GL calls and the game thread's CPU time, all of it and outside GL calls.
void BM_SoldierLevelFrame(benchmark::State& state) {
    if (auto why = gfx::start_video()) {
        state.SkipWithError(why->c_str());
        return;
    }
    Options o = options(kGameplayScene);
    auto world = make_world(o);
    world->prefs().set_int(player_keys::kVsync, 0);
    world->prefs().set_int(kGraphicsKey, 0);
    for (auto [key, value] : {std::pair{"FirstPlay", 1},
                              {"Tutorial", 1},
                              {"SceneNumber", 0},
                              {"Level_Number", kHeaviestLevel},
                              {"Demo", 1}})
        world->prefs().set_int(key, value);
    world->templates().add(bench::kSoldierLevel,
                           bench::level_with_soldiers(*world, int(state.range(0))));
    if (!world->load_scene_now(kGameplayScene)) {
        state.SkipWithError("cannot load the gameplay scene");
        return;
    }
    auto& clock = world->add_system(std::make_unique<StepClock>());
    Client client(*world, o);
    for (int i = 0; i < 300; ++i) client.step_and_present();  // 5 s: starts, first paths
    std::vector<double> frames;
    double gl_ms = 0, thread_cpu_ms = 0, gl_cpu_ms = 0;
    for (auto _ : state) {
        frames.clear();
        clock.ms = clock.cpu_ms = 0;
        double gl_before = client.gl_seconds();
        double gl_cpu_before = client.gl_cpu_seconds();
        double cpu_before = StepClock::thread_cpu_ms();
        for (int i = 0; i < kFrames; ++i) {
            auto t = Clock::now();
            client.step_and_present();
            frames.push_back(ms_since(t));
        }
        gl_ms = (client.gl_seconds() - gl_before) * 1000.0;
        thread_cpu_ms = StepClock::thread_cpu_ms() - cpu_before;
        gl_cpu_ms = (client.gl_cpu_seconds() - gl_cpu_before) * 1000.0;
    }
    double total_ms = 0;
    for (double f : frames) total_ms += f;
    state.counters["median_ms"] = timing(frames).median;
    state.counters["world_step_ms"] = clock.ms / kFrames;
    state.counters["world_step_cpu_ms"] = clock.cpu_ms / kFrames;
    // All the game thread does in a frame: the step, the scene's build and the GL calls, with
    // the driver's vertex work; the rasteriser's own threads are not in it.
    state.counters["game_thread_cpu_ms"] = thread_cpu_ms / kFrames;
    // Of it, the game's own work: the step, the scene's build and the UI's, without the driver.
    state.counters["own_cpu_ms"] = (thread_cpu_ms - gl_cpu_ms) / kFrames;
    // The game thread's own share: the frame less the renderer's calls and the swap.
    state.counters["non_gl_ms"] = (total_ms - gl_ms) / kFrames;
    state.counters["drawn"] = client.render_stats().drawn;
    state.counters["triangles"] = client.render_stats().triangles;
}
BENCHMARK(BM_SoldierLevelFrame)
    ->Apply(bench::soldier_counts)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// Args: a menu scene (1 main menu, 2 modes, 3 characters, 4 levels), at the high tier: what
/// the UI's draw costs over the menu's backdrop.
void BM_MenuScreen(benchmark::State& state) {
    if (auto why = gfx::start_video()) {
        state.SkipWithError(why->c_str());
        return;
    }
    const Timing& empty = empty_frame();
    Options o = options(int(state.range(0)));
    auto world = make_world(o);
    world->prefs().set_int(player_keys::kVsync, 0);
    world->prefs().set_int(kGraphicsKey, 2);
    world->prefs().set_int("FirstPlay", 1);
    if (!world->load_scene_now(int(state.range(0)))) {
        state.SkipWithError("cannot load the menu scene");
        return;
    }
    Client client(*world, o);
    for (int i = 0; i < 30; ++i) client.step_and_present();
    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        for (int i = 0; i < kFrames; ++i) {
            auto t = Clock::now();
            client.step_and_present();
            frames.push_back(ms_since(t));
        }
    }
    Timing t = timing(frames);
    state.counters["median_ms"] = t.median;
    state.counters["p99_ms"] = t.p99;
    state.counters["x_empty"] = t.median / std::max(empty.median, 1e-6);
}
BENCHMARK(BM_MenuScreen)->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The anti-aliasing candidates on the tier probe's town at the high tier: 0 none, 1 FXAA,
/// 2 MSAA x4 (the tiers use the cheaper of the two).
void BM_AntiAliasing(benchmark::State& state) {
    if (auto why = gfx::start_video()) {
        state.SkipWithError(why->c_str());
        return;
    }
    gfx::WindowConfig c;
    c.width = 1280;
    c.height = 720;
    c.vsync = false;
    gfx::Window w(c);
    gfx::SceneRenderer r;
    const gfx::AntiAliasing modes[] = {gfx::AntiAliasing::None, gfx::AntiAliasing::Fxaa,
                                       gfx::AntiAliasing::Msaa};
    r.set_anti_aliasing(modes[state.range(0)]);
    std::vector<double> ms;
    for (auto _ : state)
        for (int i = 0; i < 40; ++i) ms.push_back(gfx::probe_frame_ms(r, {1280, 720}));
    Timing t = timing(ms);
    state.counters["median_ms"] = t.median;
    state.counters["p99_ms"] = t.p99;
}
BENCHMARK(BM_AntiAliasing)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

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
        client.show_frame();  // on the screen, not only drawn
        state.SetIterationTime(ms_since(t) / 1000.0);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
