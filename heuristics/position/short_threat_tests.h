#pragma once
// Small searches of one or two moves on the position after a black reply: a white mate threat,
// a black mate in two with the colours exchanged, a white move that stops it, and a white move
// that no black check hurts. Copies go to the thread's node slots; each test needs the half-moves
// its moves take and answers false without them.

#include "board/chessboard.h"

// White to move: a legal white move after which mate in one follows (after every black evasion
// of a check, or after a black pass).
bool HasMoveThreateningMateInOne(TChessboard& node);
// Black to move: Black, as the side to mate on a colour-exchanged copy with three half-moves,
// mates (the temporary register's probe). False with fewer than four half-moves left on the
// node, whose slots the copy's search would need.
bool CanBlackMateInTwo(TChessboard& node);
// White to move: a legal white move after which CanBlackMateInTwo is false.
bool HasMoveStoppingBlackMateInTwo(TChessboard& node);
// White to move: a legal white move after which no black check refutes at once or leaves White
// in check without an answer.
bool HasMoveSafeFromBlackChecks(TChessboard& node);
