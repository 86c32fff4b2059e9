#include "search/subproblem_costs.h"

#include <algorithm>
#include <new>

#include "platform/failed_allocations.h"
#include "problems/chess_problem.h"

template <bool Counted>
bool LookupSubproblemCostAs(TChessProblem& problem, uint16_t /*halfMovesLeft*/, const TChessboard& position,
    uint32_t heuristicSet, int32_t parametersKey)
{
    uint64_t cost = 0;
    try {
        // operator[] leaves an empty entry for a new pair, as the map's writer expects.
        const auto& costs = problem.m_mapSubproblemCosts[SubproblemCostKey(heuristicSet, parametersKey)];
        TBoardSquares squares;
        std::copy(std::begin(position.squares), std::end(position.squares), squares.begin());
        const auto it = costs.find(squares);
        if (it == costs.end())
            return false;
        cost = it->second;
    } catch (...) {
        return false;  // the caller searches the position anew
    }
    problem.m_ullPositionCount.fetch_add(cost, std::memory_order_relaxed);
    if constexpr (Counted)
        problem.m_ullNodeCount.fetch_add(cost, std::memory_order_relaxed);
    return true;
}

template bool LookupSubproblemCostAs<false>(TChessProblem&, uint16_t, const TChessboard&, uint32_t, int32_t);
template bool LookupSubproblemCostAs<true>(TChessProblem&, uint16_t, const TChessboard&, uint32_t, int32_t);

void TChessProblem::StoreSubproblemCost(uint16_t /*halfMovesLeft*/, const TChessboard& node, uint32_t heuristicSet,
    int32_t parametersKey, uint64_t stamp)
{
    const uint64_t cost = m_ullNodeCount.load(std::memory_order_relaxed) - stamp;
    if (cost == 0)
        return;
    try {
        TBoardSquares squares;
        std::copy(std::begin(node.squares), std::end(node.squares), squares.begin());
        m_mapSubproblemCosts[SubproblemCostKey(heuristicSet, parametersKey)][squares] = cost;
    } catch (const std::bad_alloc&) {
        platform::CountFailedAllocation();
    }
}
