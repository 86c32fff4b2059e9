/*
 * Answers whether a black line piece has any move along its rank and file or its diagonals by
 * trying just the neighbouring squares, since a longer slide must pass over the first one.
 */
#include "heuristics/line_helpers.h"

#include "board/attacks.h"

namespace {

template <size_t N>
bool AnyBlackStep(const TChessboard& b, int file, int rank, const int (&steps)[N][2])
{
    for (const auto& s : steps) {
        const int f = file + s[0], r = rank + s[1];
        // A white piece on the square does not block, because it can be captured.
        if (IsOnBoard(f, r) && !IsBlackPiece(b.squares[MakeSquare(f, r)]) &&
            !IsBlackMovePinned(b, MakeSquare(file, rank), MakeSquare(f, r)))
            return true;
    }
    return false;
}

constexpr int kOrthogonalSteps[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};
constexpr int kDiagonalSteps[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};

}  // namespace

bool CanBlackSliderMoveOrthogonally(const TChessboard& board, int file, int rank)
{
    return AnyBlackStep(board, file, rank, kOrthogonalSteps);
}

bool CanBlackSliderMoveDiagonally(const TChessboard& board, int file, int rank)
{
    return AnyBlackStep(board, file, rank, kDiagonalSteps);
}
