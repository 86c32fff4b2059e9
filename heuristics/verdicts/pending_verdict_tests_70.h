#pragma once
// Verdict services the surrounded-king and key-figure sections ask for whose own bodies are not
// in the tree yet.

#include <cstdint>

#include "board/chessboard.h"

// The black king's escapes as the verdict estimates them, counted up to `limit`; `mode` 0, 1 or
// -1 chooses how White's pieces are weighed.
uint8_t CountBlackKingEscapesForVerdict(TChessboard& board, uint8_t limit, int8_t mode);
// The same estimate over the half of the board away from the nearest edge; `mode` is not used.
uint8_t CountBlackKingEscapesEdgeHalfForVerdict(TChessboard& board, uint8_t limit, int8_t mode);
// White, to move, has a double check after which the black king has fewer than three flights.
bool HasDoubleCheckLeavingFewFlights(TChessboard& board);
