#pragma once
// Tests of the FindForcedMate parameter choice.

#include <cstdint>

struct TChessboard;

// White pawns whose square ahead holds no pawn of either colour, or that have a black piece
// diagonally ahead.
uint8_t CountMobileWhitePawns(const TChessboard& node);

// Before the FindForcedMate search of a root move: under a strict band, with White's officers
// exactly one queen and one bishop, SH_DONTLETKINGOUTOFBAND becomes SH_ASSERTBLACKKINGSURROUNDED
// (key recomputed). Answers whether the switch was made.
bool SwitchBandToSurrounded(TChessboard& node);
