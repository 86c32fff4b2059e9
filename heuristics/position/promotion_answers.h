#pragma once
// White's answers to a black pawn's promotion, and the check a white promotion gives.

#include <cstdint>

#include "board/chessboard.h"

// White's answers to the black pawn on (pawnFile, pawnRank) moving to (targetFile, targetRank),
// each with its code byte (0, 1, or 2 for an answer that gives check); returns their number. The
// list has room for kMaxMoves moves.
// stand-in: #78 no answer is listed yet: it answers 0.
uint8_t ListWhiteAnswersToBlackPromotion(TChessboard& node, int pawnFile, int pawnRank, int targetFile,
    int targetRank, TMove* out);

// The white move checks the black king by its promoted piece (promotion kinds bishop, rook,
// queen, knight) or, without such a kind, by uncovering a white line piece behind its from
// square. The board before the move is used; the moving piece is lifted for the test.
bool GivesPromotionOrDiscoveredCheck(TChessboard& node, const TMove& move);
