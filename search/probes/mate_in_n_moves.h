#pragma once
// Mate searches in N White moves for the move verdicts: compact node searches of their own with
// a register lookup, White's candidates from the FindForcedMate generators, the problem's control
// requests, every Black reply, and the mates found stored in the temporary register.

#include <cstdint>

#include "board/chessboard.h"

// White, to move, mates within 2N - 1 half-moves (and within the node's half-moves left).
bool FindMateInNMoves(TChessboard& node, uint16_t n);
// The same with a check on every White move; Black's replies are his check evasions.
bool FindMateInNMovesFfm(TChessboard& node, uint16_t n);

// The one body of both.
template <bool ChecksOnly>
bool FindMateWithinMoves(TChessboard& node, uint16_t n);
