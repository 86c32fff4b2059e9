#pragma once
// Pawn-in-rectangle test of the position tests.

#include "board/chessboard.h"

// A white pawn stands on a file from firstFile to lastFile and a rank from firstRank to lastRank.
// stand-in: #75 builds the board operations; no pawn is found (false).
bool IsWhitePawnInRectangle(const TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank);
// A black pawn stands on a file from firstFile to lastFile and a rank from firstRank to lastRank
// (up to 6).
// stand-in: #75 builds the board operations; a plain scan of the rectangle until then.
bool IsBlackPawnInRectangle(const TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank);
