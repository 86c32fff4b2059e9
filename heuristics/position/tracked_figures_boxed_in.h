#pragma once
// Whether the black figures that SH_DONTLETFIGUREUNBLOCK tracks are still shut in.

#include "board/chessboard.h"

// True when the thread's tracked blocked black figures (count and squares) still stand boxed in
// after the last move; false when the list is empty.
bool AreBlockedFiguresStillBoxedIn(const TChessboard& node);
