/*
 * Decides whether each legal Black reply at a node still runs into mate in time, and, in the
 * measured form, what each mated reply cost. Run fetches replies in batches, lets the list builder
 * thin them, makes each one in the next node slot and hands it to SettleReply, which tries the
 * temporary register, then the global register or quicker-mate deepening, then a full White node.
 * The first reply that is not mated ends the loop. Once replies are being fetched, exits go
 * through Finish, so a measurement scope has to be closed or dropped before that call, not left to
 * its destructor.
 */
#include "search/black_reply_loop.h"

#include <algorithm>

#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/tracked_figures_boxed_in.h"
#include "heuristics/replies/black_reply_lists.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/king_band_pass.h"
#include "search/level2_nodes.h"
#include "search/one_colour_switch.h"
#include "search/search_control.h"
#include "search/subproblem_costs.h"
#include "threads/shown_moves_scope.h"
#include "threads/thread_analysis_data.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// Replies of one piece: a queen has at most 27 moves.
constexpr int kPieceMovesRoom = 32;

// Without a problem the counter reads 0 at both ends of a measurement, so the recorded cost is 0.
uint64_t CostCounter(const TChessProblem* problem)
{
    return problem ? problem->m_ullNodeCount.load(std::memory_order_relaxed) : 0;
}

bool IsPromotion(const TMove& move) { return move.Promotion() != 0; }
// Ignores the promotion piece, so the different promotions of one pawn step compare equal.
bool SameSquares(const TMove& a, const TMove& b) { return a.from == b.from && a.to == b.to; }

enum class TControl : uint8_t {
    Go,
    Abandon,  // answer kNodeNoMate, statistics as they are
    Stop,     // answer kNodeNoMate, statistics emptied
};

// The loop of level 1 measures each reply and names the refutation; the loop of level 2 does
// neither.
template <bool Measured, bool Logged = false>
class TReplyLoop {
public:
    // The node must have analysis data, which is dereferenced here, while its problem may be null.
    // The half-moves left are copied once because they index the per-ply arrays for the whole run.
    explicit TReplyLoop(TChessboard& node)
        : m_rNode(node), m_rData(*node.analysisData), m_pProblem(node.problem), m_lstStats(node.problem),
          m_usHalfMoves(node.halfMovesLeft)
    {}

    int8_t Run();

private:
    // Publishing with an empty list does nothing, so after a refutation the move stored by Refuted
    // survives this call.
    int8_t Finish(int8_t result)
    {
        if constexpr (Measured)
            PublishReplyStatistics(m_lstStats);
        return result;
    }
    // Clearing the entries matters as much as storing the move: Finish would otherwise publish the
    // costliest mated reply over the refuting one.
    void Refuted(const TMove& reply)
    {
        if (Measured && m_pProblem)
            m_pProblem->RefutationMove()->store(reply, std::memory_order_relaxed);
        m_lstStats.entries.clear();
    }
    // Returns the number of replies kept at the front of m_aList, or a verdict code that
    // IsReplyListVerdict recognises. The measured variant is checked first, so a loop both
    // measured and logged would use the measured builder.
    int BuildReplyList()
    {
        if constexpr (Measured)
            return BuildBlackReplyListVerifiedStoreRefutation(m_rNode, m_nCount, m_aList);
        else if constexpr (Logged)
            return BuildBlackReplyListBasicVerifiedLogged(m_rNode, m_nCount, m_aList);
        else
            return BuildBlackReplyListBasicVerified(m_rNode, m_nCount, m_aList);
    }
    // A mate the register knows for the made reply: true when it settles the reply.
    bool SettlesRegisterMate(TChessboard& child, MoveStatsScope& scope, bool special);
    // Has to run again whenever the list's length or order changes, or the stored count and the
    // list no longer agree. The pointer refers to the array inside this object, not to a copy.
    void PublishList()
    {
        m_rData.m_aucPlyMoveCount[m_usHalfMoves].store(static_cast<uint8_t>(m_nCount), std::memory_order_relaxed);
        m_rData.m_apPlyMoves[m_usHalfMoves].store(m_aList, std::memory_order_relaxed);
    }
    // A full list is left as it is and the move is not stored; the caller must treat false as an
    // incomplete list.
    bool Append(const TMove& move)
    {
        if (m_nCount >= kMaxMoves)
            return false;
        m_aList[m_nCount++] = move;
        return true;
    }
    bool AppendPieceMoves(Square s)
    {
        TMove moves[kPieceMovesRoom];
        const uint8_t n = GenerateBlackPieceMoves(m_rNode, s, moves);
        for (uint8_t k = 0; k < n; ++k)
            if (!Append(moves[k]))
                return false;
        return true;
    }
    // The next batch of replies; false when no batch is left.
    bool NextBatch(bool& overflow);
    // Takes the index by reference because a reordering can move the loop back to an earlier
    // reply.
    TControl CheckControl(int& i);
    // A repetition verdict v from below: passed on when it reaches above the node.
    int8_t RepetitionVerdict(int8_t v, int8_t otherwise)
    {
        // The ply value is compared with this node's half-moves left. With 5 left, a value of 7
        // points above the node, so it is copied to slot 6 for the parent and v is passed on; a
        // value of 5 stays at this node and the answer is `otherwise`.
        if (m_rData.m_ausPlyValue[m_usHalfMoves] > m_usHalfMoves) {
            m_rData.m_ausPlyValue[m_usHalfMoves + 1] = m_rData.m_ausPlyValue[m_usHalfMoves];
            return v;
        }
        return otherwise;
    }
    // Settles one made reply: kMated, kKnownMated or the loop's result. A mate the temporary
    // register knew ran no White node here, so the promoted-capture byte is not this reply's and
    // its promotions are not passed over.
    static constexpr int kMated = 100;
    // Both marks lie outside the verdicts that end the loop, which are below kNodeMate on the
    // analysis path, so one int can carry either kind.
    static constexpr int kKnownMated = 101;
    int SettleReply(TChessboard& child, MoveStatsScope& scope, const TMove& reply);
    int8_t AnalyseChild(TChessboard& child);

    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
    TChessProblem* m_pProblem;
    ReplyStatisticsList m_lstStats;
    const uint16_t m_usHalfMoves;
    // Changed in place by the builder, by control requests and by the promotion skip, always
    // within the first m_nCount entries.
    TMove m_aList[kMaxMoves];
    int m_nCount = 0;
    bool m_bBlackInCheck = false;
    bool m_bOnePass = false;  // one-colour mode: a pass ends every list or batch
    bool m_byPiece = false;   // batches of one piece (fewer than 4 half-moves left)
    bool m_bFirstBatch = true;
    // Where the next one-piece batch starts looking: 0 to 63 is a square, 64 means the board is
    // used up and 65 that the closing empty batch has been handed out.
    Square m_ucNextSquare = 0;
};

template <bool Measured, bool Logged>
bool TReplyLoop<Measured, Logged>::NextBatch(bool& overflow)
{
    m_nCount = 0;
    // Check evasions come as one batch even with few half-moves left, since they are not generated
    // piece by piece.
    if (!m_byPiece || m_bBlackInCheck) {
        if (!m_bFirstBatch)
            return false;
        m_bFirstBatch = false;
        if (m_bBlackInCheck) {
            TMove evasions[kMaxMoves];
            const uint8_t n = GenerateBlackCheckEvasions(m_rNode, evasions);
            for (uint8_t k = 0; k < n; ++k)
                overflow |= !Append(evasions[k]);
        } else {
            // The scan ends at the first piece whose moves no longer fit; Run then answers
            // undecided instead of judging a partial list.
            for (Square s = 0; s < 64 && !overflow; ++s)
                if (IsBlackPiece(m_rNode.squares[s]))
                    overflow |= !AppendPieceMoves(s);
        }
    } else {
        // After a piece on square 63 the cursor is 64, which still yields one empty batch. In
        // one-colour play that batch carries the pass, so the pass is tried even when no black
        // piece has a move.
        if (m_ucNextSquare > 64)
            return false;
        m_bFirstBatch = false;
        // Pieces without moves are skipped: the scan goes on until one yields a move. The cursor
        // is advanced before generating, so the next batch starts behind this piece.
        for (Square s = m_ucNextSquare; s < 64 && m_nCount == 0; ++s) {
            m_ucNextSquare = static_cast<Square>(s + 1);
            if (IsBlackPiece(m_rNode.squares[s]))
                AppendPieceMoves(s);
        }
        if (m_nCount == 0)
            m_ucNextSquare = 65;  // the empty batch is the last
    }
    return true;
}

// The control service, before the reply at index i (it may step i back to a reordered reply) and after the
// last one (i = m_nCount, nothing reordered): the generic loops' rules; after a request
// has been carried out the loop goes on with its reply at once.
template <bool Measured, bool Logged>
TControl TReplyLoop<Measured, Logged>::CheckControl(int& i)
{
    // Without a problem there is no control service to ask, and the loop runs to its end.
    if (!m_pProblem)
        return TControl::Go;
    TControlReader reader{m_rData.m_shThreadNumber, m_usHalfMoves, &m_rData.m_ucStopState, kPausePollGeneric};
    reader.recheckAfterRequest = false;
    switch (m_pProblem->m_ctl.CheckMoveLoop(reader, m_aList, m_nCount, i)) {
    case TControlCheck::Go: return TControl::Go;
    // The reordered list is published again before the loop takes its next reply from it.
    case TControlCheck::Reordered: PublishList(); return TControl::Go;
    case TControlCheck::Stopped: return TControl::Stop;
    case TControlCheck::RequestOneAbove:
    case TControlCheck::RequestFurtherAbove:
    case TControlCheck::StoppedWhileWithdrawing: return TControl::Abandon;
    }
    return TControl::Abandon;
}

template <bool Measured, bool Logged>
int8_t TReplyLoop<Measured, Logged>::AnalyseChild(TChessboard& child)
{
    // The double analysis is limited to long searches near the top: with a task of 21 half-moves
    // and 17 left here the distance is 4 and it may apply, while with a task of 25 the distance is
    // 8 and it does not.
    const bool twice = m_usHalfMoves >= 17 && m_rNode.taskHalfMoves - m_usHalfMoves < 7 &&
        m_rData.m_bFigureUnblockEff && AreBlockedFiguresStillBoxedIn(child);
    constexpr auto analyze = Logged ? &AnalyzeWhiteToMoveLevel2Logged : &AnalyzeWhiteToMoveLevel2;
    if (!twice)
        return analyze(child, false);
    const uint32_t set = child.heuristics;
    const int32_t key = child.heuristicsKey;
    // The key is derived from the heuristic set and both enter the register lookups, so they have
    // to change together and be restored together.
    child.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    child.heuristicsKey = ComputeHeuristicsKey(child);
    int8_t w = analyze(child, false);
    child.heuristics = set;
    child.heuristicsKey = key;
    // Only a mate from the first analysis stands. Zero and all negative answers lead to a second
    // one with the child's own set, so a verdict without mate never rests on the added flag.
    if (w <= kNodeNoMate)
        w = analyze(child, false);
    return w;
}

template <bool Measured, bool Logged>
bool TReplyLoop<Measured, Logged>::SettlesRegisterMate(TChessboard& child, MoveStatsScope& scope, bool special)
{
    // Outside the defence analysis the register's mate is enough. The caller has already checked
    // that there is a problem.
    if (!m_pProblem->m_bDefenceAnalysis)
        return true;
    // Set when the register's mate is not enough; SettleReply then carries on with the deepening
    // and, if needed, the full White node.
    bool recheck = false;
    if constexpr (Measured) {
        TRegister& reg = m_pProblem->m_regTemporary;
        const int8_t s = reg.Lookup(child.halfMovesLeft, child.squares, child.heuristics, child.heuristicsKey);
        int length = s;
        if (s > 0) {
            const int16_t shorter = child.halfMovesLeft >= 2
                ? reg.LookupShortestMate(static_cast<uint16_t>(child.halfMovesLeft - 2), child.squares,
                      child.heuristics, child.heuristicsKey)
                : 0;
            // A mate already known with fewer half-moves gives the true length, otherwise the
            // child's half-moves left are taken. With 15 left and a shorter mate of 9 the length
            // is 9, within either limit, and the reply counts as cheap; with none found it is 15,
            // above both, and the deepening is tried.
            length = shorter > 0 ? shorter : child.halfMovesLeft;
        }
        const int limit = (m_rNode.stateFlags & SF_MANYPIECES) ? 13 : 11;
        if (length <= limit)
            scope.MarkSettledCheaply();
        else if (!special && DeepenForQuickerMate(child))
            recheck = true;
    }
    // A position met again in the defence analysis counts only with its known cost.
    if (!recheck && m_rData.m_ucQuickerMateNesting == 0 &&
        !LookupSubproblemCostCounted(*m_pProblem, child.halfMovesLeft, child, child.heuristics, child.heuristicsKey))
        recheck = true;
    return !recheck;
}

template <bool Measured, bool Logged>
int TReplyLoop<Measured, Logged>::SettleReply(TChessboard& child, MoveStatsScope& scope, const TMove& reply)
{
    const bool special = (child.heuristics & SH_ZUGZWANGTRIANGLES) || (child.colourMode & CM_ONECOLOUR_MASK);
    // With 2 half-moves left the registers and the deepening are bypassed and the White node is
    // run directly.
    bool analyse = m_usHalfMoves == 2;
    // The temporary register.
    if (!analyse && m_pProblem && MayUseOwnTable(child)) {
        TRegister& reg = m_pProblem->m_regTemporary;
        const int8_t r = reg.Lookup(child.halfMovesLeft, child.squares, child.heuristics, child.heuristicsKey);
        if (r == TRegister::kNoMate || r == TRegister::kDoubtful) {
            if constexpr (Logged) {
                m_rData.m_uiResponsibleHeuristic = r == TRegister::kDoubtful ? ~0u : 0u;
                LogResult(child, r);
            }
            // Clear first, then drop: the reply that refutes must not leave an entry behind, and
            // the caller publishes before the scope is destroyed.
            Refuted(reply);
            scope.Drop();
            return r;
        }
        if (r == TRegister::kMate && SettlesRegisterMate(child, scope, special)) {
            if constexpr (Logged)
                LogMoveText(child, "Mate found (pos.in temp.reg.)");
            scope.Close();
            return kKnownMated;
        }
    }
    // The global register and the deepening.
    if (!analyse && !special) {
        bool deepen = true;
        if ((child.stateFlags & SF_GLOBALREGISTER) && AreCastlingAndEnPassantImpossible(child)) {
            TGlobalRegisterManager& manager = GlobalRegisterManager();
            if (TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, child)) {
                manager.StampAccess(reg, false);
                // A subregister for this material replaces the deepening here; the reply then goes
                // straight to the White node.
                deepen = false;
            }
        }
        if (deepen && DeepenForQuickerMate(child)) {
            if (Logged && m_rData.m_bQuickerMateCap)
                LogMoveText(child, "QuickerMate with AdditionalMoves found (with glob.reg./Nalimov lookup)");
            // Marked before closing, because Close copies the mark into the entry.
            scope.MarkSettledCheaply();
            scope.Close();
            return kMated;
        }
    }
    const int8_t w = AnalyseChild(child);
    if (w >= kNodeMate) {
        scope.Close();
        return kMated;
    }
    Refuted(reply);
    scope.Drop();
    if (!IsRepetitionAnswer(w)) {
        if constexpr (Logged)
            LogResult(child, w);
        return w;
    }
    // The repetition counts as a verdict on this node only if it does not reach above it; then the
    // first relaxation stage answers undecided and the others no mate.
    return RepetitionVerdict(w, m_rNode.relaxationStage == 1 ? kNodeUndecided : kNodeNoMate);
}

template <bool Measured, bool Logged>
int8_t TReplyLoop<Measured, Logged>::Run()
{
    // Hold.
    if (!WaitWhileHeld(m_pProblem, m_rData))
        return kNodeNoMate;
    // No half-moves left.
    if (m_usHalfMoves == 0)
        return IsCheckCode(m_rNode.blackKingCheck) && !BlackHasLegalMove(m_rNode) ? kNodeMate : kNodeNoMate;

    // Replies.
    const TShownMovesScope shown(m_rData, m_usHalfMoves);
    // From 4 half-moves the list builder runs and the moves are made with the extra test.
    // One-piece batches are used below 4, so outside check the builder sees the complete reply
    // list.
    const bool tested = m_usHalfMoves >= 4;
    m_bBlackInCheck = IsCheckCode(m_rNode.blackKingCheck);
    // No pass is offered in check, since it would leave the king attacked.
    m_bOnePass = (m_rNode.colourMode & CM_ONECOLOUR_MASK) != 0 && !m_bBlackInCheck;
    m_byPiece = m_usHalfMoves < 4;
    bool anyLegal = false;
    bool overflow = false;
    while (NextBatch(overflow)) {
        if (overflow)
            return Finish(kNodeUndecided);  // more replies than a list holds: no verdict
        if (tested) {
            const int kept = BuildReplyList();
            if (IsReplyListVerdict(kept)) {
                // A refutation by heuristics is answered as plain no mate. The remaining verdict
                // codes are treated as repetitions and judged by how far up they reach.
                if (kept == kNodeRefutedByHeuristics || kept == kNodeUndecided) {
                    const int8_t result = kept == kNodeUndecided ? kNodeUndecided : kNodeNoMate;
                    if constexpr (Logged)
                        LogResult(m_rNode, result);
                    return Finish(result);
                }
                return Finish(RepetitionVerdict(static_cast<int8_t>(kept), kNodeUndecided));
            }
            m_nCount = kept;
        }
        // Black's pass in one-colour play, after the replies the builder kept.
        if (m_bOnePass) {
            const Square king = m_rNode.BlackKingSquare();
            // A pass is written as the king moving to its own square.
            if (!Append(TMove{king, king, 0, 0}))
                return Finish(kNodeUndecided);
        }
        PublishList();

        // Each reply.
        for (int i = 0; i < m_nCount; ++i) {
            switch (CheckControl(i)) {
            case TControl::Go: break;
            case TControl::Abandon: return Finish(kNodeNoMate);
            case TControl::Stop: m_lstStats.entries.clear(); return Finish(kNodeNoMate);
            }
            // Read after the control check, which may have changed both the list and i.
            const TMove reply = m_aList[i];
            TChessboard& child = NextNodeSlot(m_rNode);
            TMove move = reply;
            const uint8_t made = MakeBlackMove(child, move, tested);
            // A refused move is not legal, so it neither counts as a reply nor gets a measurement
            // scope.
            if (made == kMoveRefused)
                continue;
            if constexpr (Logged)
                LogMove(child, reply, made != kMoveRefuted);
            // Set before the reply is judged; it separates "all replies mated" from "no reply at
            // all" when the batches run out.
            anyLegal = true;
            m_rData.m_aucPlyMoveIndex[m_usHalfMoves].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
            m_rData.m_aucPlyMoveIndexShown[m_usHalfMoves].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
            MoveStatsScope scope(reply, m_pProblem, m_lstStats, Measured);
            if (made == kMoveRefuted) {
                Refuted(reply);
                scope.Drop();
                return Finish(kNodeNoMate);
            }
            if ((m_rNode.heuristics & SH_ZUGZWANGTRIANGLES) &&
                !MatchesSingleQueenMatePattern(child, m_rData.m_SingleQueenPattern)) {
                // This and the one-colour switch below come before SettleReply, because it reads
                // the child's heuristic set, key and colour mode for its lookups.
                child.heuristics &= ~SH_ZUGZWANGTRIANGLES;
                child.heuristicsKey = ComputeHeuristicsKey(child);
            }
            if (m_rNode.relaxationStage == 1)
                SwitchToOneColourPlay(child, TKnightColourRule::KeptKnightSquares);
            const int settled = SettleReply(child, scope, reply);
            if (settled == kKnownMated)
                continue;
            if (settled != kMated)
                return Finish(static_cast<int8_t>(settled));

            // A promotion whose piece White captured: its other promotions are passed over.
            // The level-1 loop analyses them when they end the list.
            if (IsPromotion(reply) && m_rData.m_bPromotedCapture) {
                // Consumed here so that it cannot be taken for the result of a later promotion.
                m_rData.m_bPromotedCapture = 0;
                int j = i + 1;
                // Passes over the neighbouring promotions with the same squares. With four of them
                // at 3 to 6 and i at 3, j stops at 7, and i becomes 6 so that the loop's increment
                // lands on 7.
                while (j < m_nCount && SameSquares(m_aList[j], reply))
                    ++j;
                if (!Measured && j == m_nCount)
                    i = j - 1;
                if (j < m_nCount) {
                    // A reordered list may hold further promotions of the same step behind other
                    // replies. Entry j is known to differ, so the removal starts at j + 1; the
                    // order of the rest is kept.
                    const int end =
                        static_cast<int>(std::remove_if(m_aList + j + 1, m_aList + m_nCount, [&](const TMove& m) {
                            return SameSquares(m, reply);
                        }) - m_aList);
                    m_nCount = end;
                    i = j - 1;
                    PublishList();
                }
            }
        }
        // End of a batch.
        int end = m_nCount;
        switch (CheckControl(end)) {
        case TControl::Go: break;
        case TControl::Abandon: return Finish(kNodeNoMate);
        case TControl::Stop: m_lstStats.entries.clear(); return Finish(kNodeNoMate);
        }
    }
    if (anyLegal)
        return Finish(kNodeMate);
    // No legal reply means checkmate when Black is in check and stalemate, hence no mate,
    // otherwise.
    return Finish(m_bBlackInCheck ? kNodeMate : kNodeNoMate);
}

}  // namespace

void PublishReplyStatistics(ReplyStatisticsList& list)
{
    // The early return leaves the problem's map and refutation move untouched, which keeps a
    // refutation stored during the loop.
    if (list.entries.empty() || !list.problem)
        return;
    TChessProblem& problem = *list.problem;
    // The map is rebuilt from this list alone; replies that counted no positions get no entry.
    problem.m_mapReplyNodeCounts.clear();
    for (const ReplyStatisticsEntry& e : list.entries)
        if (e.positions != 0)
            problem.m_mapReplyNodeCounts[e.reply] = static_cast<uint64_t>(e.positions);
    size_t best = 0;
    bool fullSeen = false;
    for (size_t k = 1; k < list.entries.size(); ++k) {
        const ReplyStatisticsEntry& e = list.entries[k];
        // The first fully analysed reply from index 1 on is taken whatever its cost. With 900, 50
        // cheap, 300 full and 400 cheap positions, index 2 replaces the 900, then index 3 wins
        // because 400 exceeds 300. A tie keeps the earlier reply.
        if (!fullSeen && !e.settledCheaply) {
            fullSeen = true;
            best = k;
        } else if (e.positions > list.entries[best].positions) {
            best = k;
        }
    }
    // Loaded first because, when the chosen reply counted no positions, only the two squares are
    // zeroed and the other fields keep their stored values.
    TMove refutation = problem.RefutationMove()->load(std::memory_order_relaxed);
    if (list.entries[best].positions > 0) {
        refutation = list.entries[best].reply;
    } else {
        refutation.from = 0;
        refutation.to = 0;
    }
    problem.RefutationMove()->store(refutation, std::memory_order_relaxed);
    list.entries.clear();
}

// An unmeasured scope starts out closed, so closing or destroying it appends nothing and neither
// counter nor clock is read.
MoveStatsScope::MoveStatsScope(const TMove& reply, TChessProblem* problem, ReplyStatisticsList& list, bool measure)
    : m_mvReply(reply), m_pProblem(problem), m_rList(list), m_ullCostAtStart(measure ? CostCounter(problem) : 0),
      m_ullTickAtStart(measure ? platform::TickCount() : 0), m_ucClosed(measure ? 0 : 1)
{}

void MoveStatsScope::Close()
{
    if (m_ucClosed)
        return;
    // Set before appending, so the destructor's call after an explicit close finds the scope
    // closed and adds no second entry.
    m_ucClosed = 1;
    m_rList.entries.push_back({m_mvReply, static_cast<int64_t>(CostCounter(m_pProblem) - m_ullCostAtStart),
        static_cast<uint32_t>(platform::TickCount() - m_ullTickAtStart), m_ucSettledCheaply});
}

// A loop object is good for one run, as its batch cursor and first-batch flag are not reset; each
// call therefore builds its own.
int8_t BlackReplyLoopLevel1(TChessboard& node) { return TReplyLoop<true>(node).Run(); }

int8_t BlackReplyLoopLevel2(TChessboard& node) { return TReplyLoop<false>(node).Run(); }

int8_t BlackReplyLoopLevel2WithKingBand(TChessboard& node) { return RunWithKingBandFirst(node, BlackReplyLoopLevel2); }

int8_t BlackReplyLoopLevel2Logged(TChessboard& node) { return TReplyLoop<false, true>(node).Run(); }

int8_t BlackReplyLoopLevel2LoggedWithKingBand(TChessboard& node)
{
    // Both passes go through the logged loop, so each writes its own lines to the moves log.
    return RunWithKingBandFirst(node, BlackReplyLoopLevel2Logged);
}
