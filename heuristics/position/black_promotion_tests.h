#pragma once
// Black pawns about to promote: how many are advanced, whether White still stops one on its
// second rank, and how White copes with a promotion on one file.

#include <cstdint>

#include "board/chessboard.h"

// Answers of AssessBlackPromotionOnFile: callers read 1 and 2 as "White copes", 0 and
// kPromotionNotStopped as "it does not".
constexpr uint8_t kPromotionNoAnswer = 0;      // some promotion leaves White no answer
constexpr uint8_t kPromotionAnswered = 1;      // White has a quiet answer to every promotion
constexpr uint8_t kPromotionCheckAnswer = 2;   // White's common answers include a check
constexpr uint8_t kPromotionNotStopped = 255;  // the promotion square cannot be held

// The black pawns from a1 upward below square 16 (below 24 with `flag`); the scan stops at the
// first black pawn at or above that bound.
uint8_t CountAdvancedBlackPawns(const TChessboard& node, uint8_t flag);
// The white king or a pawn of either colour stands below `rank` on `file` or a neighbouring file.
bool HasWhiteKingOrPawnBelow(const TChessboard& node, int file, int rank);
// The black pawn on `pawn` (second rank) can no longer be stopped: the white king is not close
// enough and no white piece takes on its promotion square or on the pawn.
bool IsBlackPawnUnstoppable(const TChessboard& node, Square pawn);
// The first black pawn from a1 upward on the first two ranks that IsBlackPawnUnstoppable, or
// kNoSquare.
Square FindUnstoppableBlackPawnOnSecond(const TChessboard& node);
// White to move and in check: the black pawn on `pawn` (kNoSquare allowed) promotes whatever
// White does.
bool CanBlackPawnPromoteUnhindered(TChessboard& node, Square pawn);
// How White copes with a black promotion on the square `promotion` of the first rank: one of the
// kPromotion codes. With `mode` 1 the pawn above it is assessed with White's answers to each of
// its promotion moves.
uint8_t AssessBlackPromotionOnFile(TChessboard& node, Square promotion, uint8_t mode);
