#pragma once
// White candidate moves of the per-move verdict probes.

#include <cstdint>

#include "board/chessboard.h"

// The white king's moves (castling included) that end at a distance of exactly 2 from the black
// king, written to `out`; answers their number.
uint8_t KeepWhiteKingMovesToDistanceTwo(const TChessboard& node, TMove* out);
// Keeps, at the front of `captures` and in their order, the captures of a bishop, rook, queen or
// knight that bears on the black king's area; answers their number.
uint8_t KeepCapturesOfActiveOfficers(const TChessboard& node, TMove* captures, uint8_t count);
