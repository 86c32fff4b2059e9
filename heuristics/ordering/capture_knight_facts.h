#pragma once
// The capture-knight facts of the final ordering pass (SH_CAPTUREKNIGHT): where the black knight
// stands, where a white rook would attack it from, and at the root of the task a short mate probe
// whose first move the pass prefers.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/ordering/final_pass_facts.h"

// The square from which White's first rook attacks the knight on `knight` from behind, seen from
// the black king; kNoSquare when White has no rook or no such square is on the board.
uint8_t FindRookTargetBehindKnight(const TChessboard& node, Square knight);

// How many probe depths m = 1, 3, 5 ... the root probe tries with `halfMovesLeft`: m = 1 always,
// a further m while m <= halfMovesLeft / 2.
int CountRootProbeDepths(uint16_t halfMovesLeft);

// Fills the knight facts and the rook target, then, at the root of the task, runs the mate probe
// (which clears and resizes the problem's temporary register after each failed depth). Without
// SH_CAPTUREKNIGHT, a black knight or with the thread's capture-knight block set, the facts are
// none and nothing else happens. White must be to move.
void SetUpCaptureKnightFacts(TChessboard& node, TFinalPassFacts& facts);
