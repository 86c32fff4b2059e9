#pragma once
// White's move ordering: reorders a node's White moves so that the most promising come first,
// and drops those the node need not search.

#include <cstdint>

#include "board/chessboard.h"

// Reorders `moves[0..count-1]` in place and answers how many leading moves the caller searches.
// `mateProven` is set non-zero when the endgame data proves that White mates within the node's
// half-moves left; `forcingMoves` counts the moves marked as forcing. `quickHint` is the caller's
// hint for the route test (0 from most callers). `blockedFigureSwitch`, when given, is set to 1
// when SH_DONTLETFIGUREUNBLOCK was switched on for the node and kept on.
int OrderWhiteMoves(TChessboard& node, int count, TMove* moves, int& mateProven, uint8_t& forcingMoves,
    uint8_t quickHint, uint8_t* blockedFigureSwitch);

// White's candidate moves under SH_SEASNAKE (heuristics/ordering/sea_snake_candidates.cpp):
// out[0] the count written, out[1] 1 when the generator proved the mate itself (then the list
// holds the mating first move, or nothing after a quicker-mate search found the mate).
void GenerateWhiteCandidates(TChessboard& node, uint8_t* out, TMove* moves);

// The SH_KEYWHITEFIGURE line piece: out[0] its square (255 none), out[1] 0 for the white rook or
// bishop behind one black blocker on the line from the black king toward the key square, 1 for the
// rook on the key square itself, whose line the black king has just left. Returns out.
uint8_t* FindKeyWhiteFigureSquare(TChessboard& node, uint8_t* out);
// Along the direction (dx, dy) from the black king stand at least two white pieces that move
// along that line; pieces between them do not matter.
bool HasWhiteBatteryOnKingLine(TChessboard& node, int dx, int dy);
