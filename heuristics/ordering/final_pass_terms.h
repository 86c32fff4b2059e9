#pragma once
// Board tests that the per-move terms of the final ordering pass ask of a child position.

#include <cstdint>

#include "board/chessboard.h"

// The piece on `square` is a white rook or queen on the black king's file or rank, or a white
// bishop or queen on its diagonal, with every square between them empty.
bool IsWhiteLinePieceAimedAtBlackKing(const TChessboard& node, Square square);

// The terms of a precalculated pawn-ending mate of `length` half-moves (not 0) for a king or pawn
// move: r = 20 + (2240 - 80 * (length / 2)) / 7, clamped to 0 ... 255; above 128 the coarse term
// drops by 32 and the fine term by r - 128 (stopping at -128), else the key drops by r. A shorter
// mate never gives a higher key.
void ApplyNoMoveMateLengthTerms(uint16_t length, int8_t& coarse, int8_t& fine);
