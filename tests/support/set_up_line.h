#pragma once
// Test helper: a line whose root position is set up by the set-up rules, with its own data.

#include "board/setup.h"
#include "support/line_builder.h"

struct SetUpLine {
    TestLine line;
    explicit SetUpLine(std::initializer_list<std::string_view> pieces, uint16_t halfMoves = 9) : line(pieces, halfMoves)
    {
        SetUpPosition(*line.root, false);
    }
    TChessboard& Board() { return *line.root; }
};
