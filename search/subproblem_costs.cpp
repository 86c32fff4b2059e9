/*
 * Remembers what a search counted for a position and credits that amount again when the register
 * answers for it. A store measures how far the problem's cost counter has grown since the caller's
 * stamp and files the difference by heuristic pair, then by board squares. A look-up reads under
 * the shared lock and changes the counters only after releasing it.
 */
#include "search/subproblem_costs.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <shared_mutex>

#include "platform/failed_allocations.h"
#include "problems/chess_problem.h"
#include "search/position_count.h"

template <bool Counted>
bool LookupSubproblemCostAs(TChessProblem& problem, uint16_t /*halfMovesLeft*/, const TChessboard& position,
    uint32_t heuristicSet, int32_t parametersKey)
{
    uint64_t cost = 0;
    const auto pair = SubproblemCostKey(heuristicSet, parametersKey);
    try {
        TBoardSquares squares;
        std::copy(std::begin(position.squares), std::end(position.squares), squares.begin());
        bool pairKnown = false;
        {
            std::shared_lock lock(problem.m_mtxSubproblemCosts);
            const auto outer = problem.m_mapSubproblemCosts.find(pair);
            if (outer != problem.m_mapSubproblemCosts.end()) {
                pairKnown = true;
                const auto it = outer->second.find(squares);
                if (it == outer->second.end())
                    return false;
                cost = it->second;
            }
        }
        // The shared lock ended with its block because it cannot be upgraded in place. Another
        // thread may add the pair in between; try_emplace then leaves that entry as it is.
        if (!pairKnown) {
            // A new pair gets its empty entry, as the map's writer expects.
            std::unique_lock lock(problem.m_mtxSubproblemCosts);
            problem.m_mapSubproblemCosts.try_emplace(pair);
            return false;
        }
    } catch (...) {
        return false;  // the caller searches the position anew
    }
    problem.m_ullPositionCount.fetch_add(cost, std::memory_order_relaxed);
    if constexpr (Counted)
        ChangeProofSize(problem, position.analysisData, cost);
    return true;
}

template bool LookupSubproblemCostAs<false>(TChessProblem&, uint16_t, const TChessboard&, uint32_t, int32_t);
template bool LookupSubproblemCostAs<true>(TChessProblem&, uint16_t, const TChessboard&, uint32_t, int32_t);

void TChessProblem::StoreSubproblemCost(uint16_t /*halfMovesLeft*/, const TChessboard& node, uint32_t heuristicSet,
    int32_t parametersKey, uint64_t stamp)
{
    const uint64_t cost = m_ullNodeCount.load(std::memory_order_relaxed) - stamp;
    // With a stamp of 500 and a counter at 740 the cost is 240. A zero cost makes no entry, so a
    // later look-up misses and the position is searched again.
    if (cost == 0)
        return;
    TBoardSquares squares;
    std::copy(std::begin(node.squares), std::end(node.squares), squares.begin());
    std::unique_lock lock(m_mtxSubproblemCosts);
    try {
        // A repeated store for the same squares replaces the earlier cost.
        m_mapSubproblemCosts[SubproblemCostKey(heuristicSet, parametersKey)][squares] = cost;
    } catch (const std::bad_alloc&) {
        // A new pair whose entry could not be made leaves no empty map behind.
        const auto outer = m_mapSubproblemCosts.find(SubproblemCostKey(heuristicSet, parametersKey));
        if (outer != m_mapSubproblemCosts.end() && outer->second.empty())
            m_mapSubproblemCosts.erase(outer);
        platform::CountFailedAllocation();
    }
}
