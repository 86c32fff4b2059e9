#pragma once
// Blockade region analyses: which capturer of a marked attacker list White would use.

#include <cstdint>

#include "board/chessboard.h"

// The entry of the cheapest usable capturer among `count` marked entries (square + 64 for a
// piece pinned to its king, + 128 for one standing behind another attacker): battery entries
// are skipped, a pinned entry counts only when `target` lies on its pin line. Values king 10,
// pawn 1, bishop 3, rook 5, queen 9, knight 3; the first wins ties. The entry is returned as
// stored; 255 when none is usable.
uint8_t FindCheapestCapturer(const TChessboard& board, uint8_t count, const uint8_t* entries, Square target);
