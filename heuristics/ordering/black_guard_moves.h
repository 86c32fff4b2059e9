#pragma once
// The black moves that start to guard a square, and the pruning of such a list near a square.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Removes the moves from `from` whose target lies within one king step of `near`; the new count.
int RemoveMovesNearSquare(TMove* moves, int count, Square from, Square near);
// The black pieces' moves (none of a piece standing on the square, already attacking it or
// unable to move) after which the moved piece attacks (file, rank); `moves` holds kMaxMoves.
uint8_t CollectBlackGuardMovesForSquare(TChessboard& node, int file, int rank, TMove* moves);
