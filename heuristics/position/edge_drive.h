#pragma once
// Whether White keeps the black king on the board's edge: every king step into the inner 6 x 6
// squares is answered, within `depth` White moves, by checks that bring it back, by a figure won
// with a safe queen, or on the last move by a mate or a safe promotion.

#include <cstdint>

#include "board/chessboard.h"

// Either side to move. With `nearKings` the king counts as back on the edge only while the two
// kings stand at most two squares apart (exactly two at a White-to-move node).
bool CanWhiteDriveBlackKingToEdge(TChessboard& node, uint8_t depth, bool nearKings);
// Black to move after a White check: every reply is answered.
bool CanWhiteDriveBlackKingToEdgeAfterReplies(TChessboard& node, uint8_t depth, bool nearKings);
