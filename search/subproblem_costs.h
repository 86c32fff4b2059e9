#pragma once
// Subproblem costs: during the defence analysis every searched White-to-move position leaves the
// number of positions its search counted in the problem's cost map. When the register later
// settles the same position without a search, a lookup here credits that count again, so that
// the progress figures and the per-reply costs stay the same whether a position was searched or
// found in the register. A miss tells the caller to search.
//
// Several search threads store and look up at once: lookups hold the problem's cost-map lock
// shared, stores (and the empty entry a lookup leaves for a new pair) hold it exclusively.

#include <cstdint>
#include <utility>

struct TChessboard;
class TChessProblem;

// The outer key of the cost map for a node's heuristic set and parameters key: the parameters
// key first, as in the packed subproblem key (parameters key in the high half).
inline std::pair<int32_t, int32_t> SubproblemCostKey(uint32_t heuristicSet, int32_t parametersKey)
{
    return {parametersKey, static_cast<int32_t>(heuristicSet)};
}

// On a hit (the position's 64 squares stored under the set and key) adds the stored count to the
// position counter and, when `Counted`, then to the cost counter, and answers true. A pair never
// seen before gets an empty entry. Any exception while searching the map answers false with no
// counter changed. The half-moves are not used.
template <bool Counted>
bool LookupSubproblemCostAs(TChessProblem& problem, uint16_t halfMovesLeft, const TChessboard& position,
    uint32_t heuristicSet, int32_t parametersKey);

inline bool LookupSubproblemCost(TChessProblem& problem, uint16_t halfMovesLeft, const TChessboard& position,
    uint32_t heuristicSet, int32_t parametersKey)
{
    return LookupSubproblemCostAs<false>(problem, halfMovesLeft, position, heuristicSet, parametersKey);
}
inline bool LookupSubproblemCostCounted(TChessProblem& problem, uint16_t halfMovesLeft, const TChessboard& position,
    uint32_t heuristicSet, int32_t parametersKey)
{
    return LookupSubproblemCostAs<true>(problem, halfMovesLeft, position, heuristicSet, parametersKey);
}
