#pragma once
// What the benchmark programs share: timing whole frames together with the heap allocations they
// make, and writing the asset files a benchmark loads. It brings in the counting allocator, so it
// goes in exactly one source file of a benchmark program.

#include "AllocationCounter.hpp"

#include "platform/core/Reflection.hpp"

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define STACKRUN_BENCH_TOGGLE_COUNTING() CALLGRIND_TOGGLE_COLLECT
#else
#define STACKRUN_BENCH_TOGGLE_COUNTING() ((void)0)
#endif

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

namespace bench_support {

/// Marks the measured work for an instruction count: under `valgrind --tool=callgrind
/// --collect-atstart=no` only what runs while one of these lives is counted, so a count divided by
/// the iterations is the cost of one frame, free of the machine's load. Elsewhere it does nothing.
struct CountedRegion {
    CountedRegion() { STACKRUN_BENCH_TOGGLE_COUNTING(); }
    ~CountedRegion() { STACKRUN_BENCH_TOGGLE_COUNTING(); }
    CountedRegion(const CountedRegion&) = delete;
    CountedRegion& operator=(const CountedRegion&) = delete;
};

/// Runs `frame` once per timed iteration and reports the heap allocations it made per iteration as
/// "allocs/frame", which a steady state keeps at 0.
template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame) {
    const long long before = allocations();
    {
        const CountedRegion counted;
        for (auto _ : state)
            frame();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations() - before), benchmark::Counter::kAvgIterations);
}

/// Writes each document as bench/<name> under `folder` in the temporary directory and returns the
/// folder, to serve as the engine's assets directory.
inline std::string writeBenchAssets(const std::string& folder,
                                    std::initializer_list<std::pair<const char*, platform::Json>> files) {
    const auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir / "bench");
    for (const auto& [name, doc] : files)
        std::ofstream(dir / "bench" / name) << doc.dump();
    return dir.string();
}

} // namespace bench_support
