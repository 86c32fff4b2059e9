/*
 * Tries one recorded black reply and turns White's short-mate answer into a 0 or 1, with 1 also
 * standing for a reply that cannot be tried.
 */
#include "search/probes/black_move_probe.h"

#include "board/make_move.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"

uint8_t ProbeAfterBlackMove(TChessboard& child, const TMove& reply)
{
    if (child.halfMovesLeft < 2 || reply.from >= 64)
        return 1;
    TChessboard& after = NextNodeSlot(child);
    TMove move = reply;
    // The reply is one the record found legal, so the own-king test is skipped.
    if (MakeBlackMove(after, move, true) != kMoveMade)
        return 1;
    if (after.halfMovesLeft == 1)
        return IsMateInOne(after) ? 0 : 1;
    if (after.halfMovesLeft <= 3)
        return ProbeTemporaryRegister(after) ? 0 : 1;
    // With 7 half-moves left in `after`, the probe sees 3, while `after` keeps its 7.
    TChessboard& capped = NextNodeSlot(after);
    capped.halfMovesLeft = 3;
    return ProbeTemporaryRegister(capped) ? 0 : 1;
}
