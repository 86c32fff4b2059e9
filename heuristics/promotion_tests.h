#pragma once
// Tests about White's pawns on their way to promotion.

#include "board/chessboard.h"

// No white pawn can promote, or come near the black king, in the half-moves left; true
// without white pawns. Reads the board only.
bool AreWhitePawnsTooSlow(const TChessboard& board);
