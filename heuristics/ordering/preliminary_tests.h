#pragma once
// Small board tests that only the preliminary keys of the White move ordering ask.

#include <cstdint>

#include "board/chessboard.h"

// A black pawn came to the square by one of Black's last three moves of the line; false at the
// root.
bool DidBlackPawnArriveOnSquare(const TChessboard& node, Square square);
// The piece White moved last stands within `steps` king steps of the black king.
bool TestLastMoverNearBlackKing(const TChessboard& node, int steps);
// The band mate pattern: the black king on the edge with `kingsApart` clear, or the kings two
// king steps apart.
bool TestBandMatePattern(const TChessboard& node, bool kingsApart);
// A black piece other than the king attacks the square (pins ignored).
bool IsSquareAttackedByBlackPiece(const TChessboard& node, Square square);
