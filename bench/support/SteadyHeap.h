#pragma once

#include <benchmark/benchmark.h>

// The allocator's state that the XML comparisons run in, set before main: blocks up to the
// largest the allocator lets stay on its heap (32 MiB) come from the heap, and freed memory is
// kept by the process rather than given back, so that neither side pays page faults each
// iteration for memory it had the iteration before.
namespace SteadyHeap {

// Minor page faults of the process so far.
long minorFaults();
// Sets the "faults" counter to the faults per iteration since before (a minorFaults reading).
void reportFaults(benchmark::State& state, long before);

} // namespace SteadyHeap
