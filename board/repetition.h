#pragma once
// Repetition test after a white move, on the parent chain alone.

#include <cstdint>

#include "board/chessboard.h"

// Black's castling rights of a node, derived from the line: 2 for a8, 1 for h8, 0 without the
// king at home in the node and in the thread's root node.
uint8_t BlackCastlingRights(const TChessboard& node);
// The child after a white move repeats an earlier position of the current run (same squares
// and Black castling rights, same side to move, since the last irreversible move).
bool RepeatsEarlierPosition(const TChessboard& child);
