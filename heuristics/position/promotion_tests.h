#pragma once
// Promotion questions of the search-time position tests that the heuristic set-up asks.

#include <cstdint>

#include "board/chessboard.h"

// stand-in: #63 a white pawn gets through (a safe promotion or an unstoppable pawn, every Black
// reply keeping the threat); none is found (false).
bool WillWhitePawnPromote(TChessboard& node);
// The square of the white pawn with the highest square number (highest rank, then highest file),
// 255 without white pawns.
uint8_t FindMostAdvancedWhitePawn(const TChessboard& node);
// stand-in: #71 black pawns on the second rank, with `flag` on the second and third ranks. The
// body follows the routine's rule.
uint8_t CountAdvancedBlackPawns(const TChessboard& node, uint8_t flag);
