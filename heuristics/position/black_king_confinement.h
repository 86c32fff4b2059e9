#pragma once
// Tests of how closely White hems in the black king.

#include "board/chessboard.h"

// White has a move after which no square next to the black king inside b2-g7 is a flight (free
// of black pieces and not attacked by White).
bool CanWhiteTakeInnerFlights(TChessboard& node);
// True unless Black has a queen and a pawn against a lone white queen with few other pieces, or
// against a lone white pawn; then decided by the black king's flights, the white king's distance
// and a check on White. The node is left as it was.
bool IsBlackKingHemmedIn(TChessboard& node);
// A white queen or rook two files (ranks) from the black king controls the king's rank (file)
// on its own file (rank).
bool IsBlackKingFencedAtDistanceTwo(const TChessboard& node);
// The white queen on `square` can go to a square next to the black king where no black piece
// other than the king can take it and another white piece or the white king supports it; in
// check, only by taking a single checker that stands next to the black king. The node is left as
// it was.
bool CanQueenReachGuardedSquareNextToBlackKing(TChessboard& node, Square square);
