#pragma once
// The proof costs of subproblems that the Black-defence analysis records beside the register.

#include <cstdint>

#include "board/chessboard.h"

class TChessProblem;

// The cost of the node's position under the subproblem is known; the stored count is added to
// the problem's position counter.
bool LookupSubproblemCost(TChessProblem& problem, uint16_t halfMoves, const TChessboard& node, uint32_t heuristicSet,
    int32_t parametersKey);
