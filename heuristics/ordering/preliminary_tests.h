#pragma once
// Small board tests that only the preliminary keys of the White move ordering ask.

#include <cstdint>

#include "board/chessboard.h"

// A black pawn came to the square by one of Black's last three moves of the line; false at the
// root.
bool DidBlackPawnArriveOnSquare(const TChessboard& node, Square square);
// The further box test of the piece White moved last against the black king.
bool IsLastMoverBoxingKing(const TChessboard& node);
// The piece White moved last stands within `steps` king steps of the black king and passes the
// further box test.
bool TestLastMoverNearBlackKing(const TChessboard& node, int steps);
// The test over Black's replies that decides the band mate pattern past its two plain cases.
bool DoAllBandRepliesLose(const TChessboard& node);
// The band mate pattern: the black king on the edge with `kingsApart` clear, the kings two king
// steps apart, or DoAllBandRepliesLose.
bool TestBandMatePattern(const TChessboard& node, bool kingsApart);
// A black piece other than the king attacks the square (pins ignored).
bool IsSquareAttackedByBlackPiece(const TChessboard& node, Square square);
