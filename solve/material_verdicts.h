#pragma once
// Material verdicts: whether the men on the board let White mate at all. With very little
// material a mate is either impossible or possible only at once, which a short test settles.
// The window's move classification and the recomputation of precalculated values ask before they
// give up on a position whose value is unknown. Everything runs on White-to-move nodes with
// analysis data, in the calling thread's node slots.

#include <cstdint>

#include "board/chessboard.h"

constexpr uint8_t kMaterialCannotMate = 0;
constexpr uint8_t kMaterialUndecided = 255;

// kMaterialCannotMate when the material leaves White no mate, kMaterialUndecided when it does not
// decide, otherwise the answer of the short test the material calls for: 1 a mate found, 0 none.
uint8_t MaterialMateVerdict(TChessboard& board);

// White mates in at most two moves, the final mate proved by IsMateInOneWithoutRecord. False when
// fewer than three half-moves are left.
bool QuickMateInTwo(TChessboard& board);
