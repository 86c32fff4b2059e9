#pragma once
// The tests around the FindForcedMate parameter choice: whether FindForcedMate runs in the "Yes"
// mode together with the other heuristics, and the skip test of a nonzero choice, a nearly stuck
// black heavy piece together with a short forced mate found under the surround heuristic.
//
// wm and bm are White's and Black's material (9/5/3/3/1), flights the black king's flights with
// the king lifted; the callers compute them.

#include <cstdint>

#include "board/chessboard.h"

// The black king on the edge with at most three flights, White no stronger than Black and with
// at most two officers free of its own pawns; then one flight suffices, else two untrapped white
// bishops, rooks or knights (one with the kings within two squares).
bool WantsFfmWithOtherHeuristics(TChessboard& node, int16_t wm, int16_t bm, uint8_t flights);
// A black queen with one free direction and no white queen beside it that Black holds twice, or
// a nearly stuck black rook.
bool HasNearlyStuckBlackHeavyPiece(TChessboard& node);
// The black rook on `square` has a black officer beside it and one free direction, and Black has
// little else to free it with.
bool IsBlackRookNearlyStuck(TChessboard& node, Square square);
// White to move: a short forced mate. Without `surround` the quicker-mate search is asked
// first; with it the mate in one, after which the node gets SH_ASSERTBLACKKINGSURROUNDED for the
// rest. White's moves are then ordered; a key field the ordering sets answers true. With `depth`
// above 0 a White move succeeds when every legal Black reply (there is one, or Black is mated)
// neither refutes at once nor repeats an earlier position of the line, and the probe without
// surround at depth - 1 holds after it. The node (its set and key included) and the thread's
// m_bFigureUnblockActive are as they were on every exit; trial positions go to the node slots
// below the node, and no move is made without a half-move for it.
bool ProbeFfmShortMate(TChessboard& node, int16_t depth, bool surround);
