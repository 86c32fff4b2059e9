// Merging another collection into the open one: appending a file of 5,000 problems to a
// collection of 5,000, half of whose positions are new, and taking out those found in it. The
// open collection's start positions are indexed once; the counters report the problems moved.

#include <benchmark/benchmark.h>

#include <memory>

#include "problems/collection_merge.h"

namespace {

constexpr uint32_t kProblems = 5000;

// Problem `number` of a family: the white king on a1, the black king and up to two white pawns
// placed by `seed`, so that different seeds give different positions.
std::unique_ptr<TChessProblem> MakeProblem(uint32_t number, uint32_t seed)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nNumber = number;
    uint8_t* squares = problem->m_pStartBoard->squares;
    squares[0] = WHITE_KING;
    squares[63 - seed % 40] = BLACK_KING;
    squares[8 + (seed / 40) % 40] = WHITE_PAWN;
    squares[16 + (seed / 1600) % 40] = WHITE_ROOK;
    return problem;
}

// Problems 1..count with seeds first, first + 1, ...
TProblemMap Collection(uint32_t count, uint32_t first)
{
    TProblemMap problems;
    for (uint32_t i = 1; i <= count; ++i)
        problems[i] = MakeProblem(i, first + i);
    return problems;
}

void BM_AppendProblemsFromFile(benchmark::State& state)
{
    uint64_t appended = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TProblemMap open = Collection(kProblems, 0);
        TProblemMap other = Collection(kProblems, kProblems / 2);
        state.ResumeTiming();
        const TAppendResult result = MoveInNewProblems(open, other);
        appended = result.appended.size();
        benchmark::DoNotOptimize(open);
        state.PauseTiming();
        open.clear();
        other.clear();
        state.ResumeTiming();
    }
    state.counters["appended"] = static_cast<double>(appended);
}
BENCHMARK(BM_AppendProblemsFromFile)->Unit(benchmark::kMillisecond);

void BM_RemoveProblemsFoundInFile(benchmark::State& state)
{
    uint64_t removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TProblemMap open = Collection(kProblems, 0);
        const TProblemMap other = Collection(kProblems, kProblems / 2);
        state.ResumeTiming();
        TRemoveResult result = TakeOutProblemsFoundIn(open, other, std::nullopt);
        removed = result.removed.size();
        benchmark::DoNotOptimize(open);
        state.PauseTiming();
        result.removed.clear();
        open.clear();
        state.ResumeTiming();
    }
    state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(BM_RemoveProblemsFoundInFile)->Unit(benchmark::kMillisecond);

}  // namespace
