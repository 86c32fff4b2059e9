#pragma once
// The ordering and choice of White's moves at a White-to-move node.

#include <cstdint>

#include "board/chessboard.h"

// Filters and orders the node's `count` moves in place; answers the new count. `mateFound` is
// set when a mate turned up while the list was prepared, `slotLimit` bounds the slots of a
// scheduler level (0 none), `secondPass` asks for a second run without SH_DONTLETFIGUREUNBLOCK.
uint8_t OrderWhiteMoves(TChessboard& node, uint8_t count, TMove* moves, int32_t& mateFound, uint8_t& slotLimit,
    bool nearLeaf, uint8_t& secondPass);

// White's candidate moves under SH_SEASNAKE: out[0] the count written, out[1] non-zero when a
// mate was found meanwhile.
void GenerateWhiteCandidates(TChessboard& node, uint8_t* out, TMove* moves);

// The key white figure's target under SH_KEYWHITEFIGURE: out[1] non-zero when one was found.
void FindKeyWhiteFigureSquare(TChessboard& node, uint8_t* out);
