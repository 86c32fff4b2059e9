// The candidate evaluation over every legal White move of a fixed table of positions: quiet
// moves, checks, captures, a seventh-rank pawn, and roots of 21 half-move tasks whose candidates
// get the deep nine-half-move probe. The registers are emptied before every run. Counters: the
// probe positions and the heap allocations per evaluated move.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/allocation_count.h"
#include "bench/bench_roots.h"
#include "board/chessboard.h"
#include "board/legal_filters.h"
#include "board/movegen.h"
#include "heuristics/ordering/candidate_evaluation.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "threads/thread_analysis_data.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Every allocation of the program is counted, so the evaluation's own can be shown. The pairs
// below are malloc and free on both sides; GCC cannot see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

uint64_t HeapAllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

namespace {

struct TCandidateBenchCase {
    const char* placement;  // White to move
    uint16_t halfMoves;     // left at the node
    uint16_t task;          // the task's half-moves; equal: the node is the search root
};

// clang-format off
constexpr std::array<TCandidateBenchCase, 22> kCases = {{
    {"6k1/5ppp/8/8/8/8/8/R5K1", 5, 7},                                          // back rank, quiet and mate
    {"7k/8/8/8/8/8/8/1RK5", 7, 9},                                              // rook and king
    {"k7/8/1K6/8/8/8/8/7R", 5, 7},                                              // rook checks
    {"8/8/8/8/3R4/2k5/8/R3K3", 7, 9},                                           // two rooks
    {"Q7/7k/8/8/4K3/8/8/8", 9, 11},                                             // queen, many checks
    {"8/8/8/6pk/4K3/6Q1/8/8", 9, 11},                                           // queen and pawn
    {"3k4/8/1p6/Q7/3K4/8/8/8", 7, 9},                                           // queen captures
    {"1B6/4K3/8/6Q1/8/8/k7/8", 7, 9},                                           // queen and bishop
    {"8/8/4R3/4R3/8/3K4/4r3/1k6", 7, 9},                                        // captures of a rook
    {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1", 5, 7},      // middle game
    {"r3k2r/ppp2ppp/2n5/3qp3/3P4/2N2N2/PPP2PPP/R2QR1K1", 5, 7},                 // open centre, captures
    {"6k1/1P3ppp/8/8/8/8/5PPP/6K1", 5, 7},                                      // seventh-rank pawn
    {"2r3k1/1P3ppp/8/8/8/8/5PPP/4R1K1", 5, 7},                                  // seventh-rank pawn, capture
    {"4k3/1P6/4K3/8/8/8/8/8", 7, 9},                                            // pawn promotes with check
    {"5rk1/5ppp/8/8/8/8/1B3PPP/3R2K1", 7, 9},                                   // bishop and rook against a castled king
    {"8/8/8/3k4/8/3K4/3P4/4B3", 9, 11},                                         // minor piece ending
    {"8/6pk/6pp/8/8/8/5PPP/3Q2K1", 9, 11},                                      // queen against pawns
    {"7k/5Q2/6K1/8/8/8/8/8", 5, 7},                                             // stalemate traps
    {"8/8/8/8/8/5K2/6Q1/7k", 21, 21},                                           // root of a long task, few replies
    {"8/8/8/8/8/6K1/8/5R1k", 21, 21},                                           // root of a long task, rook
    {"7k/5K2/8/8/8/8/8/6R1", 21, 21},                                           // root of a long task, corner
    {"8/8/8/8/2k5/8/1Q6/2K5", 13, 15},                                          // two half-moves below a root
}};
// clang-format on

// A root with its own analysis data under a problem of its own, and White's legal moves there.
struct TBenchRoot : TRegisterBenchRoot {
    TBenchRoot(const TCandidateBenchCase& c) : TRegisterBenchRoot(c.placement, c.task, c.halfMoves)
    {
        count = ListLegalWhiteMoves(*root, moves.data());
    }

    std::array<TMove, kMaxMoves> moves{};
    uint8_t count = 0;
};

void BM_EvaluateWhiteCandidate(benchmark::State& state)
{
    std::array<std::unique_ptr<TBenchRoot>, kCases.size()> roots;
    for (size_t i = 0; i < kCases.size(); ++i)
        roots[i] = std::make_unique<TBenchRoot>(kCases[i]);
    uint64_t calls = 0, nodes = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& r : roots)
            r->ClearRegister();
        state.ResumeTiming();
        for (auto& r : roots) {
            for (int i = 0; i < r->count; ++i) {
                TCandidateAnalysis record;
                record.m_Move = r->moves[static_cast<size_t>(i)];
                const uint64_t positions = r->problem->m_ullPositionCount.load(std::memory_order_relaxed);
                const uint64_t allocated = g_allocations.load(std::memory_order_relaxed);
                benchmark::DoNotOptimize(EvaluateWhiteCandidate(*r->root, record, 0, 0, 0, 0));
                allocations += g_allocations.load(std::memory_order_relaxed) - allocated;
                nodes += r->problem->m_ullPositionCount.load(std::memory_order_relaxed) - positions;
                ++calls;
            }
        }
    }
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.counters["ns/call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["nodes/call"] = calls ? static_cast<double>(nodes) / static_cast<double>(calls) : 0.0;
    state.counters["allocs/call"] = calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
}
BENCHMARK(BM_EvaluateWhiteCandidate)->Unit(benchmark::kMillisecond);

}  // namespace
