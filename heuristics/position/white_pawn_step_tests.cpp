#include "heuristics/position/white_pawn_step_tests.h"

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/position/line_walks.h"

template <bool SeesKing>
bool CheckWhitePawnStep(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank)
{
    const Square from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    // A single check is met only by taking the checker; a double check not at all.
    if (node.whiteKingCheck != kNoCheck && node.whiteKingCheck != to)
        return false;
    if (IsWhiteMovePinned(node, from, to))
        return false;
    const ScopedEmptySquare lifted(node, from);
    if constexpr (SeesKing) {
        const Square king = node.BlackKingSquare();
        int fs = 0, rs = 0;
        if (!LineStepBetween(to, king, fs, rs) || !IsLineClearBetween(node, to, king))
            return false;
    }
    uint8_t found[1];
    const bool kingNear = KingDistance(toFile, toRank, node.blackKingFile, node.blackKingRank) <= 1;
    return (!kingNear || IsSquareAttackedByWhite(node, toFile, toRank)) &&
        !FindBlackPieceReaching(node, toFile, toRank, found);
}

template bool CheckWhitePawnStep<false>(TChessboard&, int, int, int, int);
template bool CheckWhitePawnStep<true>(TChessboard&, int, int, int, int);
