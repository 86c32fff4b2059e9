#pragma once
// The sort indications of the preliminary keys: the indication that matches a move, and the
// key-figure test that asks it.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/ordering/ordering_context.h"

// The key-figure test: a move of the key figure that leaves its line to the black king without a
// battery behind it and without a sort indication that allows it.
bool IsKeyFigureMoveRefused(TChessboard& node, const TOrderingContext& ctx, const TMove& move);
// The first sort indication of the depth (then of depth 0) that matches the move made on `child`;
// null when none.
const TSortIndication* FindMatchingSortIndication(const TChessboard& node, const TChessboard& child, const TMove& move,
    int16_t depth);
