#pragma once
// White's answers to a black pawn's promotion, and the check a white promotion gives.

#include <cstdint>

#include "board/chessboard.h"

// Answer codes written into the score byte of each listed answer; the list is sorted by them.
constexpr uint8_t kFullPromotionAnswer = 0;
constexpr uint8_t kWeakPromotionAnswer = 1;
constexpr uint8_t kCheckingPromotionAnswer = 2;

// White's answers to the black pawn on (pawnFile, pawnRank) moving to (targetFile, targetRank):
// moves that take the pawn or land on the promotion square below it, attack the promotion square,
// pin the pawn against its move, or give check; with too few white pieces some are marked weak.
// Each carries its code; returns their number, smallest code first. With White in check the
// answers are ListWhiteAnswersToBlackPromotionInCheck's. The list has room for kMaxMoves moves.
uint8_t ListWhiteAnswersToBlackPromotion(TChessboard& node, int pawnFile, int pawnRank, int targetFile, int targetRank,
    TMove* out);
// White in check: the king takes the pawn or steps onto or towards the promotion square, a piece
// takes a single checker from where it covers the promotion square, or the king uncovers a line
// piece onto it. Every answer has code 0.
uint8_t ListWhiteAnswersToBlackPromotionInCheck(TChessboard& node, int pawnFile, int pawnRank, int targetFile,
    int targetRank, TMove* out);

// 1 when the white move is legal, 0 when it is not, -1 when only making it tells (castling, en
// passant). White must not be in check.
int ClassifyWhiteMoveLegality(const TChessboard& node, const TMove& move);
// The moved white piece can be taken on its target (judged with its from square empty) and the
// move uncovers no check.
bool IsWhiteAnswerWeak(TChessboard& node, const TMove& move);

// The white move checks the black king by its promoted piece (promotion kinds bishop, rook,
// queen, knight) or, without such a kind, by uncovering a white line piece behind its from
// square. The board before the move is used; the moving piece is lifted for the test.
bool GivesPromotionOrDiscoveredCheck(TChessboard& node, const TMove& move);
