// Contracts: the wall time to generate, check and prove one contract headless (the bot wins it
// in a world of its own), so the next one is ready before the player has closed the win panel
// (target: under 2 s on one core), and the share of that time each step takes. Each iteration
// proves the next rank of one series, so the kinds and environments vary. The same proof in a
// process of the game's own shows what the process costs on top; the menu's frames, paced at
// 60 per second from opening the contracts screen until both offers are proven, show what a proof
// on the game thread (0) and one in its own process (1) do to the frame time.
//   taskset -c 10,11 build/bench/bench/bench_contracts
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "bench_options.h"
#include "contracts/contract_prover.h"
#include "contracts/contract_series.h"
#include "contracts/proof_process.h"
#include "game_core/progress_keys.h"
#include "game_core/scene_flow.h"
#include "game_setup.h"
#include "options.h"
#include "platform/prefs_store.h"
#include "platform/world.h"

namespace {

using namespace ls;
using Clock = std::chrono::steady_clock;

Options options() {
    return bench::world_options();
}

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void BM_GenerateAndProveContract(benchmark::State& state) {
    const Options o = options();
    const ContractBlocks blocks = ContractBlocks::read(o.data_dir);
    auto checker = make_world(o);
    double generate = 0, check = 0, prove = 0;
    int rank = 0, won = 0;
    for (auto _ : state) {
        ++rank;
        auto t = Clock::now();
        Contract c = generate_contract(blocks, o.data_dir, {series_seed(7, rank, 0), rank});
        generate += seconds_since(t);
        t = Clock::now();
        benchmark::DoNotOptimize(check_contract(*checker, c));
        check += seconds_since(t);
        t = Clock::now();
        won += prove_contract(o, c, {}).won;
        prove += seconds_since(t);
    }
    // The proof checks the level itself; the separate check measures that part of it.
    const double total = generate + prove;
    state.counters["won"] = won;
    state.counters["seconds_per_contract"] = total / state.iterations();
    state.counters["share_of_2s_budget"] = total / state.iterations() / 2.0;
    state.counters["generate_share"] = generate / total;
    state.counters["check_share"] = check / total;
    state.counters["bot_share"] = (prove - check) / total;
}
BENCHMARK(BM_GenerateAndProveContract)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12)
    ->UseRealTime();

void BM_ProveInOwnProcess(benchmark::State& state) {
    const Options o = options();
    int rank = 0, won = 0;
    for (auto _ : state) {
        ++rank;
        std::string why;
        auto p =
            ProofProcess::start(LONGSHOT_BINARY, o.data_dir, {series_seed(7, rank, 0), rank}, why);
        if (!p) {
            state.SkipWithError(why.c_str());
            return;
        }
        std::optional<Proof> proof;
        while (!(proof = p->poll())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        won += proof->won;
    }
    state.counters["won"] = won;
}
BENCHMARK(BM_ProveInOwnProcess)->Unit(benchmark::kMillisecond)->Iterations(12)->UseRealTime();

void BM_MenuFramesWhileProving(benchmark::State& state) {
    Options o = options();
    if (state.range(0) == 1) o.prover = LONGSHOT_BINARY;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    double worst = 0, sum = 0, to_ready = 0;
    long frames = 0;
    for (auto _ : state) {
        auto world = make_world(o);
        auto& series = world->add_system(std::make_unique<ContractSeries>(*world, o));
        world->prefs().set_int(progress_keys::ContractsSeed, 7);
        world->load_scene_now(scene_flow::kModeSelection);
        world->step(1.0f / 60);
        const auto opened = Clock::now();
        series.prepare_contracts();  // what opening the contracts screen does
        for (auto due = opened; series.proofs_pending(); due += kFrame) {
            std::this_thread::sleep_until(due);
            const auto t = Clock::now();
            world->step(1.0f / 60);
            const double took = seconds_since(t);
            worst = std::max(worst, took);
            sum += took;
            ++frames;
        }
        to_ready += seconds_since(opened);
    }
    state.counters["worst_frame_ms"] = worst * 1000;
    state.counters["mean_frame_ms"] = frames ? sum / double(frames) * 1000 : 0;
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["seconds_to_ready"] = to_ready / double(state.iterations());
}
BENCHMARK(BM_MenuFramesWhileProving)
    ->ArgName("own_process")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
