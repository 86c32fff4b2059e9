#pragma once
// Pawn runs: whether Black can stop a white pawn on its way to the eighth rank, and in how many
// White moves a pawn promotes when Black cannot interfere.
//
// The answers come from concrete moves made on copies in the thread's node slots below the node;
// the node itself is left as it was (pieces lifted for a test are put back).

#include <cstdint>

#include "board/chessboard.h"

// No pawn gets through.
constexpr uint8_t kNoPawnRun = 255;

// White to move: every step of the white pawn on `pawn` (push, then the captures) leaves Black a
// way to stop it.
bool CanBlackStopEveryPawnStep(TChessboard& node, Square pawn);
// Black to move, the white pawn just arrived on `pawn`: Black can take it, block the square ahead
// or win it back after a check.
bool CanBlackStopPawnOnSquare(TChessboard& node, Square pawn);
// White to move: after each legal White move Black can take on `square`.
bool CanBlackTakeOnSquareAfterAnyWhiteMove(TChessboard& node, Square square);
// Black to move: some black check leaves White no answer that keeps Black from taking on, or
// attacking, `square` next move.
bool CanBlackCheckThenTakeOnSquare(TChessboard& node, Square square);

// The number of White moves in which a white pawn on the fifth rank or above promotes, kNoPawnRun
// when none gets through. With Black to move Black passes first (out of check, its first legal
// evasion; mated: 1). Captures that carry a pawn forward count when `captures` is set.
uint8_t WhitePawnMovesToPromotion(TChessboard& node, bool captures);
// The same after the white king steps onto `square`, taking Black's only figure there (or with
// Black having none); kNoPawnRun when the step is not possible.
uint8_t KingStepThenPawnMovesToPromotion(TChessboard& node, Square square);
