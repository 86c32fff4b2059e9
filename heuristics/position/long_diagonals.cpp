#include "heuristics/position/long_diagonals.h"

#include <array>
#include <cassert>

namespace {

// A file or rank 0..7 mapped to the centre of a 3 x 3 box that stays on the board.
constexpr std::array<uint8_t, 8> kInnerLine = {1, 1, 2, 3, 4, 5, 6, 6};

}  // namespace

uint8_t FindBlackPieceOnLongDiagonal(const TChessboard& node, Square square)
{
    assert(square < 64);
    // a1-h8 runs from square 0 in steps of 9, h1-a8 from square 7 in steps of 7 up to a8.
    const bool main = FileOf(square) == RankOf(square);
    const int first = main ? 0 : 7, last = main ? 63 : 56, step = main ? 9 : 7;
    for (int s = first; s <= last; s += step)
        if (IsBlackPiece(node.squares[s]))
            return static_cast<uint8_t>(s);
    return kNoSquare;
}

uint8_t ClampToInnerLine(uint8_t line)
{
    assert(line < 8);
    return kInnerLine[line & 7];
}
