#pragma once
// Test helper: single random nodes for the square predicates, drawn from RandomLine.

#include <random>

#include "support/random_positions.h"

// A random node of either side to move, copied out of its line (links cleared). Now and then
// the kept white officer squares are dropped, and a black pawn becomes one that may not advance
// (not counted among the black pawns, as the set-up keeps it).
inline TChessboard RandomBoard(std::mt19937& rng, int maxMen = 16)
{
    std::unique_ptr<TestPosition> line;
    while (!line)
        line = RandomLine(rng, rng() % 2 == 0, maxMen);
    TChessboard board = *line->last;
    board.parent = nullptr;
    board.analysisData = nullptr;
    if (rng() % 4 == 0)
        board.officerSquaresKept = 0;
    for (uint8_t& code : board.squares)
        if (code == BLACK_PAWN && rng() % 6 == 0) {
            code = BLACK_PAWN_FIXED;
            --board.blackPawnCount;
        }
    return board;
}
