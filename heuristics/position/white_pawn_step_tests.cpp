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
            const ScopedEmptySquare lifted(node, from);
            return !IsSquareAttackedByBlack(node, toFile, toRank);
        }
    return false;
}
