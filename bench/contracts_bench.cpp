// Contracts: the wall time to generate, check and prove one contract headless (the bot wins it
// in a world of its own), so the next one is ready before the player has closed the win panel
// (target: under 2 s on one core), and the share of that time each step takes. Each iteration
// proves the next rank of one series, so the kinds and environments vary.
//   taskset -c 3 build/bench/bench/bench_contracts
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench_options.h"
#include "contracts/contract_prover.h"
#include "game_setup.h"
#include "options.h"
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

}  // namespace

BENCHMARK_MAIN();
