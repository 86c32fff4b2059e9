#pragma once
// Position tests the reply lists ask that are not built yet. Each answers so that the term which
// asks it does not apply.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The square of the best target the white piece on `square` can take safely, kNoSquare when none.
// stand-in: #71 no target is found.
Square BestSafeTargetOfWhitePiece(TChessboard& node, Square square);
// White, to move, can give check with a legal pawn move.
// stand-in: #71 no pawn check is found.
bool CanWhitePawnCheckBlackKing(TChessboard& node);
// The white king or a pawn of either colour stands on the file or a neighbouring file below the
// rank.
// stand-in: #71 one is always found.
bool HasWhiteKingOrPawnBelow(const TChessboard& node, int file, int rank);
// The listed squares up to 16 whose square one rank lower is at most two king steps from the
// black king.
// stand-in: #71 none is counted.
uint8_t CountListedLowSquaresNearBlackKing(const TChessboard& node, const TSquareList& list);
// Appends to `moves` (holding `count`) the white pawn steps to the seventh rank that threaten a
// safe promotion with check; answers the new count.
// stand-in: #74 nothing is appended.
uint8_t AddPawnAdvancesThreateningPromotionCheck(TChessboard& node, uint8_t count, TMove* moves);
