/*
 * Carries out the shared steps of a FindForcedMate candidate loop that need no template. For each
 * candidate the loop first serves control requests, then lists Black's replies, withdraws a served
 * request after each reply search and may give a failed reply a second analysis; a proven mate is
 * registered last. The steps work on the caller's node slots and change them in place.
 */
#include "ffm/ffm_move_steps.h"

#include "board/blocked_figure_list.h"
#include "board/heuristics_key.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/analysis_nodes.h"
#include "search/probes/mate_in_n_services.h"
#include "search/search_control.h"
#include "threads/thread_numbers.h"

namespace {

constexpr uint32_t kBandHeuristics =
    SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO | SH_DONTLETKINGOUTOFBAND;

}  // namespace

std::atomic<TLoopMateHook> g_pfnLoopMateStored{nullptr};

// The index goes to CheckMoveLoop by reference, so after a reordering the caller must read its
// candidate from the list again at the new i.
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

void ResetServedRequest(TChessboard& node)
{
    if (node.problem == nullptr)
        return;
    TSearchControl& control = node.problem->m_ctl;
    // Half-moves left shrink with depth, so a smaller request level lies deeper. At a node with 9
    // left, a request for level 7 is withdrawn, while one for level 9 or 11 stays for this node or
    // those above it.
    if (control.State() != CS_REQUEST || control.RequestLevel() >= node.halfMovesLeft)
        return;
    const int16_t target = control.Thread();
    if (target == kAllThreads || target == node.analysisData->m_shThreadNumber || IsThreadInLevelSubtree(node, target))
        control.TryRestoreSavedPair();  // refused only while a stop is in force, which stays
}

bool RepeatsInLoop(const TChessboard& position)
{
    return position.problem != nullptr && RepeatsEarlierPosition(position);
}

int ListBlackReplies(TChessboard& child, TMove (&replies)[kMaxSideMoves], int h, TReplyListBuilder build)
{
    const int count = GenerateAllBlackMoves(child, replies);
    if (count > kMaxMoves)
        throw ChessException("move list overflow");
    // A single reply leaves nothing to reduce, and with fewer than four half-moves left the full
    // list is searched. A negative result can therefore come from the builder only.
    if (count >= 2 && h >= 4)
        return build(child, count, replies);
    return count;
}

bool RegisterLoopMate(TChessboard& node, int cap)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const int32_t a = data.m_bQuickerMateCap ? 2 * int32_t{data.m_ashQuickerMateBounds[1]} : 0;
    // With 9 half-moves left, a cap of 7 and a quicker-mate bound of 1, the length is 7 + 2 = 9.
    // The sum is formed in 32 bits and clamped before it is narrowed, so it cannot wrap.
    const int32_t length = std::clamp<int32_t>(std::min<int32_t>(node.halfMovesLeft, cap) + a, 0, 0xFFFF);
    if (node.problem != nullptr && StoreInOwnTable(node, static_cast<uint16_t>(length), true))
        if (const TLoopMateHook hook = g_pfnLoopMateStored.load(std::memory_order_acquire))
            hook(node, static_cast<uint16_t>(length));
    return true;
}

// Cheap material tests come first and the full analyses last. The heuristics and key of g stay
// changed on return, so the caller must not rely on their earlier values.
bool TryOfficerCaptureFallback(const TChessboard& node, const TChessboard& child, TChessboard& g, const TMove& move,
    bool logged)
{
    const auto analyze = logged ? &AnalyzeWhiteToMoveLogged : &AnalyzeWhiteToMove;
    if (g.halfMovesLeft <= 1)
        return false;
    const bool tookLastQueen = node.squares[move.to] == BLACK_QUEEN && child.blackQueenCount == 0;
    if (!tookLastQueen && !LastMoveCapturedBlackOfficer(child))
        return false;
    const int kingsNear = KingDistance(g.whiteKingFile, g.whiteKingRank, g.blackKingFile, g.blackKingRank) <= 3;
    const int blackOfficers = BlackOfficers(g);
    // White needs a rook or queen, and three points from officers plus one for kings within three
    // squares: two officers suffice with the kings near, not with them apart. Black may have one
    // officer at most, and only an immobile one.
    if (g.whiteRookCount + g.whiteQueenCount == 0 || WhiteOfficers(g) + kingsNear < 3 ||
        !(blackOfficers == 0 || (blackOfficers == 1 && !BlackOfficerCanMove(g))))
        return false;
    g.heuristics &= ~SH_FINDFORCEDMATE;
    if (g.whiteRookCount + g.whiteQueenCount > 1 && node.halfMovesLeft > 13)
        g.heuristics |= SH_SKIPWORSTWHITEMOVES;
    // The key is derived from g, so it is computed anew after the flags change and before the
    // analysis uses them.
    g.heuristicsKey = ComputeHeuristicsKey(g);
    int8_t r = analyze(g, true);
    // Without a band rule set there is nothing to relax, so the first failure is final.
    if (r <= kNodeNoMate && (g.heuristics & kBandHeuristics)) {
        g.heuristics = (g.heuristics & ~kBandHeuristics) | SH_DONTLETPROMOTEDFIGUREMOVE | SH_SAVEQUEENROOK;
        int added = -1;
        // The test above left one black officer at most, so the first one found from a1 upward is
        // the one to block.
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
        r = analyze(g, true);
        // Only an entry added here is removed, by the index it was given.
        if (added >= 0)
            RemoveBlockedFigure(g, static_cast<uint8_t>(added));
    }
    return r >= kNodeMate;
}
