#pragma once
// Set-up tests about the two kings: a discovered double check that keeps the black king in a
// small space, and whether a long white king march fits the position. The node is left as it
// was; children go to the thread's node slots.

#include <cstdint>

#include "board/chessboard.h"

// White (to move) has a piece standing alone between a white line piece and the black king that
// can step off the line with check of its own, after which the black king has fewer than three
// flights and no step to a square with three or more.
bool HasConfiningDoubleCheck(TChessboard& node);

// The white king can march to the black king: Black has a rook or queen but no useful piece
// moves, the black king has a flight, a safe route for the white king exists and Black has no
// checking move. With `figureUnblock` non-zero SH_DONTLETFIGUREUNBLOCK must be in the set.
bool CanWhiteKingMarchToBlackKing(TChessboard& node, uint8_t figureUnblock);
// White reaches such a march by forcing moves: checks at depth 1 or less, threats above, each
// leaving Black a single escape, for `depth` further levels.
bool CanForceWhiteKingMarch(TChessboard& node, uint8_t depth);
