#pragma once
// Pawn-in-rectangle tests of the position tests.

#include "board/chessboard.h"

// A white pawn stands on a file from firstFile to lastFile and a rank from firstRank to lastRank.
bool IsWhitePawnInRectangle(const TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank);
// A black pawn stands on a file from firstFile to lastFile and a rank from firstRank up to the
// seventh rank.
bool IsBlackPawnInRectangle(const TChessboard& node, int firstFile, int firstRank, int lastFile);
