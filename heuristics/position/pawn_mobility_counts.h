#pragma once
// Pawn mobility and king-guard counts of the move verdict.

#include <cstdint>

#include "board/chessboard.h"

// The black pawns, the one on `excluded` aside, that have a one-square push or a capture not
// forbidden by a pin. Under SH_SEASNAKE a push onto one of the two pendulum squares does not count.
uint8_t CountMobileBlackPawns(const TChessboard& node, Square excluded);

// Against a bare black king, with a white pawn and at least two white officers: some white pawn
// needs no more pushes than White has moves left. Blocks and captures are not looked at.
bool CanPromoteAgainstBareKing(const TChessboard& node);

// Over the squares next to the black king: how many black pieces other than the king and the
// pawns can take there (modulo 256).
uint8_t CountBlackOfficerGuardsAroundBlackKing(const TChessboard& node);
