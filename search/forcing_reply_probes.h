#pragma once
// Probes whether Black's replies, other than those of one piece, are mated quickly, and whether
// White wins at once after a Black move.

#include "board/chessboard.h"
#include "board/moves.h"

// Black to move: every legal reply of the Black pieces other than one is mated quickly. The piece
// left out is the sea-snake piece under SH_SEASNAKE, else the one on `pieceMove`'s from-square
// (its to-square when the from-square holds no Black piece), else none.
bool AreOtherBlackRepliesMatedQuickly(TChessboard& node, const TMove* pieceMove);

// White to move after `blackMove`: White wins at once, by a quick mate, an officer capture after
// which the other Black replies are mated quickly, or a move that leaves Black no escape. With
// `kingSquares` every such move is looked at and the White king's destinations are collected.
bool HasWhiteForcingFollowUp(TChessboard& node, const TMove& blackMove, TSquareList* kingSquares,
    const TMove* pieceMove);
