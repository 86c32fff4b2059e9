#pragma once
// Times a source of candidate moves (node, count, list) -> new count over a table of nodes. The
// counter per_call is the time of one call averaged over the table; added counts the moves
// appended per pass over the table; allocations the heap allocations of the timed loop.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "allocation_count.h"
#include "board/chessboard.h"

using ListSource = uint8_t (*)(TChessboard&, uint8_t, TMove*);

inline void TimeListSource(benchmark::State& state, const std::vector<std::unique_ptr<TOwnedChessboard>>& nodes,
    ListSource source)
{
    TMove list[kMaxMoves];
    uint64_t allocations = 0, added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const uint64_t heap = HeapAllocationCount();
        added = 0;
        state.ResumeTiming();
        for (const auto& n : nodes)
            added += source(**n, 0, list);
        state.PauseTiming();
        allocations = HeapAllocationCount() - heap;
        state.ResumeTiming();
    }
    state.counters["positions"] = static_cast<double>(nodes.size());
    state.counters["added"] = static_cast<double>(added);
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(nodes.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
