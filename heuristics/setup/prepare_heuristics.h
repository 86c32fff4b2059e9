#pragma once
// The heuristic set-up of a problem's root: before the search starts, PrepareHeuristics looks at
// the root position and decides which SH_ heuristics the search uses, with which parameters, and
// answers the set-up word that the caller stores in the low half of the root's stateFlags.
//
// The set-up is one ordered table of steps; later steps may undo earlier ones, so they run in
// exactly this order. It runs on the thread that starts the solve, before the workers copy the
// root, and writes only the root node, its analysis data and its problem. The problem's heuristic
// settings enter at three points: at the end of the little-material set-up, and at the early end
// with an empty root-move table.

#include <cstdint>
#include <map>
#include <vector>

#include "board/chessboard.h"

// The root moves grouped by a preliminary score. The set-up erases the score -1.
using TRootMoveTable = std::map<int32_t, std::vector<TMove>>;

// Decides the root's heuristics; answers the set-up word (SF_ bits of the low half). Throws what
// ApplyHeuristicSettings throws, with the bits set so far left in the node.
uint16_t PrepareHeuristics(TChessboard& node, TRootMoveTable& rootMoves);
