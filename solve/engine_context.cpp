#include "solve/engine_context.h"

#include <algorithm>

#include "problems/chess_problem.h"
#include "search/heuristics_snapshot.h"

TRelaxationSteps SetUpEngineContext(TChessboard& /*node*/, bool /*stopAtBandLoss*/)
{
    // stand-in: #83 no dry run yet; no relaxation step is counted.
    return {};
}

bool IsZugzwangReturnMove(const TChessProblem& /*problem*/, const TMove& /*move*/)
{
    // stand-in: #83 no zugzwang-return set yet; every move may be tried.
    return true;
}

bool HasZugzwangReturnWildcard(const TChessProblem& /*problem*/)
{
    // stand-in: #83 as IsZugzwangReturnMove: no move is skipped.
    return true;
}

void TChessProblem::RememberSolvingHeuristics(const TChessboard& /*node*/)
{
    // stand-in: #83 no heuristics snapshot is kept yet.
}

bool TryApplyHeuristicsSnapshot(TChessProblem& /*problem*/, TChessboard& /*node*/)
{
    // stand-in: #83 no snapshot is applied yet.
    return false;
}

void StoreHeuristicsSnapshot(THeuristicsSnapshot& snapshot, const TChessboard& node, uint8_t whiteAnalysis)
{
    // stand-in: #83 only the fields the record holds yet: the squares, the kind, the set and the key.
    std::copy(std::begin(node.squares), std::end(node.squares), std::begin(snapshot.squares));
    snapshot.kind = whiteAnalysis ? -1 : 1;
    snapshot.heuristics = node.heuristics;
    snapshot.heuristicsKey = static_cast<uint32_t>(node.heuristicsKey);
}

bool ApplyHeuristicsSnapshot(const THeuristicsSnapshot& /*snapshot*/, TChessboard& /*node*/)
{
    // stand-in: #83 no snapshot is applied yet.
    return false;
}
