#include "heuristics/position/blocked_black_figures.h"

#include "board/attacks.h"

namespace {

uint8_t CountFreeDirections(TChessboard& node, Square square, bool diagonals)
{
    const ScopedEmptySquare lifted(node, square);
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || (!diagonals && df != 0 && dr != 0))
                continue;
            const int f = FileOf(square) + df, r = RankOf(square) + dr;
            if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhiteScan(node, f, r))
                ++count;
        }
    return count;
}

}  // namespace

int8_t SumBlockedFiguresAttackingSquare(const TChessboard&, Square) { return 0; }

uint8_t CountFreeBlackRookDirections(TChessboard& node, Square square)
{
    return CountFreeDirections(node, square, false);
}

uint8_t CountFreeBlackQueenDirections(TChessboard& node, Square square)
{
    return CountFreeDirections(node, square, true);
}

uint8_t FindBlockedBlackFigures(TChessboard& /*node*/, uint8_t* /*squares*/, uint8_t /*flag*/) { return 0; }
