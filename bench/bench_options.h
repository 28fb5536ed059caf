// The options the benchmarks start a game world with.
#pragma once

#include <cstdlib>

#include "options.h"

namespace ls::bench {

/// A world on an in-memory store over the shipped data, or over the folder LONGSHOT_BENCH_DATA
/// names (another data folder to measure); headless unless a window is measured.
inline Options world_options(bool headless = true) {
    Options o;
    const char* data = std::getenv("LONGSHOT_BENCH_DATA");
    o.data_dir = data && *data ? data : default_data_dir(nullptr);
    o.prefs_path = ":memory:";
    o.headless = headless;
    return o;
}

}  // namespace ls::bench
