#pragma once
// The per-move heuristic verdict on the position a move has reached.

#include <cstdint>

#include "board/chessboard.h"

// 0 when no active heuristic of the node's set objects to the position; a positive code when one
// judges White's line hopeless; a negative value for a weaker objection. `reply` points at the
// list entry of the black reply that led to the node, or is null.
// stand-in: the special heuristics are not built yet; no objection is ever raised.
int8_t GetMoveHeuristicVerdict(TChessboard& node, TMove* reply);
