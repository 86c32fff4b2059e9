#pragma once
// Black officers (bishops, rooks, queens, knights) locked in by their own men, so that only the
// king and the pawns can move.

#include "board/chessboard.h"
#include "board/moves.h"

// Every black officer is shut in: each on-board square a bishop (diagonal), rook (straight) or
// knight (jump) could step to holds a black man other than the king, and each queen passes the
// queen trap test (king not counting, no recursion), which adds the queen squares it visits to
// `visited`. True also when Black has no officers.
bool AreBlackOfficersBlocked(const TChessboard& node, TSquareList& visited);
// On the node after White's move (it must have a parent): White's move took a black officer,
// and Black has none left or the rest are all shut in.
bool AreBlackOfficersBlockedOrAbsent(const TChessboard& node);
