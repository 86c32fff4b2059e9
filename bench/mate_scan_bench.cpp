// IsMateInOne over a fixed table of White-to-move positions of the kind the endgame searches
// ask it about: queen, rook and pawn endings with the black king in the open, on the edge and
// in a corner, some with a mate. The counter per_call is the time of one call, averaged over
// the table.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/bench_roots.h"
#include "search/probes/mate_in_one.h"

namespace {

constexpr std::array<const char*, 16> kPositions = {
    "8/4K3/8/p7/P4p2/5Pk1/1Q6/8",
    "2K5/8/7p/4Q2P/5p2/k4P2/8/8",
    "8/8/8/4k3/8/8/8/K6Q",
    "8/8/3k4/8/8/8/4p3/KQ6",
    "k7/8/1K6/8/8/8/8/7Q",
    "7k/8/5K2/8/8/8/8/6Q1",
    "8/8/k7/8/1K6/8/8/7R",
    "k7/8/K7/8/8/8/8/7R",
    "8/4R3/8/1K6/7p/7P/6k1/1R6",
    "8/8/2p4p/2P1K2P/8/2R5/5k2/8",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1",
    "8/5Q2/5p2/5P2/5k2/8/R5K1/8",
    "8/8/p4K2/P4Q2/2p5/2P5/8/6k1",
    "r5k1/5ppp/8/8/8/8/Q4PPP/6K1",
    "7k/6pp/8/8/8/8/1B6/1Q4K1",
    "8/1P6/8/8/8/8/3k4/K7",
};

struct TMateScanNode {
    explicit TMateScanNode(const char* placement) { SetUpBenchRoot(*root, *problem, placement, 9, 1); }
    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

void BM_IsMateInOne(benchmark::State& state)
{
    std::vector<std::unique_ptr<TMateScanNode>> nodes;
    for (const char* placement : kPositions)
        nodes.push_back(std::make_unique<TMateScanNode>(placement));
    int mates = 0;
    for (const auto& n : nodes)
        mates += IsMateInOne(*n->root);
    for (auto _ : state)
        for (const auto& n : nodes)
            benchmark::DoNotOptimize(IsMateInOne(*n->root));
    state.counters["positions"] = static_cast<double>(nodes.size());
    state.counters["mates"] = mates;
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(nodes.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IsMateInOne);

}  // namespace
