#pragma once
// Position tests the reply lists ask that are not built yet. Each answers so that the term which
// asks it does not apply.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Appends to `moves` (holding `count`) the white pawn steps to the seventh rank that threaten a
// safe promotion with check; answers the new count.
// stand-in: #74 nothing is appended.
uint8_t AddPawnAdvancesThreateningPromotionCheck(TChessboard& node, uint8_t count, TMove* moves);
