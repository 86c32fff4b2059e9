#pragma once
// Black king escape estimate: how many escape squares the black king really has once the
// flights White can cover at once are taken back. A heuristic for move ordering, not a mate test.

#include <cstdint>

#include "board/chessboard.h"

// Mode 0, 1 or -2 as the caller chooses. At most n means the king counts as enclosed.
uint8_t CountBlackKingEscapes(TChessboard& board, uint8_t n, int8_t mode);
// The same with edge flights counting half (modes 0 and 1).
uint8_t CountBlackKingEscapesEdgeHalf(TChessboard& board, uint8_t n, int8_t mode);
// A black piece next to its king can be won by White.
bool HasHangingPieceNextToBlackKing(const TChessboard& board);
