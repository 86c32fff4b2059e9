#pragma once
// Board patterns of the black king's surroundings that the heuristic set-up and the make-move
// routines share. They read the board only.

#include <cstdint>

#include "board/chessboard.h"

// White has no rook and no queen, at most one bishop or knight and at least one pawn, and
// fewer than two black men stand next to the black king; a king in a corner must have none.
bool HasFewBlackNeighbours(const TChessboard& board);
// Black men on the squares next to the black king.
uint8_t CountBlackKingNeighbours(const TChessboard& board);
// Black pawns (the plain code only) in the box of `Radius` files and ranks around the black
// king, clipped to the board.
template <int Radius>
uint8_t CountBlackPawnsInKingBox(const TChessboard& board);
// Black pawns in the 5 x 5 box centred on the black king.
inline uint8_t CountBlackPawnsNearKing(const TChessboard& board) { return CountBlackPawnsInKingBox<2>(board); }
// Black pawns in the 3 x 3 box centred on the black king.
inline uint8_t CountBlackPawnsNextToKing(const TChessboard& board) { return CountBlackPawnsInKingBox<1>(board); }
