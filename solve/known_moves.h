#pragma once
// Move-list services of the White-to-move node: known moves, the repetition filter of the key
// figure.

#include <cstdint>

#include "board/chessboard.h"

// Moves the problem's known moves found in the list (and legal here) to its front; answers the
// new count.
uint8_t PromoteKnownMoves(TChessboard& node, TMove* moves, uint8_t count);
// The checking moves after which no black reply returns to the position four half-moves
// earlier; answers their number.
uint8_t RemoveMovesAllowingRepetition(TChessboard& node, TMove* moves);
