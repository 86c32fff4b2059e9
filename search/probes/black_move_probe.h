#pragma once
// The probe after one black move that the ordering's single-reply term asks.

#include <cstdint>

#include "board/chessboard.h"

// Plays `reply` on a copy of `child` (Black to move) and probes White's mate with depth 3:
// 0 when White mates, 1 otherwise.
uint8_t ProbeAfterBlackMove(TChessboard& child, const TMove& reply);
