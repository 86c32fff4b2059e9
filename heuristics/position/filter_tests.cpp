#include "heuristics/position/filter_tests.h"

#include "board/attacks.h"

namespace {

// The pattern on one wing: the squares of the black king, the queen, the pawn, the square the
// white king keeps near and the one that must stay empty.
bool HasCornerQueenPawn(const TChessboard& node, const char (&squares)[5][3])
{
    const auto at = [](const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); };
    if (node.BlackKingSquare() != at(squares[0]) || node.squares[at(squares[1])] != WHITE_QUEEN ||
        node.squares[at(squares[2])] != WHITE_PAWN)
        return false;
    if (KingDistance(node.WhiteKingSquare(), at(squares[3])) > 2 || node.squares[at(squares[4])] != 0)
        return false;
    for (const int i : {1, 2})
        if (IsSquareAttackedByBlackExceptKing(node, FileOf(at(squares[i])), RankOf(at(squares[i]))))
            return false;
    return true;
}

}  // namespace

bool IsCornerQueenPawnPattern(TChessboard& node)
{
    static const char kKingside[5][3] = {"h7", "f7", "g7", "g6", "g8"};
    static const char kQueenside[5][3] = {"a7", "c7", "b7", "b6", "b8"};
    return HasCornerQueenPawn(node, kKingside) || HasCornerQueenPawn(node, kQueenside);
}
