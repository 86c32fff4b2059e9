#include "search/probes/mate_in_n_moves.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "board/blocked_figure_list.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/heuristics_scope.h"
#include "board/make_move.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "ffm/ffm_candidates.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/black_reply_lists.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/analysis_nodes.h"
#include "search/probes/mate_in_n_services.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quicker_mate.h"
#include "search/search_control.h"
#include "threads/thread_analysis_data.h"
#include "threads/thread_numbers.h"

namespace {

constexpr uint32_t kBandHeuristics =
    SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO | SH_DONTLETKINGOUTOFBAND;
// The FindForcedMate type of the bounded search tried after a failed checks-only recursion.
constexpr uint8_t kRetryFfmType = 3;
// The budget of the replies to a queen move while Black has fewer than three inner officers.
constexpr uint16_t kQueenMoveBudget = 4;

int WhiteOfficers(const TChessboard& b)
{
    return b.whiteQueenCount + b.whiteRookCount + b.whiteBishopCount + b.whiteKnightCount;
}
int BlackOfficers(const TChessboard& b)
{
    return b.blackQueenCount + b.blackRookCount + b.blackBishopCount + b.blackKnightCount;
}

// A move list the progress display shows for one half-move count. The list lives in a search
// frame, so the entry is cleared, count first, before the frame ends.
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

// Step 8.1: pauses, holds, stops and steering requests before candidate i (in the
// FindForcedMate variant: 10 ms polls, a held thread waits here). A request may move the
// candidate before i behind it or to the end; i then steps back by one. A request one level
// above answers a mate, every other way out no mate.
ControlAnswer ServeControlRequests(TChessboard& node, TMove* list, int count, int& i, TShownMoves& shown)
{
    TThreadAnalysisData& data = *node.analysisData;
    TControlReader reader{data.m_shThreadNumber, node.halfMovesLeft, &data.m_ucStopState, kPausePollFfm};
    reader.waitWhileHeld = true;
    switch (node.problem->m_ctl.CheckMoveLoop(reader, list, count, i)) {
    case TControlCheck::Go: return ControlAnswer::GoOn;
    case TControlCheck::Reordered: shown.Show(list, count); return ControlAnswer::GoOn;
    case TControlCheck::RequestOneAbove: return ControlAnswer::Mate;
    case TControlCheck::Stopped:
    case TControlCheck::RequestFurtherAbove:
    case TControlCheck::StoppedWhileWithdrawing: return ControlAnswer::NoMate;
    }
    return ControlAnswer::NoMate;
}

// After a recursive call: a request served below the node is withdrawn.
void ResetServedRequest(TChessboard& node)
{
    if (node.problem == nullptr)
        return;
    TSearchControl& control = node.problem->m_ctl;
    if (control.State() != CS_REQUEST || control.RequestLevel() >= node.halfMovesLeft)
        return;
    const int16_t target = control.Thread();
    if (target == kAllThreads || target == node.analysisData->m_shThreadNumber || IsThreadInLevelSubtree(node, target))
        control.TryRestoreSavedPair();  // refused only while a stop is in force, which stays
}

// The repetition test needs the problem's ceiling.
bool Repeats(const TChessboard& b) { return b.problem != nullptr && RepeatsEarlierPosition(b); }

// The mate store with cap p (2n - 1 half-moves); answers true. The length is min(h, p) plus the
// quicker-mate allowance, in 32 bits and saturated, so a large cap never wraps to a short mate.
bool StoreMate(TChessboard& node, int p)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const int32_t a = data.m_bQuickerMateCap ? 2 * int32_t{data.m_ashQuickerMateBounds[1]} : 0;
    const int32_t length = std::clamp<int32_t>(std::min<int32_t>(node.halfMovesLeft, p) + a, 0, 0xFFFF);
    if (node.problem != nullptr)
        StoreInOwnTable(node, static_cast<uint16_t>(length), true);
    return true;
}

// Second chance for a reply G that escaped the recursion after White's capture.
bool SecondChance(const TChessboard& node, const TChessboard& child, TChessboard& g, const TMove& move)
{
    if (g.halfMovesLeft <= 1)
        return false;
    const bool tookLastQueen = node.squares[move.to] == BLACK_QUEEN && child.blackQueenCount == 0;
    if (!tookLastQueen && !LastMoveCapturedBlackOfficer(child))
        return false;
    const int kingsNear = KingDistance(g.whiteKingFile, g.whiteKingRank, g.blackKingFile, g.blackKingRank) <= 3;
    const int blackOfficers = BlackOfficers(g);
    if (g.whiteRookCount + g.whiteQueenCount == 0 || WhiteOfficers(g) + kingsNear < 3 ||
        !(blackOfficers == 0 || (blackOfficers == 1 && !BlackOfficerCanMove(g))))
        return false;
    g.heuristics &= ~SH_FINDFORCEDMATE;
    if (g.whiteRookCount + g.whiteQueenCount > 1 && node.halfMovesLeft > 13)
        g.heuristics |= SH_SKIPWORSTWHITEMOVES;
    g.heuristicsKey = ComputeHeuristicsKey(g);
    int8_t r = AnalyzeWhiteToMove(g, true);
    if (r <= kNodeNoMate && (g.heuristics & kBandHeuristics)) {
        g.heuristics = (g.heuristics & ~kBandHeuristics) | SH_DONTLETPROMOTEDFIGUREMOVE | SH_SAVEQUEENROOK;
        int added = -1;
        if (blackOfficers > 0) {
            Square s = 0;
            while (s < 64 &&
                !(IsBlackPiece(g.squares[s]) && (g.squares[s] & KIND_MASK) != KIND_KING &&
                    (g.squares[s] & KIND_MASK) != KIND_PAWN))
                ++s;
            if (s < 64)
                added = AddBlockedFigureSquare(g, s);
        }
        g.heuristicsKey = ComputeHeuristicsKey(g);
        r = AnalyzeWhiteToMove(g, true);
        if (added >= 0)
            RemoveBlockedFigure(g, static_cast<uint8_t>(added));
    }
    return r >= kNodeMate;
}

// The node searched without heuristics for the scope's length; its set and key come back on
// every way out.
class TWithoutHeuristics : public THeuristicsScope {
public:
    explicit TWithoutHeuristics(TChessboard& node) : THeuristicsScope(node)
    {
        node.heuristics = 0;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
};

// The bounded FindForcedMate search of type 3 on G; the thread's type comes back on every way out.
bool TryBoundedSearch(TChessboard& g, uint16_t budget)
{
    struct TTypeGuard {
        TThreadAnalysisData& data;
        const uint8_t type;
        ~TTypeGuard() { data.FfmType = type; }
    } guard{*g.analysisData, g.analysisData->FfmType};
    guard.data.FfmType = kRetryFfmType;
    g.heuristicsKey = ComputeHeuristicsKey(g);
    return FfmSearchForMoveLimit(g, budget) != 0;
}

}  // namespace

template <MateWithinMoves Kind>
bool FindMateWithinMoves(TChessboard& node, uint16_t n)
{
    constexpr bool ChecksOnly = Kind == MateWithinMoves::ChecksOnly;
    // The FindForcedMate node publishes no replies and no move indices, and its candidate list
    // only when a steering request reorders it.
    constexpr bool Shows = Kind != MateWithinMoves::FfmBounded;
    TThreadAnalysisData& data = *node.analysisData;
    const int h = node.halfMovesLeft;
    const int d = 2 * n - 1;
    if (n == 0 || h == 0)
        return false;

    // 1. Handed-over moves.
    TMove candidates[kMaxMoves];
    int count = -1;
    if (Kind != MateWithinMoves::FfmBounded && data.m_ucHandOverMode != 0) {
        data.m_ucHandOverMode = 0;
        count = data.m_pHandedMoves != nullptr ? std::min<int>(data.m_ucHandedMoveCount, kMaxMoves) : 0;
        std::copy(data.m_pHandedMoves, data.m_pHandedMoves + count, candidates);
    }

    // 2. Short searches.
    if (h <= 3 || d <= 3) {
        if (std::min(h, d) != 3)
            return IsMateInOne(node);
        return IsMateInOne(node) || ProbeTemporaryRegister(h == 3 ? node : CutNodeDepth(node, 3));
    }

    // 3. Register lookup.
    if (MayUseOwnTable(node)) {
        const int8_t r = node.problem->m_regTemporary.Lookup(static_cast<uint16_t>(std::min(h, d)), node.squares,
            node.heuristics, node.heuristicsKey);
        const bool decided =
            r > TAggregatedTemporaryChessboardRegister::kUnknown && ((node.heuristics & SH_FINDFORCEDMATE) || r >= 0);
        if (decided)
            return r > 0;
    }

    // 4. Start-position tests.
    const TChessboard* grandparent = node.parent != nullptr ? node.parent->parent : nullptr;
    const bool a5 = h >= 13 && IsStartPositionLessCapturedBlackPawn(node);
    const bool a4 = !a5 && h >= 13 && node.taskHalfMoves - h >= 6 && grandparent != nullptr &&
        IsStartPositionLessCapturedBlackPawn(*grandparent);

    // 6. A quicker mate without heuristics.
    bool repeated = false;
    if constexpr (Kind == MateWithinMoves::Plain) {
        const int probe = std::min({11, d - 2, h});
        bool mate;
        {
            TWithoutHeuristics plain(node);
            mate = IsMateWithinPlies(node, static_cast<uint16_t>(probe));
        }
        if (mate)
            return StoreMate(node, probe);
    } else if constexpr (ChecksOnly) {
        repeated = IsRepeatedInLine(node, 8);
    }

    // 7. White's candidates.
    if (count < 0) {
        if constexpr (ChecksOnly)
            count = a5 ? FfmGeneratorDispatch(node, 2, candidates, repeated)
                : a4   ? FfmGeneratorDispatch(node, 1, candidates, repeated)
                       : GenerateFfmCandidates0(node, candidates, repeated);
        else
            count = a5 ? FfmGeneratorDispatch(node, 5, candidates, false)
                : a4   ? FfmGeneratorDispatch(node, 4, candidates, false)
                       : GenerateFfmCandidates3(node, candidates);
    }
    TShownMoves shown(data, static_cast<uint16_t>(h));
    if constexpr (Shows)
        shown.Show(candidates, count);
    if (count == 0)
        return false;

    // 8. The move loop.
    for (int i = 0; i < count; ++i) {
        // 8.1.
        if (node.problem != nullptr) {
            const ControlAnswer answer = ServeControlRequests(node, candidates, count, i, shown);
            if (answer != ControlAnswer::GoOn)
                return answer == ControlAnswer::Mate;
        }
        // 8.2.
        TChessboard& child = NextNodeSlot(node);
        TMove move = candidates[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (ChecksOnly && !IsCheckCode(child.blackKingCheck))
            continue;
        if constexpr (Shows)
            shown.Index(i);
        // 8.3.
        if (Repeats(child))
            continue;
        // 8.4.
        if (IsCheckCode(child.blackKingCheck) && !BlackHasLegalMove(child))
            return StoreMate(node, d);
        TMove replies[kMaxSideMoves];
        int replyCount =
            ChecksOnly ? GenerateBlackCheckEvasions(child, replies) : GenerateAllBlackMoves(child, replies);
        // The builder takes a list of at most kMaxMoves replies; a longer one (a position with
        // more black men than a game has) is searched as generated.
        if (replyCount >= 2 && replyCount <= kMaxMoves && h >= 4) {
            replyCount = BuildBlackReplyList(child, replyCount, replies);
            if (IsReplyListVerdict(replyCount))
                continue;
        }
        TShownMoves shownReplies(data, child.halfMovesLeft);
        if constexpr (Shows)
            shownReplies.Show(replies, replyCount);
        // 8.5.
        uint16_t budget = static_cast<uint16_t>(n - 1);
        if (Kind != MateWithinMoves::Plain && child.squares[move.to] == WHITE_QUEEN && CountInnerBlackOfficers(node) < 3)
            budget = std::min<uint16_t>(budget, kQueenMoveBudget);
        bool made = false, rejected = false;
        for (int k = 0; k < replyCount && !rejected; ++k) {
            TChessboard& g = NextNodeSlot(child);
            const uint8_t r = MakeBlackMove(g, replies[k], false);
            if (r == kMoveRefused)
                continue;
            made = true;
            if constexpr (Shows)
                shownReplies.Index(k);
            if (r == kMoveRefuted || Repeats(g)) {
                rejected = true;
                break;
            }
            bool mated = FindMateWithinMoves<Kind>(g, budget);
            ResetServedRequest(node);
            if (!mated && ChecksOnly && repeated)
                mated = TryBoundedSearch(g, budget);
            // The second chance settles this reply only; the others are still examined.
            if (!mated)
                mated = SecondChance(node, child, g, move);
            rejected = !mated;
        }
        // 8.6. Stalemate rejects.
        if (rejected || (!made && !IsCheckCode(child.blackKingCheck)))
            continue;
        return StoreMate(node, d);
    }
    return false;
}

template bool FindMateWithinMoves<MateWithinMoves::Plain>(TChessboard&, uint16_t);
template bool FindMateWithinMoves<MateWithinMoves::ChecksOnly>(TChessboard&, uint16_t);
template bool FindMateWithinMoves<MateWithinMoves::FfmBounded>(TChessboard&, uint16_t);
