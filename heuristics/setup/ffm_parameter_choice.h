#pragma once
// Tests of the FindForcedMate parameter choice.

#include <cstdint>

struct TChessboard;

// White pawns whose square ahead holds no pawn of either colour, or that have a black piece
// diagonally ahead.
uint8_t CountMobileWhitePawns(const TChessboard& node);
