#pragma once
// Tests about White's pawns on their way to promotion.

#include "board/chessboard.h"

// No white pawn can promote, or come near the black king, in the half-moves left; true
// without white pawns. Reads the board only.
bool AreWhitePawnsTooSlow(const TChessboard& board);

// Black pawns in front of (file, rank): on its file from the next rank to the seventh, and on the
// neighbouring files from two ranks ahead.
uint8_t CountBlackPawnsAhead(const TChessboard& board, int file, int rank);

// A black pawn stands on the pawn's file or a neighbouring one, from the next rank to the seventh;
// false from the seventh rank on.
bool IsWhitePawnObstructed(const TChessboard& board, int file, int rank);
