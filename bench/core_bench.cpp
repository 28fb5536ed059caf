// Engine core: frame dispatch, sequence resumes (equal and mixed waits), scene loading at
// 1,000 / 5,000 / 20,000 objects with mesh and collider (and its growth from 1,000 to 20,000 in
// one run), saved-key writes, and parsing every shipped JSON file against the library's own
// parser.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "bench_options.h"
#include "game_setup.h"
#include "platform/codecs.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace {

using namespace ls;

struct Ticker : Component {
    int ticks = 0;
    void on_frame() override { ++ticks; }
};

struct Waiter : Component {
    long resumes = 0;
    Sequence Loop() {
        for (;;) {
            co_await wait(0.01f);
            ++resumes;
        }
    }
    void on_start() override { start_sequence(Loop()); }
};

struct MixedWaiter : Component {
    long resumes = 0;
    int phase = 0;
    Sequence Loop() {
        // Seven lengths in a row that never repeats in step: most pushes land inside the queue.
        static constexpr float kWaits[] = {0.01f, 0.05f, 0.013f, 0.1f, 0.02f, 0.25f, 0.035f};
        for (int i = phase;; ++i) {
            co_await wait(kWaits[i % 7]);
            ++resumes;
        }
    }
    void on_start() override { start_sequence(Loop()); }
};

struct Plain {
    virtual ~Plain() = default;
    virtual void on_frame() = 0;
};
struct PlainTicker : Plain {
    int ticks = 0;
    void on_frame() override { ++ticks; }
};

std::unique_ptr<World> make_bare_world() {
    register_game_types();
    TypeRegistry::global().add<Ticker>("BenchTicker");
    TypeRegistry::global().add<Waiter>("BenchWaiter");
    TypeRegistry::global().add<MixedWaiter>("BenchMixedWaiter");
    return std::make_unique<World>(WorldConfig{});
}

// One frame of 5,000 components with on_frame; per-item time is per hook call.
void BM_FrameDispatch5000(benchmark::State& state) {
    auto w = make_bare_world();
    for (int i = 0; i < 5000; ++i)
        w->create_object("o" + std::to_string(i)).add_component<Ticker>();
    w->step(1 / 60.0f);
    for (auto _ : state) w->step(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_FrameDispatch5000);

// The same 5,000 virtual calls with no engine around them: the floor for the figure above.
void BM_BareVirtualCalls5000(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> v;
    for (int i = 0; i < 5000; ++i) v.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state)
        for (auto& p : v) p->on_frame();
    benchmark::DoNotOptimize(v.data());
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_BareVirtualCalls5000);

// 10,000 sequences waiting 0.01 s, all due each frame; per-item time is per resume (frame
// overhead included).
void BM_Resume10000Sequences(benchmark::State& state) {
    auto w = make_bare_world();
    for (int i = 0; i < 10000; ++i)
        w->create_object("s" + std::to_string(i)).add_component<Waiter>();
    w->step(1 / 60.0f);
    for (auto _ : state) w->step(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000Sequences);

// 10,000 sequences with waits of seven lengths from 0.01 to 0.25 s, started at different points
// of the cycle, so entries arrive out of due order; per-item time is per frame and sequence.
void BM_Resume10000MixedWaits(benchmark::State& state) {
    auto w = make_bare_world();
    for (int i = 0; i < 10000; ++i)
        w->create_object("m" + std::to_string(i)).add_component<MixedWaiter>()->phase = i % 7;
    w->step(1 / 60.0f);
    for (auto _ : state) w->step(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000MixedWaits);

// A scene of `n` objects, each with a mesh and a box collider, in groups of 100 under plain
// parents: written once per size, removed when the program ends.
const std::string& mesh_collider_scene(int n) {
    struct Files {
        std::map<int, std::string> paths;
        ~Files() {
            for (auto& [size, path] : paths) std::filesystem::remove(path);
        }
    };
    static Files files;
    std::string& path = files.paths[n];
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() /
            ("longshot-bench-scene-" + std::to_string(n) + ".json"))
               .string();
    Json objects = Json::array();
    for (int g = 0; g * 100 < n; ++g) {
        Json group = {{"name", "Group" + std::to_string(g)}, {"children", Json::array()}};
        for (int i = 0; i < 100 && g * 100 + i < n; ++i)
            group["children"].push_back(
                {{"name", "Obj" + std::to_string(i)},
                 {"position", {i * 3, 0, g * 3}},
                 {"rotation", {0, i * 3, 0}},
                 {"tag", "Prop"},
                 {"components",
                  {{{"type", "MeshRenderer"}, {"fields", {{"mesh", "Box"}}}},
                   {{"type", "BoxCollider"}, {"fields", {{"size", {1, 2, 1}}}}}}}});
        objects.push_back(group);
    }
    std::ofstream(path) << Json{{"name", "bench"}, {"objects", objects}}.dump();
    return path;
}

/// A bare world with physics, so that the frame after a load builds the simulation.
std::unique_ptr<World> make_physics_world() {
    auto w = make_bare_world();
    w->add_system(std::make_unique<PhysicsSystem>(*w));
    return w;
}

/// Loads `path` into `w` (unloading the scene before it), and with `first_frame` steps the frame
/// after it, one fixed step long so that it runs a physics step; returns the milliseconds taken,
/// or a negative figure when the load failed.
double timed_load(World& w, const std::string& path, bool first_frame) {
    auto t0 = std::chrono::steady_clock::now();
    if (!w.load_scene_file_now(path)) return -1;
    if (first_frame) w.step(Time::kFixedStep);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

/// Whether the simulation holds one body per object of the scene, as a built one does.
bool simulated(World& w, int n) {
    return physics_of(w)->body_count() == n;
}

// Parse, build, resolve and create a scene of N objects; with first_frame, the frame after it too,
// where the physics world is built. Each load also unloads the scene before it. median_ms: the
// median of the loads timed one by one.
void BM_LoadMeshColliderScene(benchmark::State& state) {
    auto w = make_physics_world();
    int n = int(state.range(0));
    bool first_frame = state.range(1) != 0;
    const std::string& path = mesh_collider_scene(n);
    std::vector<double> ms;
    for (auto _ : state) {
        ms.push_back(timed_load(*w, path, first_frame));
        if (ms.back() < 0) state.SkipWithError("load failed");
    }
    if (first_frame && !simulated(*w, n)) state.SkipWithError("the frame built no simulation");
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["median_ms"] = median(ms);
}
BENCHMARK(BM_LoadMeshColliderScene)
    ->ArgNames({"objects", "first_frame"})
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The growth of a load from 1,000 to 20,000 objects (target: at most 25 times), measured in turns
// (one load of each size per iteration, each size in a world of its own) so that a noisy moment
// of the machine falls on both: the ratio of the two medians, and each median.
void BM_LoadGrowth20kOver1k(benchmark::State& state) {
    bool first_frame = state.range(0) != 0;
    auto small = make_physics_world();
    auto large = make_physics_world();
    const std::string& small_path = mesh_collider_scene(1000);
    const std::string& large_path = mesh_collider_scene(20000);
    std::vector<double> small_ms, large_ms;
    for (auto _ : state) {
        small_ms.push_back(timed_load(*small, small_path, first_frame));
        large_ms.push_back(timed_load(*large, large_path, first_frame));
        if (small_ms.back() < 0 || large_ms.back() < 0) state.SkipWithError("load failed");
    }
    if (first_frame && !(simulated(*small, 1000) && simulated(*large, 20000)))
        state.SkipWithError("the frame built no simulation");
    double s = median(small_ms), l = median(large_ms);
    state.counters["median_ms_1k"] = s;
    state.counters["median_ms_20k"] = l;
    state.counters["x_20k_of_1k"] = l / s;
}
BENCHMARK(BM_LoadGrowth20kOver1k)
    ->ArgName("first_frame")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

std::string bench_db(const char* name) {
    auto p = std::filesystem::temp_directory_path() / name;
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(p.string() + ext);
    return p.string();
}

void BM_PrefsStoreSetInt(benchmark::State& state) {
    std::string path = bench_db("longshot-bench-prefs.db");
    PrefsStore s(path);
    int i = 0;
    for (auto _ : state) s.set_int("Cash", i++);
}
BENCHMARK(BM_PrefsStoreSetInt);

// The same write as a bare SQLite upsert on the same schema and settings.
void BM_BareSqliteUpsert(benchmark::State& state) {
    std::string path = bench_db("longshot-bench-bare.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO prefs(key, type, value) VALUES(?1, 'int', ?2) ON CONFLICT(key) DO "
        "UPDATE SET type = excluded.type, value = excluded.value",
        -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, "Cash", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, i++);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteUpsert);

/// Every JSON file of the data folder, read once.
const std::vector<std::string>& shipped_json_texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (auto& f :
             std::filesystem::recursive_directory_iterator(bench::world_options().data_dir))
            if (f.path().extension() == ".json") {
                std::ifstream in(f.path());
                out.emplace_back(std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>());
            }
        return out;
    }();
    return texts;
}

void parse_texts(benchmark::State& state, Json (*parse)(const std::string&)) {
    const auto& texts = shipped_json_texts();
    int64_t bytes = 0;
    for (const auto& t : texts) bytes += static_cast<int64_t>(t.size());
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(parse(t));
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Our reader (depth limit, repeated keys refused, errors with line and column) on the shipped data.
void BM_ParseShippedJson(benchmark::State& state) {
    parse_texts(state, [](const std::string& t) { return SceneLoader::parse_json(t, "bench"); });
}
BENCHMARK(BM_ParseShippedJson)->Unit(benchmark::kMillisecond);

// The same texts through the library's own parser, which keeps the last of a repeated key.
void BM_BareLibraryParse(benchmark::State& state) {
    parse_texts(state, [](const std::string& t) { return Json::parse(t); });
}
BENCHMARK(BM_BareLibraryParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
