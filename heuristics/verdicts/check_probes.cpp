#include "heuristics/verdicts/check_probes.h"

#include "board/checks.h"
#include "board/make_move.h"
#include "heuristics/position/reply_mate_tests.h"

// stand-in: #65 the register look-up and the store rule are not built yet; the probe always searches
// and stores nothing.
bool ProbeTemporaryRegisterAndStore(TChessboard& node)
{
    // A check, a reply and the mate need three half-moves.
    if (!node.IsWhiteToMove() || node.halfMovesLeft < 3)
        return false;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, checks[i]) == kMoveRefused)
            continue;
        if (EveryBlackReplyAllowsMateInOne(child))
            return true;
    }
    return false;
}
