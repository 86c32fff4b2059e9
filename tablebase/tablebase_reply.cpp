/*
 * Turns one tablebase move into a score from White's point of view, and checks an answer's ranges
 * before it is stored. A move's result and distance belong to the opponent, who is to move after
 * it, so a loss there is a win for the mover.
 */
#include "tablebase/tablebase_reply.h"

#include <cstddef>

int16_t TablebaseMoveScore(const TTablebaseMove& move, bool whiteToMove)
{
    const int d = move.Dtm();
    const int r = move.result;
    const bool unknown = d == kTablebaseUnknownDtm;
    if (unknown && r < -1)
        return kTablebaseUnknownDtm;
    if (unknown && r == 0)
        return 0;
    if ((unknown || d == 0) && r == -1)
        return whiteToMove ? 32767 : -32767;
    if ((unknown || d == 0) && r >= 1)
        return whiteToMove ? -32767 : 32767;
    if (d == 0)
        return 0;
    if (!whiteToMove)
        return static_cast<int16_t>(d);
    // Black moves next, so a mate by White has a negative d. White's own move counts too: d -4
    // gives 4, then 5.
    int score = -d;
    if (score % 2 == 0 && score >= 1 && score <= 32766)
        ++score;
    return static_cast<int16_t>(score);
}

bool IsValidTablebaseReply(const TTablebaseReply& reply, bool fromFile)
{
    if (!fromFile && reply.result == kTablebaseUnknownResult && reply.dtm == kTablebaseUnknownDtm)
        return false;
    if (reply.result < -2 || reply.result > 1 || reply.moveCount < 0 || reply.moveCount > 255)
        return false;
    if (reply.moves.size() != static_cast<size_t>(reply.moveCount))
        return false;
    for (const TTablebaseMove& m : reply.moves) {
        if (m.result < -2 || m.result > 1 || m.from == m.to || m.from >= 64 || m.to >= 64)
            return false;
    }
    return true;
}
