#include "heuristics/verdicts/line_history_tests.h"

#include "board/checks.h"
#include "board/make_move.h"
#include "board/repetition.h"
#include "board/side_moves.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kMaxPieceSteps = 33;

// The black reply made on `reply` is accepted: it takes back Black's last move before `node`
// exactly and repeats no earlier position that counts.
bool IsRetreatAccepted(const TChessboard& node, const TChessboard& reply)
{
    const TMove& taken = reply.lastMove;
    if (taken.from != node.lastMove.to || taken.to != node.lastMove.from)
        return false;
    return !RepeatsEarlierPosition(reply);
}

// Every legal black reply to the check made on `child` is an accepted retreat.
bool DoesCheckForceRetreat(TChessboard& node, TChessboard& child)
{
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(child, replies);
    for (int r = 0; r < count; ++r) {
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(reply, replies[r]);
        if (made == kMoveRefused)
            continue;
        if (made != kMoveMade || !IsRetreatAccepted(node, reply))
            return false;
    }
    return true;
}

}  // namespace

bool DidPieceComeFromBlackPawn(const TChessboard& node, Square square)
{
    const bool root = node.halfMovesLeft == node.taskHalfMoves;
    if (!node.parent || (root && (!node.problem || node.problem->m_bWhiteAnalysis == 0)))
        return false;
    Square s = square;
    if (node.lastMove.to == s) {
        s = node.lastMove.from;
        if (IsBlackPawnCode(node.parent->squares[s]))
            return true;
    }
    // Two half-moves up at a time: q's move was made by the same side as the node's.
    const TChessboard* p = node.parent;
    for (int step = 0; step < kMaxPieceSteps; ++step) {
        if (!p || !p->parent)
            return false;
        const TChessboard* q = p->parent;
        if (q->parent && q->lastMove.to == s) {
            s = q->lastMove.from;
            if (IsBlackPawnCode(q->parent->squares[s]))
                return true;
        }
        p = q->parent;
    }
    return false;
}

uint8_t FindCheckForcingRetreat(TChessboard& node, TMove* out)
{
    // Without a parent there is no last move to take back; no reply is made at 0 half-moves left.
    if (!node.parent || !node.IsWhiteToMove() || node.halfMovesLeft < 3)
        return 0;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, checks[i]) == kMoveRefused)
            continue;
        if (DoesCheckForceRetreat(node, child)) {
            out[0] = checks[i];
            return 1;
        }
    }
    return 0;
}
