#pragma once
// Position tests the promoted-piece and surrounded-king sections of the verdict ask for whose own
// bodies are not in the tree yet.

#include "board/chessboard.h"

// A white line piece is blocked from `square` by exactly one white piece that can step off the
// line.
bool CanWhiteDiscoverLineToSquare(TChessboard& node, Square square);
// The square of a black piece that the white queen (the kept square) can take safely next to a
// line of the black king; 255 when none.
Square FindSafeQueenCheckingCapture(TChessboard& node);
// The same with every white queen found by a board scan.
Square FindSafeQueenCheckingCaptureScan(TChessboard& node);
