#include "heuristics/replies/black_reply_lists.h"

#include <cassert>

#include "board/legal_filters.h"
#include "board/make_move.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// The per-reply verdict of the verified builders: on the first pass or before it (pass number
// at most 1), each reply is made on the child and judged, the logging builder in the logging mode.
// A verdict above 0 ends the list: the builder answers it negated (-1 or -2). Otherwise the count.
// A run of the problem without move verdicts skips the judging.
template <bool Logged>
int JudgeReplies(TChessboard& node, int count, TMove* replies)
{
    if (node.relaxationStage > 1 || !node.analysisData || (node.problem && node.problem->m_bNoMoveVerdicts))
        return count;
    [[maybe_unused]] const uint8_t nesting = node.analysisData->m_ucVerdictNesting;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        // The list entry keeps its score; the verdict marks it through the pointer.
        TMove made = replies[i];
        if (MakeBlackMove(child, made, true) != kMoveMade)
            continue;  // an illegal or refuting reply is the node's to meet
        const int8_t verdict =
            Logged ? GetMoveHeuristicVerdictLogged(child, &replies[i]) : GetMoveHeuristicVerdict(child, &replies[i]);
        assert(node.analysisData->m_ucVerdictNesting == nesting);
        if (verdict > 0)
            return -verdict;
    }
    return count;
}

}  // namespace

// stand-in: #61 no reply is scored, pruned or moved; the list stays as generated.
int BuildBlackReplyListBasic(TChessboard& child, int count, TMove* replies)
{
    (void)child;
    (void)replies;
    return count;
}

// stand-in: #61 only the illegal replies are dropped (its callers make the kept ones without the
// own-king test) and the per-reply verdict is taken; the rest keep their generated order.
int BuildBlackReplyListBasicVerified(TChessboard& child, int count, TMove* replies)
{
    assert(count >= 0 && count <= kMaxMoves);
    count = FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(count));
    return JudgeReplies<false>(child, count, replies);
}

// stand-in: #57 only the illegal replies are dropped and the per-reply verdict is taken; the rest
// keep their generated order, none is scored or pruned.
int BuildBlackReplyListVerified(TChessboard& node, int count, TMove* replies)
{
    assert(count >= 0 && count <= kMaxMoves);
    count = FilterLegalBlackMoves(node, replies, static_cast<uint8_t>(count));
    return JudgeReplies<false>(node, count, replies);
}

// stand-in: #57 the plain stand-in with the logging verdict; no moves log is written.
int BuildBlackReplyListVerifiedLogged(TChessboard& node, int count, TMove* replies)
{
    assert(count >= 0 && count <= kMaxMoves);
    count = FilterLegalBlackMoves(node, replies, static_cast<uint8_t>(count));
    return JudgeReplies<true>(node, count, replies);
}

// stand-in: #57 only the illegal replies are dropped (its caller makes the kept ones without the
// own-king test) and the per-reply verdict is taken; no reply is scored, pruned or moved.
int BuildBlackReplyListVerifiedStoreRefutation(TChessboard& node, int count, TMove* list)
{
    assert(count >= 0 && count <= kMaxMoves);
    count = FilterLegalBlackMoves(node, list, static_cast<uint8_t>(count));
    return JudgeReplies<false>(node, count, list);
}
