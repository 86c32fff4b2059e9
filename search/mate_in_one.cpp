#include "search/mate_in_one.h"

#include "board/evasions.h"
#include "board/make_move.h"
#include "board/side_moves.h"

// stand-in: tries every white move (the evasions when in check) instead of only the checking
// moves piece kind by piece kind; the answer is the same, found more slowly.
bool IsMateInOne(TChessboard& board)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(board, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        if (MakeWhiteMoveQuick(child, moves[i]) == kMoveRefused || !IsCheckCode(child.blackKingCheck))
            continue;
        if (!BlackHasLegalMove(child))
            return true;
    }
    return false;
}
