#include "SteadyHeap.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMmapThreshold = 32 << 20;  // the most mallopt takes on a 64-bit system
constexpr int kTrimThreshold = 1 << 30;

[[maybe_unused]] const bool held = [] {
    if (mallopt(M_MMAP_THRESHOLD, kMmapThreshold) != 1 || mallopt(M_TRIM_THRESHOLD, kTrimThreshold) != 1) {
        std::fprintf(stderr, "the allocator's thresholds could not be set\n");
        std::exit(1);
    }
    return true;
}();

} // namespace

namespace SteadyHeap {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void reportFaults(benchmark::State& state, long before)
{
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(minorFaults() - before), benchmark::Counter::kAvgIterations);
}

} // namespace SteadyHeap
