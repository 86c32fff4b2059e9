#pragma once
// Promotion questions of the search-time position tests that the heuristic set-up asks.

#include <cstdint>

#include "board/chessboard.h"
// CountAdvancedBlackPawns, which the heuristic set-up asks with these.
#include "heuristics/position/black_promotion_tests.h"

// A white pawn will reach the eighth rank whatever Black does: CanWhitePromoteSafely holds (a
// safe promotion from the seventh rank, a sixth-rank pawn Black cannot stop, an unstoppable
// seventh-rank pawn in check, or with Black to move every reply leaving such a promotion), or
// against a black king without figures a pawn runs out of the king's reach on clear files.
// Moves are played on the thread's child slots only.
bool WillWhitePawnPromote(TChessboard& node);
// The square of the white pawn with the highest square number (highest rank, then highest file),
// 255 without white pawns.
uint8_t FindMostAdvancedWhitePawn(const TChessboard& node);
