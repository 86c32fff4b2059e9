#include "heuristics/replies/reply_probes.h"

#include <cassert>
#include <cstdlib>

#include "board/blocked_figure_list.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/king_escape_tests.h"
#include "heuristics/replies/reply_pawn_tests.h"
#include "search/probes/short_mate_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

// How far up a reduced-mode node looks for a recent material change.
constexpr int kMaterialWalk = 9;

constexpr uint32_t kDeepProbeMisjudged =
    SH_SWEEPINGWHITEROOK | SH_ONECOLORPLAYPOSSIBLE | SH_ZUGZWANGTRIANGLES | SH_USEBLOCKBLACKPAWNSLEVEL | SH_SEASNAKE;

bool IsOfficerKind(uint8_t code) { return (code & KIND_MASK) >= KIND_BISHOP; }

// Some node of at most kMaterialWalk with a parent, from the node up, was reached by a promotion
// or by the capture of an officer.
bool HasRecentMaterialChange(const TChessboard& node)
{
    const TChessboard* p = &node;
    for (int i = 0; i < kMaterialWalk && p->parent; ++i, p = p->parent)
        if (p->lastMove.Promotion() != 0 || IsOfficerKind(p->parent->squares[p->lastMove.to]))
            return true;
    return false;
}

bool FfmRunsVerified(const TThreadAnalysisData& data)
{
    return data.FfmWithOtherHeuristics == 1 || data.m_bFfmPreliminaryPass != 0 || data.m_bFfmCustom != 0;
}

enum class TMoveTrigger : uint8_t { Fires, GoesOn };

// The capture test of one Black move: `x` is the node the move led to, its captured piece is read
// from x's parent (none when x has no parent).
TMoveTrigger TestMoveForTrigger(TChessboard& x, bool s3)
{
    const TChessboard* before = x.parent;
    const Square to = x.lastMove.to;
    const uint8_t captured = before ? before->squares[to] : 0;
    if (!s3)
        return before && IsOfficerKind(captured) ? TMoveTrigger::Fires : TMoveTrigger::GoesOn;
    if (!before || captured == 0)
        return TMoveTrigger::GoesOn;
    if ((captured & 0x0F) != KIND_PAWN)
        return TMoveTrigger::Fires;
    const int f = FileOf(to), r = RankOf(to);
    if (x.IsWhiteToMove()) {
        if (std::abs(x.blackKingFile - f) <= 2 && std::abs(x.blackKingRank - (r + 1)) <= 1 &&
            BlackKingHasFlight(x, x.blackKingFile, x.blackKingRank))
            return TMoveTrigger::Fires;
    } else if (std::abs(x.whiteKingFile - f) <= 2 && std::abs(x.whiteKingRank - (r - 1)) <= 1 &&
        WhiteKingHasFlight(x)) {
        return TMoveTrigger::Fires;
    }
    return TMoveTrigger::GoesOn;
}

}  // namespace

bool PassesKeptReplyProbeGuard(const TChessboard& node, bool reduced, int whiteOfficers, int blackOfficers)
{
    const TThreadAnalysisData& data = *node.analysisData;
    // First solving pass, some heuristic in force.
    if (node.relaxationStage > 1 || node.heuristics == 0)
        return false;
    // Deep enough in reduced mode, and late in the task only after a recent material change.
    if (reduced) {
        if (node.halfMovesLeft <= 11)
            return false;
        const int played = node.taskHalfMoves - node.halfMovesLeft;
        if (played > 9 && (whiteOfficers + blackOfficers > 1 || !node.parent || !HasRecentMaterialChange(node)))
            return false;
    }
    // Long enough, no nested probe.
    if (node.taskHalfMoves <= 11 || node.halfMovesLeft <= 9)
        return false;
    if (data.m_ucQuickerMateNesting != 0 || data.m_bShortMateProbe != 0)
        return false;
    if (node.heuristics & SH_ONECOLORPLAYPOSSIBLE) {
        const uint8_t mode = node.colourMode & CM_ONECOLOUR_MASK;
        if (mode != 0 && mode != CM_SEPARATEDBLACKBISHOP)
            return false;
    }
    return true;
}

bool PassesDeepProbeGuard(const TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    if (node.halfMovesLeft <= 13 || data.m_ucOrderingNesting != 0 || (node.heuristics & kDeepProbeMisjudged))
        return false;
    return !(node.heuristics & SH_FINDFORCEDMATE) || FfmRunsVerified(data);
}

bool HasRecentMaterialTrigger(TChessboard& node)
{
    if (!PassesDeepProbeGuard(node))
        return false;
    // Early in the task, White without heavy pieces.
    const int played = node.taskHalfMoves - node.halfMovesLeft;
    if (played <= 8 && node.whiteQueenCount == 0 && node.whiteRookCount == 0) {
        const int blackHeavy = node.blackQueenCount + node.blackRookCount;
        const int minors =
            node.blackKnightCount + node.blackBishopCount + node.whiteBishopCount + node.whiteKnightCount;
        if (blackHeavy == 0 || (blackHeavy == 1 && minors < 7))
            return true;
    }
    const bool s3 = node.whiteQueenCount == 0 && node.whiteRookCount == 0 &&
        node.whiteBishopCount + node.whiteKnightCount <= 2 && (node.heuristics & SH_ASSERTBLACKKINGSURROUNDED);
    // Black's previous move.
    TChessboard* parent = node.parent;
    if (!parent)
        return false;
    if (TestMoveForTrigger(*parent, s3) == TMoveTrigger::Fires)
        return true;
    // One level further up.
    TChessboard* grandparent = parent->parent;
    if (!grandparent)
        return false;
    if (parent->lastMove.Promotion() != 0)
        return true;
    TChessboard* greatGrandparent = grandparent->parent;
    if (!greatGrandparent)
        return false;
    if (TestMoveForTrigger(*greatGrandparent, s3) == TMoveTrigger::Fires && IsCheckCode(grandparent->blackKingCheck))
        return true;
    // A black pawn that just advanced deep.
    const Square t = parent->lastMove.to;
    if (IsBlackPawnCode(parent->squares[t]) && IsBlackPawnCode(node.squares[t]) && RankOf(t) <= 2)
        return TestBlackPawnPromotion(node, FileOf(t), RankOf(t)) != kPawnStopped ||
            TestBlackPawnPromotion(*parent, FileOf(t), RankOf(t)) != kPawnStopped;
    return false;
}

int DeepProbeMaxDepth(const TChessboard& node)
{
    return node.halfMovesLeft >= 21 && !(node.heuristics & SH_FINDFORCEDMATE) ? 8 : 6;
}

bool IsReplyWorthDeepProbe(TChessboard& node, TChessboard& child, const TMove& reply)
{
    if (IsOfficerKind(node.squares[reply.to]) || reply.Promotion() != 0 || IsLastMoveToBlockedFigureSquare(child))
        return true;
    const PieceCode mover = node.squares[reply.from];
    if (IsBlackPawnCode(mover) && TestBlackPawnPromotion(child, FileOf(reply.to), RankOf(reply.to)) != kPawnStopped)
        return true;
    return (node.heuristics & SH_ASSERTBLACKKINGSURROUNDED) && mover == BLACK_KING &&
        CanBlackKingEscapeInSteps(child, 2, child.blackKingFile, child.blackKingRank);
}

TKeptReplyProbe ProbeKeptReplies(TChessboard& node, const TMove* list, int count, bool reduced, int whiteOfficers,
    int blackOfficers)
{
    TThreadAnalysisData& data = *node.analysisData;
    if (count <= 0 || !PassesKeptReplyProbeGuard(node, reduced, whiteOfficers, blackOfficers))
        return {};
    const int last = count - 1;
    // Each kept reply is made again on the child slot; the probes use the slots below it.
    const auto makeReply = [&](int i) -> TChessboard* {
        assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
        TChessboard& child = NextNodeSlot(node);
        TMove made = list[i];
        return MakeBlackMove(child, made, false) == kMoveMade ? &child : nullptr;
    };
    // Stage A: one probe per reply after the first.
    data.m_usShortMateProbeDepth = 0;
    for (int i = 1; i <= last; ++i)
        if (TChessboard* child = makeReply(i))
            if (const uint8_t k = TryShortMateProbe(*child); k != 0)
                return {k, i};
    // Stage B: the deeper probe, above the depth stage A reached.
    const bool trigger = HasRecentMaterialTrigger(node);
    if (!trigger && !PassesDeepProbeGuard(node))
        return {};
    const int maxDepth = DeepProbeMaxDepth(node);
    const int start = data.m_usShortMateProbeDepth + 2;
    if (start > maxDepth)
        return {};
    for (int i = start == maxDepth ? 1 : 0; i <= last; ++i) {
        TChessboard* child = makeReply(i);
        if (!child || !(trigger || IsReplyWorthDeepProbe(node, *child, list[i])))
            continue;
        if (GlobalRegisterManager().FindLoaded(*child))
            continue;  // the register answers this position
        const uint8_t k = ProbeShortMate(*child, static_cast<uint16_t>(start), static_cast<uint16_t>(maxDepth), 1);
        if (k != 0)
            return {k, i};
    }
    return {};
}
