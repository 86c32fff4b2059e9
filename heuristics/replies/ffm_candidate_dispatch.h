#pragma once
// Does White keep a FindForcedMate candidate after a Black reply? The reply lists ask it on the
// child of each reply, with White to move.

#include <cstdint>

#include "board/chessboard.h"

// Writes White's candidates of the thread's FfmType from list[0] (room for kMaxMoves) and
// answers their number. Types 1 to 9 ask the type's finder (its verified twin when
// FfmWithOtherHeuristics is 1 or the custom flag is set); types 1 and 2 get `repeated`, the
// line's repetition answer. Type 0: the legal checking moves; when there are none and White has
// two or more queens, a legal capture of the black queen or of the white king's checker. A type
// above 9 answers 0 and leaves the list untouched.
uint8_t FindFfmCandidatesDispatch(TChessboard& node, TMove* list, uint8_t repeated);
