#pragma once
// Material estimates for the short forcing searches: what Black can take or gain at once.

#include <cstdint>

#include "board/chessboard.h"

// The most valuable white bishop, rook, queen or knight Black can take at once (0 when none).
// With Black in check only the king's captures of undefended neighbours and a capture of a
// single checker count; a white pawn then counts too.
uint8_t MaxCapturableWhitePieceValue(TChessboard& node);

// The White counterpart: the most valuable black bishop, rook, queen or knight White can take at
// once (0 when none). With White in check the king's captures of undefended neighbours and a
// capture of a single checker count; any black piece then counts.
uint8_t MaxCapturableBlackPieceValue(TChessboard& node);

// The largest gain (0..17) of a sound black pawn move from the second rank onto the first:
// the promotion gain plus the value of a captured white piece.
uint8_t MaxBlackPromotionGain(TChessboard& node);

// The black pawn move from (fromFile, fromRank) to (toFile, toRank): out[0] is 1 when it is sound
// for Black, out[1] Black's gain (8 for a promotion that keeps its piece). The pawn is lifted for
// the test and put back.
void EvaluateBlackPawnMoveSafety(TChessboard& node, uint8_t out[2], int fromFile, int fromRank, int toFile, int toRank);
