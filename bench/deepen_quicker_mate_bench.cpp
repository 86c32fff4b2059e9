// The measuring quicker-mate deepening on three fixed White-to-move positions with 13 half-moves
// left. "positions" is what the measuring node counts at depths 1, 3, 5 ... up to the first mate
// on a cleared register (the deepening itself takes its count back).

#include <benchmark/benchmark.h>

#include "bench/bench_roots.h"
#include "search/level2_nodes.h"

namespace {

struct TDeepenCase {
    const char* placement;
};

// A queen mate in two (1. Kf7), and two rook endings with no mate within the depth.
const TDeepenCase kDeepenCases[] = {
    {"7k/8/5K2/8/8/8/8/3Q4"},
    {"8/8/8/8/8/4k3/8/R3K3"},
    {"8/8/8/3k4/8/8/8/R3K3"},
};

constexpr uint16_t kHalfMoves = 13;

uint64_t CountedPositions(const char* placement)
{
    uint64_t total = 0;
    for (uint16_t i = 1; i < kHalfMoves; i += 2) {
        TRegisterBenchRoot b(placement, kHalfMoves, i);
        b.root->stateFlags &= ~SF_WHITEMARKEDLINE;
        const bool mate = AnalyzeWhiteToMoveLevel2(*b.root, true) > 0;
        total += b.Positions();
        if (mate)
            break;
    }
    return total;
}

void BM_DeepenForQuickerMate(benchmark::State& state)
{
    const char* placement = kDeepenCases[state.range(0)].placement;
    TRegisterBenchRoot b(placement, kHalfMoves, kHalfMoves);
    // A fresh board marks the line, which would cap the deepening at the candidate depth.
    b.root->stateFlags &= ~SF_WHITEMARKEDLINE;
    bool mate = false;
    for (auto _ : state) {
        b.ClearRegister();
        mate = DeepenForQuickerMate(*b.root);
        benchmark::DoNotOptimize(mate);
    }
    state.counters["mate"] = mate ? 1 : 0;
    state.counters["positions"] = static_cast<double>(CountedPositions(placement));
}
BENCHMARK(BM_DeepenForQuickerMate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
