#include "solve/engine_context.h"

#include "problems/chess_problem.h"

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
