#pragma once
// What stands near the black king: the counts and tests the move verdict builds its
// king-surroundings rules on.
//
// The box of radius a around the black king (kf, kr) holds the files max(0, kf - a - 1) to
// min(7, kf + a + 1) and the ranks max(0, kr - a - 1) to min(7, kr + a + 1): it reaches a + 1
// squares from the king. The node is only read, except for the flight list of the analysis data.

#include <cstdint>

#include "board/chessboard.h"

// A black piece other than the king stands in the box of radius `radius`.
bool HasBlackPieceNearBlackKing(const TChessboard& node, int radius);
// Black pawns in the box of radius `radius`; 0 without black pawns.
uint8_t CountBlackPawnsNearBlackKing(const TChessboard& node, int radius);
// White pawns in the box of radius `radius`, where a lowest rank of the third is widened to the
// second; 0 without white pawns.
uint8_t CountWhitePawnsNearBlackKing(const TChessboard& node, int radius);
// Writes the black king's flights (neighbours without a black piece that White does not attack,
// the king standing) to the analysis data's flight list and answers their number.
uint8_t StoreBlackKingFlights(TChessboard& node);
// The bishop, rook, queen or knight on `square` (of either colour) acts on the black king's
// surroundings; false for any other piece or an empty square.
bool DoesPieceBearOnBlackKingArea(const TChessboard& node, Square square);
// White queens that act on the king's surroundings by the queen rule: with the officer squares
// kept only the kept queen is looked at.
uint8_t CountWhiteQueensNearBlackKing(const TChessboard& node);
// White queens and rooks, respectively bishops and knights, that act on the king's surroundings.
uint8_t CountWhiteHeavyPiecesNearBlackKing(const TChessboard& node);
uint8_t CountWhiteMinorPiecesNearBlackKing(const TChessboard& node);
