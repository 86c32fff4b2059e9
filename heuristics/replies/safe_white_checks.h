#pragma once
// Safe white checks and captures, weighed for the Black reply lists after a black reply. A
// target square is safe when Black cannot take the piece that moved there: the black king is
// not next to it or White covers it, and no other black piece reaches it.

#include <cstdint>

#include "board/types.h"

struct TChessboard;

// The legal white checking moves whose target square is safe; with Black to move Black passes
// first, and Black to move and in check is outside the contract (0).
uint8_t CountSafeWhiteChecks(TChessboard& node);

// The thread's handed-over white moves (m_ucHandedMoveCount, m_pHandedMoves) that are legal,
// give check and land on a safe square, copied whole to `out` in their order; answers how many.
// `out` may be the handed list itself. With Black to move Black passes first; Black to move and
// in check is outside the contract (0).
uint8_t FilterSafeCheckingMoves(TChessboard& node, TMove* out);

// The highest piece weight among the black pieces the handed-over white moves capture: a king
// capture only onto a square Black does not attack, another piece's only when the pin rule lets
// it go. A weight of 2 counts 3 when no queen or rook stands on the board and `extra` is 0. 0 when
// there is none.
uint8_t GradeBestSafeCapture(TChessboard& node, uint8_t extra);

// White, to move with exactly one queen, has a legal queen check Black cannot simply take that
// controls (file, rank): the first queen check onto the square itself decides; a check from
// another square counts when it sees the square along an open line, the black king cannot take
// the queen there, and the square is more than two king steps from the black king, or two with
// every common neighbour of the two reached by White. Refreshes the node's queen square when the
// officer squares are not kept.
bool HasSafeQueenCheckControllingSquare(TChessboard& node, int file, int rank);
