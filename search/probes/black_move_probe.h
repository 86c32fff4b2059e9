#pragma once
// The probe after one black move that the ordering's single-reply term asks.

#include <cstdint>

#include "board/chessboard.h"

// Plays `reply` (a legal black move) on the next slot below `child` (Black to move) and asks the
// temporary register whether White then mates within three half-moves (fewer when fewer are
// left): 0 when White mates, 1 otherwise, also when the move is refused or refutes the line.
uint8_t ProbeAfterBlackMove(TChessboard& child, const TMove& reply);
