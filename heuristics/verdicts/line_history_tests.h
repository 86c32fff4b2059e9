#pragma once
// Verdict tests that look back along the line of nodes (the parent links), not at the position
// alone.

#include <cstdint>

#include "board/chessboard.h"

// The piece on `square` arose from a black pawn: followed back through the moves of the side
// that made the node's last move (that move and every second one before it), some move brought
// it from a square where a black pawn stood. At the search root only when the moves before it
// belong to the line. Gives up after 33 steps.
bool DidPieceComeFromBlackPawn(const TChessboard& node, Square square);
// White, to move, has a check to which Black's only legal answers take back Black's last move
// without repeating a position of the line that counts; a mating check qualifies too. Writes the
// first such check to `out` and answers 1, or answers 0.
uint8_t FindCheckForcingRetreat(TChessboard& node, TMove* out);
