#pragma once
// White capture generators: White's captures only, for the material searches.

#include <cstdint>

#include "board/chessboard.h"

// The pawn's captures, left file first, promotions as four moves, then en passant. With White
// in check only the captures that resolve the check. No pin test otherwise.
uint8_t GenerateWhitePawnCaptures(const TChessboard& board, int file, int rank, TMove* out);
// The first piece on each line (up, down, right, left) when black.
uint8_t GenerateWhiteRookCaptures(const TChessboard& board, Square square, TMove* out);
// The first piece on each diagonal (up-right, up-left, down-right, down-left) when black.
uint8_t GenerateWhiteBishopCaptures(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateWhiteKnightCaptures(const TChessboard& board, int file, int rank, TMove* out);
