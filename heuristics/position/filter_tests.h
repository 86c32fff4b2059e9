#pragma once
// Position tests of the White-move filters that belong to the search-time tests.

#include <cstdint>

#include "board/chessboard.h"

// On the child after a White rook move to `square`: a black piece on the rook's rank is pinned
// by it.
bool FindPinnedBlackPieceAlongRank(const TChessboard& child, Square square);
// A white pawn can promote on a square Black does not guard.
bool CanWhitePawnPromoteOnUnguardedSquare(TChessboard& node);
