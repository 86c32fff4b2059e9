#include "heuristics/position/lone_pawn_tests.h"

bool IsLoneWhitePawnBelow(const TChessboard& node, int file, int rank)
{
    if (rank == 0 || node.squares[MakeSquare(file, rank - 1)] != WHITE_PAWN)
        return false;
    for (int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7)
            continue;
        if (IsWhitePiece(node.squares[MakeSquare(side, rank - 1)]) ||
            IsBlackPiece(node.squares[MakeSquare(side, rank)]))
            return false;
    }
    return true;
}
