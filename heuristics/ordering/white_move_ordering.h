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

// White's candidate moves under SH_SEASNAKE: out[0] the count written, out[1] non-zero when a
// mate was found meanwhile.
void GenerateWhiteCandidates(TChessboard& node, uint8_t* out, TMove* moves);

// The key white figure's target under SH_KEYWHITEFIGURE: out[1] non-zero when one was found.
void FindKeyWhiteFigureSquare(TChessboard& node, uint8_t* out);
// Along the direction (dx, dy) from the black king stand at least two white pieces that move
// along that line.
// stand-in: the battery test is not built yet; every line counts as backed by a battery, so no
// move is refused for leaving it.
bool HasWhiteBatteryOnKingLine(TChessboard& node, int dx, int dy);
