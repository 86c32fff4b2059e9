#pragma once
// The conditions under which the search may switch a line to one-colour play and take the black
// bishop off the board.

#include <cstdint>

#include "board/chessboard.h"

// The black bishop on `square` may be taken off the board for one-colour play.
bool IsBishopSquareHarmlessForOneColourPlay(const TChessboard& node, Square square);
// The pawns permit one-colour play on `colour` (square parity (file + rank) mod 2).
bool ArePawnsFixedForOneColourPlay(const TChessboard& node, uint8_t colour);
// The white knights' target squares permit one-colour play.
bool AreKnightTargetSquaresCovered(const TChessboard& node);
