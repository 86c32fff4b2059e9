#pragma once
// The black figures that SH_DONTLETFIGUREUNBLOCK tracks, during the search: are they still shut
// in, does a reply give a moved one a square, does one of them attack a square, and the pawn
// test of the same callers.

#include <cstdint>

#include "board/chessboard.h"

// The last move ended next to a tracked figure in its line of movement, every tracked figure
// still stands on its square, and each is walled in by black pieces or the edge. Rewrites the
// node's list with the traced squares on the way (up to the first that moved); false when the
// thread tracks nothing.
bool AreBlockedFiguresStillBoxedIn(TChessboard& node);
// After `reply` moved a tracked black figure: the figure has at most one open way and, on one of
// its lines, a square to go on to that White does not take (or a white piece worth at least the
// figure). Never true for a knight.
bool MovedBlackFigureHasSafeSquare(TChessboard& node, const TMove& reply);
// A piece on the node's list (other than on `square`) attacks `square` and is not pinned for
// that capture.
bool DoesBlockedFigureAttackSquare(const TChessboard& node, Square square);
// The black pawn on `square` has no way to the first rank by its pushes and by captures of the
// white pieces now on the board. With `checkFlag` a square without a black pawn answers false.
bool IsBlackPawnStuck(const TChessboard& node, Square square, uint8_t checkFlag);
