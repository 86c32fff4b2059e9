// The null-move threat tests ThreatensMateInTwo and HasWhiteMateThreatDeepening, the forcing test EveryBlackMoveMetByThreatInTwo
// and the check chain IsMateByForcingChecks over fixed positions. The temporary register is
// emptied before every run, so each run searches afresh. Counters: `stored`, the positions the
// searches inside left in the temporary register (the probes count no analysed positions, and the
// quicker-mate search takes its own back); `allocations`, heap allocations per run (only the
// register's stores and the analysis nodes of the deepening search allocate); `true`, the
// positions answered true.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "bench/allocation_count.h"
#include "bench/bench_roots.h"
#include "board/chessboard.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "search/probes/null_move_threats.h"
#include "search/probes/single_reply_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kTask = 11;

struct TBenchCase {
    const char* placement;
    uint16_t halfMoves;
};

// Black to move.
constexpr std::array<TBenchCase, 4> kThreatCases = {{
    {"7k/8/5K2/8/8/8/8/1R6", 10},                                         // Kf6 Rb1 kh8: mate in two
    {"6k1/5ppp/8/8/8/8/8/R5K1", 10},                                      // the back rank
    {"7k/8/8/8/8/2K5/8/1R6", 10},                                         // the king escapes
    {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1", 10},  // a quiet middle game
}};
// Black to move.
constexpr std::array<TBenchCase, 3> kForcingCases = {{
    {"7k/p6p/7P/8/2B5/8/8/K2R4", 4},    // every pawn move met by the back-rank threat
    {"7k/p6p/7P/8/8/8/8/K2R4", 4},      // Kg8 escapes
    {"6k1/5ppp/8/8/8/8/5PPP/R5K1", 4},  // the back rank, both sides
}};
// White to move.
constexpr std::array<TBenchCase, 4> kChainCases = {{
    {"1r5k/6pp/8/8/8/8/8/1RR3K1", 7},                                    // Rc8 is taken
    {"6k1/5ppp/8/8/8/8/8/R5K1", 7},                                      // Ra8 mates
    {"k7/p1r5/8/2Q5/8/8/8/K7", 7},                                       // queen checks
    {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1", 7},  // a quiet middle game
}};

struct TBenchRoot : TRegisterBenchRoot {
    explicit TBenchRoot(const TBenchCase& c) : TRegisterBenchRoot(c.placement, kTask, c.halfMoves) {}
};

template <size_t N>
void RunOverCases(benchmark::State& state, const std::array<TBenchCase, N>& cases, bool (*test)(TChessboard&))
{
    std::array<std::unique_ptr<TBenchRoot>, N> roots;
    for (size_t i = 0; i < N; ++i)
        roots[i] = std::make_unique<TBenchRoot>(cases[i]);
    uint64_t stored = 0, allocations = 0, answers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& r : roots)
            r->ClearRegister();
        state.ResumeTiming();
        stored = answers = 0;
        const uint64_t heap = HeapAllocationCount();
        for (auto& r : roots) {
            answers += test(*r->root);
            stored += static_cast<uint64_t>(r->problem->m_regTemporary.GetElementsIn());
        }
        allocations = HeapAllocationCount() - heap;
    }
    state.counters["stored"] = static_cast<double>(stored);
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["true"] = static_cast<double>(answers);
}

bool ChainOfSeven(TChessboard& node) { return IsMateByForcingChecks(node, 7); }

void BM_ThreatensMateInTwo(benchmark::State& state) { RunOverCases(state, kThreatCases, ThreatensMateInTwo); }
BENCHMARK(BM_ThreatensMateInTwo)->Unit(benchmark::kMicrosecond);

// The deepening threat runs analysis nodes, which the position counter sees.
void BM_HasWhiteMateThreatDeepening(benchmark::State& state)
{
    RunOverCases(state, kThreatCases, HasWhiteMateThreatDeepening);
}
BENCHMARK(BM_HasWhiteMateThreatDeepening)->Unit(benchmark::kMicrosecond);

void BM_EveryBlackMoveMetByThreatInTwo(benchmark::State& state)
{
    RunOverCases(state, kForcingCases, EveryBlackMoveMetByThreatInTwo);
}
BENCHMARK(BM_EveryBlackMoveMetByThreatInTwo)->Unit(benchmark::kMicrosecond);

// The threat tests of the FindForcedMate generators; time per run over the four cases.
void BM_ThreatensMateInOnePlus(benchmark::State& state) { RunOverCases(state, kThreatCases, ThreatensMateInOnePlus); }
BENCHMARK(BM_ThreatensMateInOnePlus)->Unit(benchmark::kNanosecond);
void BM_ThreatensMateInTwoPlus(benchmark::State& state) { RunOverCases(state, kThreatCases, ThreatensMateInTwoPlus); }
BENCHMARK(BM_ThreatensMateInTwoPlus)->Unit(benchmark::kNanosecond);
void BM_ThreatensMateInThree(benchmark::State& state) { RunOverCases(state, kThreatCases, ThreatensMateInThree); }
BENCHMARK(BM_ThreatensMateInThree)->Unit(benchmark::kNanosecond);

void BM_IsMateByForcingChecks(benchmark::State& state) { RunOverCases(state, kChainCases, ChainOfSeven); }
BENCHMARK(BM_IsMateByForcingChecks)->Unit(benchmark::kMicrosecond);

}  // namespace
