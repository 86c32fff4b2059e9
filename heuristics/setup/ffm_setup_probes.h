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
// White to move: a forced mate within `depth` further White moves, each Black reply met again by
// this probe without surround (which first asks the quicker-mate search), a reply that repeats an
// earlier position of the line failing the White move. With `surround` the node first gets
// SH_ASSERTBLACKKINGSURROUNDED for the search of its own moves. The node (its set and key
// included) and the thread's m_bFigureUnblockActive are as they were on every exit; trial
// positions go to the node slots below the node.
bool ProbeFfmShortMate(TChessboard& node, int16_t depth, bool surround);
