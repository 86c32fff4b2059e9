#pragma once
// Test helper for the probe tests: lines played with the make-move routines from a text
// position, and moves written as "e2e4".

#include <gtest/gtest.h>

#include <string>

#include "board/make_move.h"
#include "support/board_builder.h"

inline TMove MoveOf(const char* text) { return MakeMove(Sq(std::string(text, 2)), Sq(std::string(text + 2, 2))); }

// Makes `text` on the node slot below `node` with the make-move routine of the side to move;
// the test fails unless the move is made.
inline TChessboard& PlayMove(TChessboard& node, const char* text)
{
    TChessboard& child = NextNodeSlot(node);
    TMove move = MoveOf(text);
    const uint8_t made = node.IsWhiteToMove() ? MakeWhiteMove(child, move) : MakeBlackMove(child, move);
    EXPECT_EQ(made, kMoveMade) << text;
    return child;
}
