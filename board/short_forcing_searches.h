#pragma once
// Short forcing searches of White: can White go on giving safe checks?

#include <cstdint>

#include "board/chessboard.h"

// White to move: White can go on giving safe, non-repeating checks for `halfMoves` half-moves,
// or mates on the way.
// stand-in: the checking search is not built yet; it finds nothing and answers false.
bool CanWhiteKeepCheckingSafely(TChessboard& node, uint16_t halfMoves);
