#pragma once
// Position tests the set-up's king-march test needs before their own homes are built. Each
// body here is a stand-in, to be replaced where it is marked.

#include <cstdint>

#include "board/chessboard.h"

// For an empty eighth-rank square with a white pawn below it: with the pawn lifted, no white
// piece defends the square and a black piece can reach it.
bool IsPromotionSquareContested(TChessboard& node, Square square);
// White bishops, rooks and knights that cannot move because white pawns block them.
uint8_t CountWhiteFiguresBlockedByOwnPawns(const TChessboard& node);
// Black (to move) has a checking move. Only false is certain.
bool BlackHasCheckingMoveFast(TChessboard& node);
