#pragma once
// The root pre-analysis: run once per solve before the passes, it orders White's first moves and
// settles what it can at once.

#include <cstdint>

#include "board/chessboard.h"

// `node` is the root with White to move, `moves` its first `count` moves. Answers the new count;
// `solutions` receives the number of moves found to mate, which then stand first in the list.
uint8_t PreAnalyseRootMoves(TChessboard& node, uint8_t count, TMove* moves, uint8_t& solutions);
