#pragma once
// Short exhaustive probes of the heuristic set-up: a plain White mate search over a few
// half-moves, and the single Black reply that escapes a short mate. Children go to the thread's
// node slots; the node handed in is never written.

#include "board/chessboard.h"

// White, to move with at most 5 half-moves left, mates: every White move (the evasions in check)
// is tried against every Black reply. On true the first White move of the mate is the thread's
// recorded move; on false the recorded move may have been overwritten by the inner probes.
bool ProbeShortWhiteMate(TChessboard& node);

// Black to move: exactly one legal reply avoids a short mate (mate in one with one half-move
// left, else ProbeTemporaryRegisterDeep on a copy capped at 5 half-moves). That reply is written
// to `escape`. A reply that refutes at once answers false.
bool FindSingleBlackEscapeDeep(TChessboard& node, TMove& escape);

// Does White mate after the Black move made on `child`? Mate in one with one half-move left,
// else ProbeTemporaryRegisterDeep, on a copy capped at 5 half-moves when more are left.
bool IsShortMateAfterBlackMove(TChessboard& node, TChessboard& child);
