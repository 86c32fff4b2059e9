#include "heuristics/position/reply_mate_tests.h"

#include <cassert>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "search/probes/mate_in_one.h"

bool EveryBlackReplyAllowsMateInOne(TChessboard& board)
{
    assert(!board.IsWhiteToMove() && board.halfMovesLeft >= 2);
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(board, moves);
    bool made = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        const uint8_t result = MakeBlackMove(child, moves[i]);
        if (result == kMoveRefused)
            continue;
        if (result == kMoveRefuted || !IsMateInOne(child))
            return false;
        made = true;
    }
    return made || IsCheckCode(board.blackKingCheck);
}
