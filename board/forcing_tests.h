#pragma once
// Forcing-move tests of the forced-mate generators.

#include "board/chessboard.h"

// The white move from `from` to `to` keeps every black second-rank pawn from promoting that only
// the mover guarded: false when, after the move, nothing of White reaches such a pawn's
// promotion square and the black king is not in check. True without black pawns. The move is
// made on the board for the test and taken back (counts and kept officer squares included;
// the order of the kept squares of a kind may change).
bool DoesWhiteMoveKeepPromotionGuard(TChessboard& board, Square from, Square to);
