#pragma once
// The steps every FindForcedMate move loop takes with White's candidates: the control check at
// the loop head, Black's replies, the request withdrawal after a reply search, the officer-capture
// fallback, the end-of-replies rule and the mate registration. A loop passes in what is its own:
// the entries it tries, the reply-list builder, the reply search and the registration cap.
// Nothing here allocates.

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "board/chessboard.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "threads/thread_analysis_data.h"

// A move list the progress display shows for one half-move count. The list lives in a search
// frame, so the entry is cleared, count first, before the frame ends; a list never shown leaves
// the entry alone.
class TShownMoves {
public:
    TShownMoves(TThreadAnalysisData& data, uint16_t ply) : m_rData(data), m_usPly(ply) {}
    ~TShownMoves()
    {
        if (!m_bShown)
            return;
        m_rData.m_aucPlyMoveCount[m_usPly].store(0, std::memory_order_relaxed);
        m_rData.m_apPlyMoves[m_usPly].store(nullptr, std::memory_order_release);
    }
    TShownMoves(const TShownMoves&) = delete;
    TShownMoves& operator=(const TShownMoves&) = delete;

    void Show(const TMove* moves, int count)
    {
        m_rData.m_aucPlyMoveCount[m_usPly].store(0, std::memory_order_relaxed);
        m_rData.m_apPlyMoves[m_usPly].store(moves, std::memory_order_release);
        m_rData.m_aucPlyMoveCount[m_usPly].store(static_cast<uint8_t>(std::min(count, kMaxMoves)),
            std::memory_order_release);
        m_bShown = true;
    }
    void Index(int i)
    {
        m_rData.m_aucPlyMoveIndex[m_usPly].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
        m_rData.m_aucPlyMoveIndexShown[m_usPly].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
    }

private:
    TThreadAnalysisData& m_rData;
    const uint16_t m_usPly;
    bool m_bShown = false;
};

enum class ControlAnswer : uint8_t { GoOn, Mate, NoMate };

// The loop-head check before candidate i: pauses, holds, stops and steering requests (10 ms
// polls; a held thread waits for a request addressed to another thread). A request may move the
// candidate before i behind it or to the end; i then steps back by one and the reordered list is
// shown. A request one level above answers a mate, every other way out no mate.
ControlAnswer ServeControlRequests(TChessboard& node, TMove* list, int count, int& i, TShownMoves& shown);

// After a reply search: a request served below the node, addressed to all threads, this one or
// one of its level's subtree, is withdrawn; a stop in force stays.
void ResetServedRequest(TChessboard& node);

// The repetition test of a loop position; a position outside a problem never repeats.
bool RepeatsInLoop(const TChessboard& position);

// Reduces `count` replies of the child to those worth searching; negative rejects the candidate.
using TReplyListBuilder = int (*)(TChessboard& child, int count, TMove* replies);

// Black's replies to the candidate in `child` (h the loop node's half-moves left): the evasions,
// or every black man's moves from a1 upward, then `build` when more than one and h >= 4. Negative
// when the builder rejects the candidate. More than kMaxMoves replies throw "move list overflow".
int ListBlackReplies(TChessboard& child, TMove (&replies)[kMaxSideMoves], int h, TReplyListBuilder build);

// A reply position g that escaped the reply search after a candidate that took a black officer:
// searched again without the FindForcedMate heuristic (and once more without the band rules).
// True when that proves the mate; it answers this reply only. `logged` runs the analyses that
// write the moves log.
bool TryOfficerCaptureFallback(const TChessboard& node, const TChessboard& child, TChessboard& g, const TMove& move,
    bool logged = false);

// The fallback's analysis runs to the reply position's half-moves left, so it may answer only
// where the reply search's budget (in White moves) does not cut them: else its mate could be
// longer than the cap the loop node registers.
inline bool FallbackFitsReplyBudget(const TChessboard& g, uint16_t replyBudget)
{
    return 2 * int{replyBudget} - 1 >= g.halfMovesLeft;
}

// After the last reply: the candidate mates when Black is in check or made a reply; otherwise it
// was stalemate.
inline bool EndOfRepliesMates(const TChessboard& child, bool replyMade)
{
    return replyMade || IsCheckCode(child.blackKingCheck);
}

// Registers the loop node's mate in the temporary register with min(h, cap) half-moves plus the
// quicker-mate allowance, saturated at 0xFFFF; answers true whether or not it was stored.
bool RegisterLoopMate(TChessboard& node, int cap);

// Told of each mate the registration hands to the register (the node, the half-moves stored).
// The differential tests install it; in the solver it stays null.
using TLoopMateHook = void (*)(const TChessboard& node, uint16_t halfMoves);
extern std::atomic<TLoopMateHook> g_pfnLoopMateStored;

// The candidate loop of a FindForcedMate search over candidates[0..count): per candidate the
// control check at the loop head, the White move (skipped unless `keep`(child) holds), the
// repetition test, Black's replies from `build`, and per reply `searchReply`(child, g, move, b)
// with the budget b = `replyBudget`(child, move), true when it refutes the reply, followed by the
// request withdrawal and, for a reply that holds and whose half-moves b does not cut, the
// officer-capture fallback; then the end-of-replies rule. A mate registers the node with `cap`
// and answers true. With `Shows` the loop publishes its move indices and its replies.
template <bool Shows, class TKeep, class TReplyBudget, class TSearchReply>
bool RunFfmCandidateLoop(TChessboard& node, TMove* candidates, int count, TShownMoves& shown, int cap,
    TReplyListBuilder build, TKeep keep, TReplyBudget replyBudget, TSearchReply searchReply)
{
    TThreadAnalysisData& data = *node.analysisData;
    const int h = node.halfMovesLeft;
    for (int i = 0; i < count; ++i) {
        if (node.problem != nullptr) {
            const ControlAnswer answer = ServeControlRequests(node, candidates, count, i, shown);
            if (answer != ControlAnswer::GoOn)
                return answer == ControlAnswer::Mate;
        }
        TChessboard& child = NextNodeSlot(node);
        TMove move = candidates[i];
        if (MakeWhiteMove(child, move) == kMoveRefused || !keep(child))
            continue;
        if constexpr (Shows)
            shown.Index(i);
        if (RepeatsInLoop(child))
            continue;
        if (IsCheckCode(child.blackKingCheck) && !BlackHasLegalMove(child))
            return RegisterLoopMate(node, cap);
        TMove replies[kMaxSideMoves];
        const int replyCount = ListBlackReplies(child, replies, h, build);
        if (IsReplyListVerdict(replyCount))
            continue;
        TShownMoves shownReplies(data, child.halfMovesLeft);
        if constexpr (Shows)
            shownReplies.Show(replies, replyCount);
        const uint16_t budget = replyBudget(child, move);
        bool made = false, rejected = false;
        for (int k = 0; k < replyCount && !rejected; ++k) {
            TChessboard& g = NextNodeSlot(child);
            const uint8_t r = MakeBlackMove(g, replies[k], false);
            if (r == kMoveRefused)
                continue;
            made = true;
            if constexpr (Shows)
                shownReplies.Index(k);
            if (r == kMoveRefuted || RepeatsInLoop(g)) {
                rejected = true;
                break;
            }
            bool mated = searchReply(child, g, move, budget);
            ResetServedRequest(node);
            // The second chance settles this reply only; the others are still examined.
            if (!mated && FallbackFitsReplyBudget(g, budget))
                mated = TryOfficerCaptureFallback(node, child, g, move);
            rejected = !mated;
        }
        // Stalemate rejects.
        if (rejected || !EndOfRepliesMates(child, made))
            continue;
        return RegisterLoopMate(node, cap);
    }
    return false;
}

// The thread's FfmType set to `type` for the scope's length, put back on every way out.
class TFfmTypeScope {
public:
    TFfmTypeScope(TThreadAnalysisData& data, uint8_t type) : m_rData(data), m_ucType(data.FfmType)
    {
        data.FfmType = type;
    }
    ~TFfmTypeScope() { m_rData.FfmType = m_ucType; }
    TFfmTypeScope(const TFfmTypeScope&) = delete;
    TFfmTypeScope& operator=(const TFfmTypeScope&) = delete;

private:
    TThreadAnalysisData& m_rData;
    const uint8_t m_ucType;
};
