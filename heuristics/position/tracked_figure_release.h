#pragma once
// Can a tracked black figure get loose through a square another tracked figure (or the last
// move) has just vacated?

#include <cstdint>

#include "board/chessboard.h"

// Entry `a` of the node's blocked-figure list, after the figure of entry `x` moved: the figure
// on a's square reaches, through the square the last move left or through x's recorded square,
// a square that sets it free (any square without the thread's tracking flag; with it, a square
// more than one step from a's recorded square, or a last square beside it with an open step on).
bool CanTrackedFigureGetLoose(const TChessboard& node, uint8_t a, uint8_t x);
// The figure `piece` would stand on `stop`, one step from its recorded square `recorded`, having
// come in direction (fileStep, rankStep): it can step on to a square without a black piece.
bool HasTrackedFigureOpenStep(const TChessboard& node, Square recorded, Square stop, PieceCode piece, int fileStep,
    int rankStep);
