#pragma once
// Whether White's first rook can win a black pawn: the rook-target test and the sweeping-rook
// test. A capture counts when Black cannot exploit the rook's absence, or when White proves by
// force (a check that leaves Black no move, or a mating threat Black cannot parry) that it can
// afford it. The proof sets the rook on the pawn's square in the node itself and puts everything
// back on every path; other moves are played on the thread's child slots.

#include <cstdint>

#include "board/chessboard.h"

// The first piece above `square` on its file (up to the seventh rank): its square when it is an
// undefended black pawn that White's rook may take, or 0.
uint8_t FindRookTargetBlackPawn(TChessboard& node, Square square);
// White to move: -s when the first white rook wins the black pawn on s from where it stands, s when
// it wins it after a move along its rank to the pawn's file, 0 when no win is found. When the
// officer squares are not kept, the first white rook's square (255 without one) is written into
// the node's first rook square and left there.
int8_t FindPawnWinForSweepingRook(TChessboard& node);
// Black (after a White move) has a move after which the moved piece attacks the square and White
// has no mate in one; with White to move, after a White pass.
bool CanBlackAttackSquareWithoutMateInOne(TChessboard& node, Square square);
