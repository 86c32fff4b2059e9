#pragma once
// Planted faults: the loops of board/squares.h written again in another form.

#include <vector>

namespace {

// The for loop as a while loop.
int FirstFreeSquare(const int* board)
{
    int square = 0;
    while (square < 64) {
        if (board[square] == 0)
            return square;
        square++;
    }
    return 64;
}

// The range-for as an index loop.
int CountPieces(const std::vector<int>& board)
{
    int pieces = 0;
    for (size_t i = 0; i < board.size(); ++i) {
        pieces += board[i] != 0;
    }
    return pieces;
}

}  // namespace
