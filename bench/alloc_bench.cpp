// Heap allocations per frame in the steady state (target: 0), counted by replacing the global
// operator new of this program: every mission left running headless with the player idle, the
// heaviest city level with 10, 40 and 160 soldiers (also timed: the game thread's milliseconds per
// frame and their ratio to 10 soldiers, and the same with the caches emptied before each frame, as
// the window client's game thread finds them), and a world of engine parts only (physics bodies and
// movers, sequences, scheduled calls). Memory that libraries take with malloc directly (Bullet,
// Recast, SQLite) is not counted.
//   build/bench/bench/bench_alloc
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "counting_allocator.h"
#include "game_setup.h"
#include "mission/gameManager.h"
#include "options.h"
#include "platform/codecs.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "soldier_level.h"

namespace {

using namespace ls;

constexpr int kGameplayScene = 5;
constexpr int kWarmUpFrames = 300;  // 5 s: starts, first paths, the level's opening sequences
constexpr int kFrames = 600;        // the frames counted, 10 s of play

// Steps `world` once per iteration and reports the allocations made per frame; with `in_play`,
// only the frames it holds before and after count (a mission's end is a change, not a steady
// state).
void count_frames(benchmark::State& state, World& world,
                  const std::function<bool()>& in_play = {}) {
    int scene = world.scene_index();
    long allocations = 0, bytes = 0, frames_with = 0, counted = 0;
    for (auto _ : state) {
        const bool playing = !in_play || in_play();
        long a0 = heap_count::allocations.load(), b0 = heap_count::bytes.load();
        world.step(1.0f / 60.0f);
        if (!playing || (in_play && !in_play())) continue;
        long a = heap_count::allocations.load() - a0;
        allocations += a;
        bytes += heap_count::bytes.load() - b0;
        frames_with += a > 0;
        ++counted;
    }
    if (world.scene_index() != scene) state.SkipWithError("the scene changed while counting");
    if (counted == 0) state.SkipWithError("no frame to count: the mission ended in the warm-up");
    double frames = double(std::max(counted, 1L));
    state.counters["allocs_per_frame"] = double(allocations) / frames;
    state.counters["bytes_per_frame"] = double(bytes) / frames;
    state.counters["frames_with_allocs"] = double(frames_with) / frames;
    if (in_play) state.counters["frames_in_play"] = double(counted);
}

Options headless_options() {
    Options o;
    o.data_dir = default_data_dir(nullptr);
    o.prefs_path = ":memory:";
    o.headless = true;
    return o;
}

// The gameplay scene of level `level` (0-9) of mode `mode`, loaded as Next does, player idle,
// counted while the mission is in play (an idle player loses some to the clock meanwhile).
void BM_AllocationsPerMissionFrame(benchmark::State& state) {
    auto world = make_world(headless_options());
    for (auto [key, value] : {std::pair{"FirstPlay", 1}, {"Tutorial", 1}, {"Demo", 1}})
        world->prefs().set_int(key, value);
    world->prefs().set_int("SceneNumber", int(state.range(0)));
    world->prefs().set_int("Level_Number", int(state.range(1)) + 1);
    if (!world->load_scene_now(kGameplayScene)) {
        state.SkipWithError("cannot load the gameplay scene");
        return;
    }
    world->step_frames(kWarmUpFrames);
    std::vector<gameManager*> managers = world->find_components<gameManager>();
    gameManager* game = managers.empty() ? nullptr : managers.front();
    count_frames(state, *world,
                 [game] { return !game || game->gameStatus == GameStatus::GamePlaying; });
}
BENCHMARK(BM_AllocationsPerMissionFrame)
    ->ArgNames({"mode", "level"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}})
    ->Iterations(kFrames);

// Agents (soldiers and civilians) that walk more than a metre in the next ten seconds, untimed:
// the patrols really go on while the frames are counted.
int walking_agents(World& world) {
    std::vector<NavAgent*> agents = world.find_components<NavAgent>();
    std::vector<glm::vec3> at(agents.size());
    std::vector<float> walked(agents.size(), 0.0f);
    for (int frame = 0; frame < 600; ++frame) {
        for (size_t i = 0; i < agents.size(); ++i) at[i] = agents[i]->transform().position();
        world.step(1.0f / 60.0f);
        for (size_t i = 0; i < agents.size(); ++i)
            walked[i] += glm::distance(agents[i]->transform().position(), at[i]);
    }
    return int(std::count_if(walked.begin(), walked.end(), [](float m) { return m > 1.0f; }));
}

double g_ten_soldiers_ms = 0;  // the 10-soldier run's figure, for the ratio of the larger ones

// City level 9 with its soldiers repeated to `n`, loaded and past its opening; null (and the
// benchmark skipped) when the scene does not load.
std::unique_ptr<World> soldier_mission(benchmark::State& state, int n) {
    auto world = make_world(headless_options());
    for (auto [key, value] : {std::pair{"FirstPlay", 1}, {"Tutorial", 1}, {"Demo", 1}})
        world->prefs().set_int(key, value);
    world->prefs().set_int("SceneNumber", 0);
    world->prefs().set_int("Level_Number", 10);
    world->templates().add(bench::kSoldierLevel, bench::level_with_soldiers(*world, n));
    if (!world->load_scene_now(kGameplayScene)) {
        state.SkipWithError("cannot load the gameplay scene");
        return nullptr;
    }
    world->step_frames(kWarmUpFrames);
    return world;
}

// Game-thread time of one mission frame (headless: the world's step, no drawing) with N
// soldiers in the level, and the allocations per frame.
void BM_MissionFrameWithSoldiers(benchmark::State& state) {
    int n = int(state.range(0));
    auto world = soldier_mission(state, n);
    if (!world) return;
    auto t0 = std::chrono::steady_clock::now();
    count_frames(state, *world);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        double(state.iterations());
    state.counters["ms_per_frame"] = ms;
    state.counters["walking"] = walking_agents(*world);
    if (n == 10) g_ten_soldiers_ms = ms;
    if (g_ten_soldiers_ms > 0) state.counters["x_of_10"] = ms / g_ten_soldiers_ms;
}
BENCHMARK(BM_MissionFrameWithSoldiers)
    ->Apply(bench::soldier_counts)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

// The same frames with the caches emptied before each (a pass over a buffer larger than the last
// level cache), as the window client's game thread finds them after drawing: the world step's
// time then, timed alone, against the warm run above.
void BM_MissionFrameColdCaches(benchmark::State& state) {
    int n = int(state.range(0));
    auto world = soldier_mission(state, n);
    if (!world) return;
    std::vector<char> flood(64u << 20, 1);
    double ms = 0;
    long sum = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < flood.size(); i += 64) sum += ++flood[i];
        auto t0 = std::chrono::steady_clock::now();
        world->step(1.0f / 60.0f);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                  .count();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ms_per_frame"] = ms / double(state.iterations());
}
BENCHMARK(BM_MissionFrameColdCaches)
    ->Apply(bench::soldier_counts)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

// Walks its object around a circle through the transform, as an agent's mover does.
struct Circler : Component {
    float phase = 0;
    void on_frame() override {
        phase += 0.01f;
        transform().set_position({4 * std::cos(phase), 0, 4 * std::sin(phase)});
    }
    static void reflect(TypeBuilder<Circler>& t) { t.field("phase", &Circler::phase); }
};

// Waits of mixed lengths, on both clocks, and a nested step.
struct Pulser : Component {
    int beats = 0;
    Sequence Beat() {
        co_await next_frame();
        ++beats;
    }
    Sequence Loop() {
        for (int i = 0;; ++i) {
            co_await wait(0.05f + 0.01f * float(i % 5));
            co_await wait_real(0.03f);
            co_await Beat();
        }
    }
    void on_start() override {
        start_sequence(Loop());
        repeat("Beat", 0.1f, 0.25f, [this] { ++beats; });
    }
};

// A floor, bodies resting on it, kinematic movers and sequences: engine work only.
std::string engine_scene() {
    Json objects = Json::array();
    objects.push_back(
        {{"name", "Floor"},
         {"position", {0, -0.5f, 0}},
         {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {80, 1, 80}}}}}}}});
    for (int i = 0; i < 30; ++i)
        objects.push_back({{"name", "Body" + std::to_string(i)},
                           {"position", {-10 + (i % 6) * 4, 0.5f, -10 + (i / 6) * 4}},
                           {"components", {{{"type", "Rigidbody"}}, {{"type", "BoxCollider"}}}}});
    for (int i = 0; i < 20; ++i)
        objects.push_back({{"name", "Mover" + std::to_string(i)},
                           {"children",
                            {{{"name", "Body"},
                              {"components",
                               {{{"type", "AllocBenchCircler"}, {"fields", {{"phase", float(i)}}}},
                                {{"type", "CapsuleCollider"}, {"fields", {{"center", {0, 1, 0}}}}},
                                {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
                                {{"type", "AllocBenchPulser"}}}}}}}});
    return Json{{"name", "engine"}, {"objects", objects}}.dump();
}

void BM_AllocationsPerEngineFrame(benchmark::State& state) {
    register_game_types();
    TypeRegistry& types = TypeRegistry::global();
    if (!types.find("AllocBenchCircler")) {
        types.add<Circler>("AllocBenchCircler");
        types.add<Pulser>("AllocBenchPulser");
    }
    Options o;
    o.prefs_path = ":memory:";
    o.headless = true;
    auto world = make_world(o);
    if (!world->load_scene_json_now(engine_scene())) {
        state.SkipWithError("cannot build the engine scene");
        return;
    }
    world->step_frames(kWarmUpFrames);
    count_frames(state, *world);
}
BENCHMARK(BM_AllocationsPerEngineFrame)->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();
