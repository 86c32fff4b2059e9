/*
 * Answers from the temporary register come from a lookup alone, while the band probes run a real
 * search under temporarily changed heuristics.
 */
#include "heuristics/verdicts/verdict_register_probes.h"

#include <algorithm>

#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/probes/quicker_mate.h"

bool IsMateInTemporaryRegister(const TChessboard& node)
{
    if (!node.analysisData || !MayLookUpOwnTable(node))
        return false;
    const int8_t answer =
        node.problem->m_regTemporary.Lookup(node.halfMovesLeft, node.squares, node.heuristics, node.heuristicsKey);
    // Any other answer counts as no mate known, not as a refutation.
    return answer == TAggregatedTemporaryChessboardRegister::kMate;
}

bool IsBlackKingNearBandEdge(const TChessboard& node)
{
    if (node.BlackKingEdgeDistance() == 0)
        return true;
    // Edge distance 0 has already returned, so both lines must be at 1: b2 qualifies, b4 gives
    // max(1, 3) = 3 and does not.
    return std::max(EdgeDistance(node.blackKingFile & 7), EdgeDistance(node.blackKingRank & 7)) == 1;
}

template <int Depth>
bool LookForQuickerMateWithKingBand(TChessboard& node)
{
    // The node needs analysis data here, since the wrapper dereferences it unchecked.
    return RunWithVerdictKingBand(node, [](TChessboard& n) { return LookForQuickerMate<Depth>(n); });
}

// The template body is visible only here, so another depth needs its own instantiation to link.
template bool LookForQuickerMateWithKingBand<9>(TChessboard&);
template bool LookForQuickerMateWithKingBand<11>(TChessboard&);
