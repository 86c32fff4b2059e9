/*
 * Judges a white pawn's move by finding it among the generated and filtered legal moves, then
 * asking whether Black attacks the target; the promotion-check test first demands a clear line
 * from the target to the black king.
 */
#include "heuristics/position/white_pawn_step_tests.h"

#include "board/attacks.h"
#include "board/legal_filters.h"
#include "board/movegen.h"

bool CheckWhitePawnStepSafe(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank)
{
    const Square from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    TMove moves[kMaxMoves];
    uint8_t count = GenerateWhitePieceMoves(node, from, moves);
    count = FilterLegalWhiteMoves(node, moves, count);
    for (uint8_t i = 0; i < count; ++i)
        if (moves[i].to == to) {
            // With the pawn lifted, a black rook behind it on an open e-file reaches e8 through
            // e7, so that push is refused.
            const ScopedEmptySquare lifted(node, from);
            return !IsSquareAttackedByBlack(node, toFile, toRank);
        }
    return false;
}

// stand-in: #78 the line test here, the step's safety from the stand-in above.
bool CheckWhitePawnPromotionCheckSafe(TChessboard& node, int fromFile, int fromRank, int toFile, int toRank)
{
    // Target e8 and king b5 give -3 and -3, a diagonal.
    const int df = node.blackKingFile - toFile, dr = node.blackKingRank - toRank;
    if (!(df == 0 || dr == 0 || df == dr || df == -dr) || (df == 0 && dr == 0))
        return false;
    {
        const ScopedEmptySquare lifted(node, MakeSquare(fromFile, fromRank));
        if (!IsPathBetweenEmpty(node, toFile, toRank, node.blackKingFile, node.blackKingRank))
            return false;
    }
    return CheckWhitePawnStepSafe(node, fromFile, fromRank, toFile, toRank);
}
