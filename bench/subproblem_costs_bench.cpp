// The subproblem cost map under its shared lock: stores and lookups of 4096 boards under a few
// keys, with 1 and 8 threads at once.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "board/chessboard.h"
#include "problems/chess_problem.h"
#include "search/subproblem_costs.h"

namespace {

constexpr int kBoards = 4096;

TChessProblem& CostProblem()
{
    static TChessProblem problem;
    return problem;
}

// Board i of the set: two square bytes spell i, one the thread.
void Spell(TChessboard& board, int i, int thread)
{
    board.squares[20] = static_cast<uint8_t>(i);
    board.squares[21] = static_cast<uint8_t>(i >> 8);
    board.squares[22] = static_cast<uint8_t>(thread);
}

void BM_StoreSubproblemCost(benchmark::State& state)
{
    TChessProblem& problem = CostProblem();
    if (state.thread_index() == 0) {
        problem.ClearSubproblemCosts();
        problem.m_ullNodeCount = 1 << 20;
    }
    auto board = std::make_unique<TChessboard>();
    int i = 0;
    for (auto _ : state) {
        Spell(*board, i, state.thread_index());
        problem.StoreSubproblemCost(5, *board, i & 3, 0, i);
        i = (i + 1) % kBoards;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSubproblemCost)->Threads(1)->Threads(8)->UseRealTime();

void BM_LookupSubproblemCost(benchmark::State& state)
{
    TChessProblem& problem = CostProblem();
    auto board = std::make_unique<TChessboard>();
    if (state.thread_index() == 0) {
        problem.ClearSubproblemCosts();
        problem.m_ullNodeCount = 1 << 20;
        for (int t = 0; t < state.threads(); ++t)
            for (int i = 0; i < kBoards; i += 2) {  // every other board is a miss
                Spell(*board, i, t);
                problem.StoreSubproblemCost(5, *board, i & 3, 0, i);
            }
    }
    int i = 0;
    uint64_t hits = 0;
    for (auto _ : state) {
        Spell(*board, i, state.thread_index());
        hits += LookupSubproblemCostCounted(problem, 5, *board, i & 3, 0);
        i = (i + 1) % kBoards;
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupSubproblemCost)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
