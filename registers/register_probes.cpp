#include "registers/register_probes.h"

#include "board/evasions.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "search/mate_in_one.h"

namespace {

// After the white move on `node`, every black reply allows a mate in one. A reply that refutes
// at once fails the move; without a legal reply the move mates, or stalemates when Black is
// not in check.
bool EveryReplyAllowsMateInOne(TChessboard& node)
{
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, replies);
    bool anyReply = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(child, replies[i], false);
        if (result == kMoveRefused)
            continue;
        if (result == kMoveRefuted || !IsMateInOne(child))
            return false;
        anyReply = true;
    }
    return anyReply || IsCheckCode(node.blackKingCheck);
}

}  // namespace

// stand-in: the register is never consulted and nothing is stored; the probe over the moves
// answers every time.
bool ProbeTemporaryRegister(TChessboard& board)
{
    if (board.halfMovesLeft <= 1)
        return IsMateInOne(board);
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(board, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(board);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        if (EveryReplyAllowsMateInOne(child))
            return true;
    }
    return false;
}
