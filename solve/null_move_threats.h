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

// Black to move: the black piece on `square` has a move that refutes at once or after which
// White has no mate in one. With `capturesOnly` only its captures are tried (a pawn's diagonal
// step counts as one). False without two half-moves left for the move and the mate.
// stand-in: #81 the body follows the routine's contract exactly; it moves with the rest of these
// tests when they are built.
bool BlackPieceAvoidsMateInOne(TChessboard& node, Square square, bool capturesOnly);

// White to move after a black pawn move: the pawn attacks a white bishop, rook, queen or knight,
// now or after one more step.
// stand-in: #81 the pawn test is not built yet; every pawn move is taken as a threat, so callers
// probe it as they would an open file.
bool DoesBlackPawnThreatenWhiteOfficer(TChessboard& node);

// The way of a black pawn on (file, rank) towards the first rank ends on a black piece other than
// the king or on the white king; a white piece other than the king that it could take on the way
// must lead to a closed way as well.
// stand-in: #81 the body follows the routine's contract; it moves with the rest of these tests.
bool IsBlackPawnPathClosed(const TChessboard& node, int8_t file, uint8_t rank);
