#pragma once
// Short forced-mate probes of the SH_DONTLETFIGUREUNBLOCK verdict, on a node with White to move
// (normally a copy cut to a few half-moves): 1 White mates within the node's half-moves, 2 no
// forced mate but some White move leaves Black only quiet replies that release no listed figure,
// 0 neither.

#include <cstdint>

#include "board/chessboard.h"

// Answers of the probes.
constexpr uint8_t kShortMateNone = 0;
constexpr uint8_t kShortMateFound = 1;
constexpr uint8_t kShortMateUndecided = 2;

// stand-in: #79 all White moves; nothing is searched and the answer is always 2 (no decision).
uint8_t FindShortForcedMate(TChessboard& node);
// stand-in: #79 White's checks that leave a single reply; always 2 (no decision).
uint8_t FindShortForcedMateByChecks(TChessboard& node);
// stand-in: #79 as FindShortForcedMate with a further round of checks; always 2 (no decision).
uint8_t FindShortForcedMateDeep(TChessboard& node);
