#pragma once
// Short exhaustive probes of the heuristic set-up: a plain White mate search over a few
// half-moves, and the single Black reply that escapes a short mate. Children go to the thread's
// node slots; the node handed in is never written.

#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/moves.h"

// White, to move with at most 5 half-moves left, mates: every White move (the evasions in check)
// is tried against every Black reply. On true the first White move of the mate is the thread's
// recorded move; on false the recorded move may have been overwritten by the inner probes.
bool ProbeShortWhiteMate(TChessboard& node);

// Black to move: exactly one legal reply avoids a short mate (mate in one with one half-move
// left, else ProbeTemporaryRegisterDeep on a copy capped at 5 half-moves). That reply is written
// to `escape`. A reply that refutes at once answers false.
bool FindSingleBlackEscapeDeep(TChessboard& node, TMove& escape);

// Does White mate after the Black move made on `child`? Mate in one with one half-move left,
// else ProbeTemporaryRegisterDeep, on a copy capped at 5 half-moves when more are left.
bool IsShortMateAfterBlackMove(TChessboard& node, TChessboard& child);

// Makes each of Black's `count` replies on the node's child slot and answers whether exactly one
// is not `answered(reply, child)`; that one is written to `single`. A refused reply is passed
// over; one that refutes at once answers false.
template <class Answered>
bool FindSingleUnansweredBlackReply(TChessboard& node, TMove* replies, int count, TMove& single, Answered&& answered)
{
    bool found = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, replies[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        if (answered(replies[i], child))
            continue;
        if (found)
            return false;
        found = true;
        single = replies[i];
    }
    return found;
}
