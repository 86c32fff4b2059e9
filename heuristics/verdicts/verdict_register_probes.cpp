#include "heuristics/verdicts/verdict_register_probes.h"

#include <algorithm>

#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/probes/quicker_mate.h"

namespace {

constexpr uint8_t kEdgeDistance[8] = {0, 1, 2, 3, 3, 2, 1, 0};

}  // namespace

bool IsMateInTemporaryRegister(const TChessboard& node)
{
    if (!node.analysisData || !MayLookUpOwnTable(node))
        return false;
    const int8_t answer =
        node.problem->m_regTemporary.Lookup(node.halfMovesLeft, node.squares, node.heuristics, node.heuristicsKey);
    return answer == TAggregatedTemporaryChessboardRegister::kMate;
}

bool IsBlackKingNearBandEdge(const TChessboard& node)
{
    if (node.BlackKingEdgeDistance() == 0)
        return true;
    return std::max(kEdgeDistance[node.blackKingFile & 7], kEdgeDistance[node.blackKingRank & 7]) == 1;
}

template <int Depth>
bool LookForQuickerMateWithKingBand(TChessboard& node)
{
    return RunWithVerdictKingBand(node, [](TChessboard& n) { return LookForQuickerMate<Depth>(n); });
}

template bool LookForQuickerMateWithKingBand<9>(TChessboard&);
template bool LookForQuickerMateWithKingBand<11>(TChessboard&);
