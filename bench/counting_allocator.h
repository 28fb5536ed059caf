// Every heap allocation of a benchmark program, counted: link counting_allocator.cpp into it.
#pragma once

#include <atomic>

namespace heap_count {

/// Allocations made and bytes asked for since the program started.
extern std::atomic<long> allocations;
extern std::atomic<long> bytes;

}  // namespace heap_count
