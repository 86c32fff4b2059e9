#pragma once
// Test helper: a line whose nodes are set up as a make-move leaves them, counts and check codes
// derived.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "board/setup.h"
#include "support/test_position.h"

struct SetUpLine : TestPosition {
    SetUpLine(std::initializer_list<std::string_view> pieces, uint16_t halfMoves)
        : TestPosition(pieces, {.derive = Derive::SetUpClear, .halfMoves = halfMoves})
    {}
    // A move by hand; `promoted` is the piece a pawn becomes.
    TChessboard& Play(const char* from, const char* to, PieceCode promoted = 0)
    {
        TChessboard& child = PlayByHand(from, to);
        if (promoted)
            child.squares[Sq(to)] = promoted;
        SetUpPosition(child, false);
        return child;
    }
};
