// The UI painter alone over a mission's HUD (the heaviest level of each mode, scope off and on,
// the objective card standing aside through the scope as the client moves it) and over the
// menus, under a real display (Mesa's software renderer with xvfb-run): the CPU time to build the
// frame's UI draw list, that plus drawing it, the draw calls it takes, the pixels it fills (all,
// opaque, textured; in screens), and the heap allocations the painter makes per frame (counted
// by this program's own operator new).
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 8,9
//   build/bench/bench/bench_ui
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "bench_options.h"
#include "client/layout_fit.h"
#include "client/objective_aside.h"
#include "controls/scope.h"
#include "counting_allocator.h"
#include "game_setup.h"
#include "options.h"
#include "platform/backend/gl.h"
#include "platform/backend/imgui_layer.h"
#include "platform/backend/scene_renderer.h"
#include "platform/backend/ui_painter.h"
#include "platform/backend/window.h"
#include "platform/rect_transform.h"
#include "platform/world.h"

namespace {

using namespace ls;
using Clock = std::chrono::steady_clock;

constexpr int kGameplayScene = 5;
constexpr int kHeaviestLevel = 10;  // "Level_Number" counts from 1
constexpr int kFrames = 600;
constexpr glm::ivec2 kWindow{1280, 720};

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// One window, its fonts and textures for every case of the run (ImGui allows one at a time).
struct Display {
    std::unique_ptr<gfx::Window> window;
    std::unique_ptr<gfx::ImguiLayer> imgui;
    std::unique_ptr<gfx::SceneRenderer> textures;
};

Display& display() {
    static Display d = [] {
        Display out;
        gfx::WindowConfig c;
        c.width = kWindow.x;
        c.height = kWindow.y;
        c.vsync = false;
        out.window = std::make_unique<gfx::Window>(c);
        out.imgui = std::make_unique<gfx::ImguiLayer>(*out.window);
        out.textures = std::make_unique<gfx::SceneRenderer>();
        return out;
    }();
    return d;
}

struct UiCost {
    double build_ms = 0, total_ms = 0, draws = 0, vertices = 0, allocations = 0, triangles = 0;
    std::array<double, 3> filled{};  // opaque, solid, textured [pixels]
};

/// The eyepiece's radius as the client draws it for `scope`. [UI pixels]
float eyepiece_of(const Scope& scope, float scale) {
    SceneObject* fire = scope.fire_control.get();
    AnchoredRect* rect = fire ? fire->get_component<AnchoredRect>() : nullptr;
    std::optional<float> fire_left;
    if (rect && fire->active_in_hierarchy()) fire_left = rect->rect().x;
    return eyepiece_radius_for(glm::vec2(kWindow), scale, fire_left) / scale;
}

/// Steps `world` and paints its UI `kFrames` times (an empty ImGui frame unless `paint`); only the
/// UI's part is timed. Through `scope` the objective card stands aside, as the client moves it.
UiCost measure(World& world, bool paint = true, const Scope* scope = nullptr) {
    Display& d = display();
    gfx::UiPainter painter(*d.imgui, *d.textures);
    float scale = ui_scale_for(glm::vec2(kWindow), 1);
    const glm::vec2 screen = glm::vec2(kWindow) / scale;
    world.device().set_screen_size(screen);
    ObjectiveAside aside;
    aside.update(ObjectiveAside::kSeconds, scope != nullptr);
    std::vector<double> build, total;
    UiCost cost;
    for (int i = 0; i < kFrames + 30; ++i) {
        world.step(1.0f / 60);
        glViewport(0, 0, kWindow.x, kWindow.y);
        glClear(GL_COLOR_BUFFER_BIT);
        long allocations = heap_count::allocations.load();
        auto start = Clock::now();
        d.imgui->begin_frame();
        if (paint) {
            gfx::UiMove move;
            if (scope)
                move =
                    aside.move(world, *d.imgui, screen, screen * 0.5f, eyepiece_of(*scope, scale));
            painter.paint(world, ImGui::GetBackgroundDrawList(), scale, nullptr, move);
        }
        double built = ms_since(start);
        d.imgui->end_frame();
        glFinish();
        double drawn = ms_since(start);
        allocations = heap_count::allocations.load() - allocations;
        d.window->swap();
        if (i < 30) continue;
        cost.allocations += double(allocations);
        build.push_back(built);
        total.push_back(drawn);
        const ImDrawData* data = ImGui::GetDrawData();
        // The pixels the software renderer shades, overlaps counted, by how it shades them.
        for (const gfx::UiDraw& draw : d.imgui->last_plan().draws) {
            cost.draws += 1;
            cost.filled[size_t(draw.fill)] += draw.area;
        }
        cost.vertices += double(data->TotalVtxCount);
        cost.triangles += double(data->TotalIdxCount) / 3;
    }
    cost.build_ms = median(build);
    cost.total_ms = median(total);
    cost.draws /= kFrames;
    cost.vertices /= kFrames;
    cost.allocations /= kFrames;
    for (double& f : cost.filled) f /= kFrames;
    cost.triangles /= kFrames;
    return cost;
}

void report(benchmark::State& state, const UiCost& c) {
    state.counters["build_ms"] = c.build_ms;
    state.counters["ui_ms"] = c.total_ms;
    state.counters["draw_calls"] = c.draws;
    state.counters["triangles"] = c.triangles;
    state.counters["allocs_per_frame"] = c.allocations;
    // Fill is the software renderer's main UI cost: colour fills blended, or opaque (neither
    // texture nor blending), and what samples a texture.
    const double screen = kWindow.x * kWindow.y;
    state.counters["filled_screens"] = (c.filled[0] + c.filled[1] + c.filled[2]) / screen;
    state.counters["opaque_screens"] = c.filled[0] / screen;
    state.counters["textured_screens"] = c.filled[2] / screen;
}

std::unique_ptr<World> world_at(int scene) {
    Options o = bench::world_options(false);
    o.width = kWindow.x;
    o.height = kWindow.y;
    o.start_scene = scene;
    return make_world(o);
}

/// The floor under every case: an ImGui frame with nothing in it, drawn and finished.
void BM_EmptyUi(benchmark::State& state) {
    if (auto why = gfx::start_video()) return state.SkipWithError(why->c_str());
    display();
    auto world = world_at(1);
    UiCost c;
    for (auto _ : state) c = measure(*world, false);
    report(state, c);
}
BENCHMARK(BM_EmptyUi)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Args: mode (0 City, 1 Desert, 2 Beach), scoped (0/1).
void BM_MissionUi(benchmark::State& state) {
    if (auto why = gfx::start_video()) return state.SkipWithError(why->c_str());
    display();
    auto world = world_at(kGameplayScene);
    // A player who has seen the tutorials and picked the mode's last level.
    for (auto [key, value] : {std::pair{"FirstPlay", 1},
                              {"Tutorial", 1},
                              {"RoboTutorial", 1},
                              {"CarTutorial", 1},
                              {"SceneNumber", int(state.range(0))},
                              {"Level_Number", kHeaviestLevel},
                              {"Demo", 1}})
        world->prefs().set_int(key, value);
    if (!world->load_scene_now(kGameplayScene))
        return state.SkipWithError("cannot load the gameplay scene");
    Scope* scope = nullptr;
    if (state.range(1) != 0) {
        scope = world->find_component<Scope>();
        if (!scope) return state.SkipWithError("the gameplay scene has no Scope");
        scope->set_scoped(true);
    }
    UiCost c;
    for (auto _ : state) c = measure(*world, true, scope);
    report(state, c);
}
BENCHMARK(BM_MissionUi)
    ->ArgNames({"mode", "scoped"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// Args: a menu scene (1 main menu, 2 modes, 3 characters, 4 levels).
void BM_MenuUi(benchmark::State& state) {
    if (auto why = gfx::start_video()) return state.SkipWithError(why->c_str());
    display();
    auto world = world_at(int(state.range(0)));
    world->prefs().set_int("FirstPlay", 1);
    if (!world->load_scene_now(int(state.range(0))))
        return state.SkipWithError("cannot load the menu scene");
    UiCost c;
    for (auto _ : state) c = measure(*world);
    report(state, c);
}
BENCHMARK(BM_MenuUi)->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
