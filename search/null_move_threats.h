#pragma once
// Null-move threat tests that the threat collectors and the material searches ask about a
// child node. The node is unchanged; passes and trial moves go
// to the thread's node slots below it.

#include <cstdint>

#include "board/chessboard.h"

// Black to move: would White mate at once if Black passed? False when Black is in check or
// fewer than two half-moves are left.
bool ThreatensMateInOne(TChessboard& node);
// As ThreatensMateInOne; with three or more half-moves left after the pass, also a mate within
// three half-moves of the passed position.
bool ThreatensMateInTwo(TChessboard& node);
// Some black piece has a legal move; without `pawnPushesAllowed` a pawn counts only by a capture.
// With White to move, White passes first. After a pass out of check the checker counts at once.
bool BlackHasLegalMoveIgnoringPawnPushes(TChessboard& node, bool pawnPushesAllowed);
