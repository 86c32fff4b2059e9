#include "search/black_reply_loop.h"

#include <algorithm>

#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/one_colour_play.h"
#include "heuristics/position/one_colour_play.h"
#include "heuristics/replies/black_reply_lists.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/tracked_figures_boxed_in.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "heuristics/replies/black_reply_lists.h"
#include "board/heuristics_key.h"
#include "search/king_band_pass.h"
#include "search/level2_nodes.h"
#include "search/search_control.h"
#include "search/subproblem_costs.h"
#include "threads/shown_moves_scope.h"
#include "threads/thread_analysis_data.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// Replies of one piece: a queen has at most 27 moves.
constexpr int kPieceMovesRoom = 32;

uint64_t CostCounter(const TChessProblem* problem)
{
    return problem ? problem->m_ullNodeCount.load(std::memory_order_relaxed) : 0;
}

bool IsPromotion(const TMove& move) { return move.Promotion() != 0; }
bool SameSquares(const TMove& a, const TMove& b) { return a.from == b.from && a.to == b.to; }

Square FindPiece(const TChessboard& node, PieceCode code)
{
    for (Square s = 0; s < 64; ++s)
        if (node.squares[s] == code)
            return s;
    return kNoSquare;
}

// The one-colour switch of a child: with one bishop a side on squares of opposite colours and
// nothing else that could cross over, play goes on without the black bishop on the White
// bishop's colour.
void SwitchToOneColourPlay(TChessboard& child)
{
    if ((child.heuristics & SH_ONECOLORPLAYPOSSIBLE) == 0 || !child.officerSquaresKept ||
        (child.colourMode & CM_ONECOLOUR_MASK) != 0 || child.halfMovesLeft == child.taskHalfMoves ||
        child.halfMovesLeft < 13)
        return;
    if (child.whiteQueenCount || child.blackQueenCount || child.whiteRookCount || child.blackRookCount ||
        child.blackKnightCount || child.whiteBishopCount != 1 || child.blackBishopCount != 1)
        return;
    const int c = SquareColour(child.whiteBishopSquares[0]);
    const Square blackBishop = FindPiece(child, BLACK_BISHOP);
    if (blackBishop == kNoSquare || SquareColour(blackBishop) == c)
        return;
    if ((child.heuristics & SH_DONTLETFIGUREUNBLOCK) &&
        std::find(std::begin(child.blockedFigures), std::end(child.blockedFigures), blackBishop) !=
            std::end(child.blockedFigures))
        return;
    if (child.blackPawnCount) {
        TMove moves[kPieceMovesRoom];
        if (GenerateBlackPieceMoves(child, blackBishop, moves) < 5)
            return;
    }
    if (!IsBishopSquareHarmlessForOneColourPlay(child, blackBishop) || SquareColour(child.WhiteKingSquare()) != c ||
        !AreKnightTargetSquaresCovered(child) || !ArePawnsFixedForOneColourPlay(child, static_cast<uint8_t>(c)))
        return;
    if (child.whiteKnightCount) {
        if (SquareColour(child.whiteKnightSquares[0]) != c ||
            (child.whiteKnightCount >= 2 && SquareColour(child.whiteKnightSquares[1]) != c) ||
            !AreWhiteKnightsSoleGuardsNearBlackKing(child))
            return;
    }
    child.colourMode = static_cast<uint8_t>((child.colourMode & ~CM_ONECOLOUR_MASK) |
        (c == 1 ? CM_WHITEFIELDSONLY : CM_BLACKFIELDSONLY));
    child.heuristicsKey = ComputeHeuristicsKey(child);
    child.squares[blackBishop] = 0;
    --child.blackBishopCount;
}

enum class TControl : uint8_t {
    Go,
    Abandon,  // answer kNodeNoMate, statistics as they are
    Stop,     // answer kNodeNoMate, statistics emptied
};

// The loop of level 1 measures each reply and names the refutation; the loop of level 2 does
// neither.
template <bool Measured>
class TReplyLoop {
public:
    explicit TReplyLoop(TChessboard& node)
        : m_node(node), m_data(*node.analysisData), m_problem(node.problem), m_stats(node.problem),
          m_h(node.halfMovesLeft)
    {
    }

    int8_t Run();

private:
    int8_t Finish(int8_t result)
    {
        if constexpr (Measured)
            PublishReplyStatistics(m_stats);
        return result;
    }
    void Refuted(const TMove& reply)
    {
        if (Measured && m_problem)
            m_problem->RefutationMove()->store(reply, std::memory_order_relaxed);
        m_stats.entries.clear();
    }
    int BuildReplyList()
    {
        if constexpr (Measured)
            return BuildBlackReplyListVerifiedStoreRefutation(m_node, m_count, m_list);
        else
            return BuildBlackReplyListBasicVerified(m_node, m_count, m_list);
    }
    // A mate the register knows for the made reply: true when it settles the reply.
    bool SettlesRegisterMate(TChessboard& child, MoveStatsScope& scope, bool special);
    void PublishList()
    {
        m_data.m_aucPlyMoveCount[m_h].store(static_cast<uint8_t>(m_count), std::memory_order_relaxed);
        m_data.m_apPlyMoves[m_h].store(m_list, std::memory_order_relaxed);
    }
    bool Append(const TMove& move)
    {
        if (m_count >= kMaxMoves)
            return false;
        m_list[m_count++] = move;
        return true;
    }
    bool AppendPieceMoves(Square s)
    {
        TMove moves[kPieceMovesRoom];
        const uint8_t n = GenerateBlackPieceMoves(m_node, s, moves);
        for (uint8_t k = 0; k < n; ++k)
            if (!Append(moves[k]))
                return false;
        return true;
    }
    // The next batch of replies; false when no batch is left.
    bool NextBatch(bool& overflow);
    TControl CheckControl(int& i);
    // A repetition verdict v from below: passed on when it reaches above the node.
    int8_t RepetitionVerdict(int8_t v, int8_t otherwise)
    {
        if (m_data.m_ausPlyValue[m_h] > m_h) {
            m_data.m_ausPlyValue[m_h + 1] = m_data.m_ausPlyValue[m_h];
            return v;
        }
        return otherwise;
    }
    // Settles one made reply; answers kGoOn or the loop's result.
    static constexpr int kGoOn = 100;
    int SettleReply(TChessboard& child, MoveStatsScope& scope, const TMove& reply);
    int8_t AnalyseChild(TChessboard& child);

    TChessboard& m_node;
    TThreadAnalysisData& m_data;
    TChessProblem* m_problem;
    ReplyStatisticsList m_stats;
    const uint16_t m_h;
    TMove m_list[kMaxMoves];
    int m_count = 0;
    bool m_blackInCheck = false;
    bool m_onePass = false;     // one-colour mode: a pass ends every list or batch
    bool m_byPiece = false;     // batches of one piece (fewer than 4 half-moves left)
    bool m_firstBatch = true;
    Square m_nextSquare = 0;
};

template <bool Measured>
bool TReplyLoop<Measured>::NextBatch(bool& overflow)
{
    m_count = 0;
    if (!m_byPiece || m_blackInCheck) {
        if (!m_firstBatch)
            return false;
        m_firstBatch = false;
        if (m_blackInCheck) {
            TMove evasions[kMaxMoves];
            const uint8_t n = GenerateBlackCheckEvasions(m_node, evasions);
            for (uint8_t k = 0; k < n; ++k)
                overflow |= !Append(evasions[k]);
        } else {
            for (Square s = 0; s < 64 && !overflow; ++s)
                if (IsBlackPiece(m_node.squares[s]))
                    overflow |= !AppendPieceMoves(s);
        }
    } else {
        if (m_nextSquare > 64)
            return false;
        m_firstBatch = false;
        for (Square s = m_nextSquare; s < 64 && m_count == 0; ++s) {
            m_nextSquare = static_cast<Square>(s + 1);
            if (IsBlackPiece(m_node.squares[s]))
                AppendPieceMoves(s);
        }
        if (m_count == 0)
            m_nextSquare = 65;  // the empty batch is the last
    }
    if (m_onePass) {
        const Square king = m_node.BlackKingSquare();
        overflow |= !Append(TMove{king, king, 0, 0});
    }
    return true;
}

// Step 8, before the reply at index i (it may step i back to a reordered reply) and after the
// last one (i = m_count, nothing reordered): Part 13.102 in the generic variant; after a request
// has been carried out the loop goes on with its reply at once.
template <bool Measured>
TControl TReplyLoop<Measured>::CheckControl(int& i)
{
    if (!m_problem)
        return TControl::Go;
    TControlReader reader{m_data.m_shThreadNumber, m_h, &m_data.m_ucStopState, kPausePollGeneric};
    reader.recheckAfterRequest = false;
    switch (m_problem->m_ctl.CheckMoveLoop(reader, m_list, m_count, i)) {
    case TControlCheck::Go: return TControl::Go;
    case TControlCheck::Reordered: PublishList(); return TControl::Go;
    case TControlCheck::Stopped: return TControl::Stop;
    case TControlCheck::RequestOneAbove:
    case TControlCheck::RequestFurtherAbove:
    case TControlCheck::StoppedWhileWithdrawing: return TControl::Abandon;
    }
    return TControl::Abandon;
}

template <bool Measured>
int8_t TReplyLoop<Measured>::AnalyseChild(TChessboard& child)
{
    const bool twice = m_h >= 17 && m_node.taskHalfMoves - m_h < 7 && m_data.m_bFigureUnblockEff &&
        AreBlockedFiguresStillBoxedIn(child);
    if (!twice)
        return AnalyzeWhiteToMoveLevel2(child, false);
    const uint32_t set = child.heuristics;
    const int32_t key = child.heuristicsKey;
    child.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    child.heuristicsKey = ComputeHeuristicsKey(child);
    int8_t w = AnalyzeWhiteToMoveLevel2(child, false);
    child.heuristics = set;
    child.heuristicsKey = key;
    if (w <= kNodeNoMate)
        w = AnalyzeWhiteToMoveLevel2(child, false);
    return w;
}

template <bool Measured>
bool TReplyLoop<Measured>::SettlesRegisterMate(TChessboard& child, MoveStatsScope& scope, bool special)
{
    if (!m_problem->m_bDefenceAnalysis)
        return true;
    bool recheck = false;
    if constexpr (Measured) {
        TRegister& reg = m_problem->m_regTemporary;
        const int8_t s = reg.Lookup(child.halfMovesLeft, child.squares, child.heuristics, child.heuristicsKey);
        int length = s;
        if (s > 0) {
            const int16_t shorter = child.halfMovesLeft >= 2
                ? reg.LookupShortestMate(static_cast<uint16_t>(child.halfMovesLeft - 2), child.squares,
                      child.heuristics, child.heuristicsKey)
                : 0;
            length = shorter > 0 ? shorter : child.halfMovesLeft;
        }
        const int limit = (m_node.stateFlags & SF_MANYPIECES) ? 13 : 11;
        if (length <= limit)
            scope.MarkSettledCheaply();
        else if (!special && DeepenForQuickerMate(child))
            recheck = true;
    }
    // A position met again in the defence analysis counts only with its known cost.
    if (!recheck && m_data.m_ucQuickerMateNesting == 0 &&
        !LookupSubproblemCostCounted(*m_problem, child.halfMovesLeft, child, child.heuristics, child.heuristicsKey))
        recheck = true;
    return !recheck;
}

template <bool Measured>
int TReplyLoop<Measured>::SettleReply(TChessboard& child, MoveStatsScope& scope, const TMove& reply)
{
    const bool special = (child.heuristics & SH_ZUGZWANGTRIANGLES) || (child.colourMode & CM_ONECOLOUR_MASK);
    bool analyse = m_h == 2;
    // The temporary register.
    if (!analyse && child.taskHalfMoves > 9 && IsRegisterSafe(child) &&
        (child.colourMode & CM_ONECOLOUR_MASK) != CM_WHITEFIELDSONLY &&
        (child.colourMode & CM_ONECOLOUR_MASK) != CM_BLACKFIELDSONLY && m_problem) {
        TRegister& reg = m_problem->m_regTemporary;
        const int8_t r = reg.Lookup(child.halfMovesLeft, child.squares, child.heuristics, child.heuristicsKey);
        if (r == TRegister::kNoMate || r == TRegister::kDoubtful) {
            Refuted(reply);
            scope.Drop();
            return r;
        }
        if (r == TRegister::kMate && SettlesRegisterMate(child, scope, special)) {
            scope.Close();
            return kGoOn;
        }
    }
    // The global register and the deepening.
    if (!analyse && !special) {
        bool deepen = true;
        if ((child.stateFlags & SF_GLOBALREGISTER) && AreCastlingAndEnPassantImpossible(child)) {
            TGlobalRegisterManager& manager = GlobalRegisterManager();
            if (TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, child)) {
                manager.StampAccess(reg, false);
                deepen = false;
            }
        }
        if (deepen && DeepenForQuickerMate(child)) {
            scope.MarkSettledCheaply();
            scope.Close();
            return kGoOn;
        }
    }
    const int8_t w = AnalyseChild(child);
    if (w >= kNodeMate) {
        scope.Close();
        return kGoOn;
    }
    Refuted(reply);
    scope.Drop();
    if (!IsRepetitionAnswer(w))
        return w;
    return RepetitionVerdict(w, m_node.relaxationStage == 1 ? kNodeUndecided : kNodeNoMate);
}

template <bool Measured>
int8_t TReplyLoop<Measured>::Run()
{
    // 1. Hold.
    if (!WaitWhileHeld(m_problem, m_data))
        return kNodeNoMate;
    // 2. No half-moves left.
    if (m_h == 0)
        return IsCheckCode(m_node.blackKingCheck) && !BlackHasLegalMove(m_node) ? kNodeMate : kNodeNoMate;

    // 3.-4. Replies.
    const TShownMovesScope shown(m_data, m_h);
    const bool tested = m_h >= 4;
    m_blackInCheck = IsCheckCode(m_node.blackKingCheck);
    m_onePass = (m_node.colourMode & CM_ONECOLOUR_MASK) != 0 && !m_blackInCheck;
    m_byPiece = m_h < 4;
    bool anyLegal = false;
    bool overflow = false;
    while (NextBatch(overflow)) {
        if (overflow)
            return Finish(kNodeUndecided);  // more replies than a list holds: no verdict
        if (tested) {
            const int kept = BuildReplyList();
            if (IsReplyListVerdict(kept)) {
                if (kept == kNodeRefutedByHeuristics)
                    return Finish(kNodeNoMate);
                if (kept == kNodeUndecided)
                    return Finish(kNodeUndecided);
                return Finish(RepetitionVerdict(static_cast<int8_t>(kept), kNodeUndecided));
            }
            m_count = kept;
        }
        PublishList();

        // 6. Each reply.
        for (int i = 0; i < m_count; ++i) {
            switch (CheckControl(i)) {
            case TControl::Go: break;
            case TControl::Abandon: return Finish(kNodeNoMate);
            case TControl::Stop: m_stats.entries.clear(); return Finish(kNodeNoMate);
            }
            const TMove reply = m_list[i];
            TChessboard& child = NextNodeSlot(m_node);
            TMove move = reply;
            const uint8_t made = MakeBlackMove(child, move, tested);
            if (made == kMoveRefused)
                continue;
            anyLegal = true;
            m_data.m_aucPlyMoveIndex[m_h].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
            m_data.m_aucPlyMoveIndexShown[m_h].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
            MoveStatsScope scope(reply, m_problem, m_stats, Measured);
            if (made == kMoveRefuted) {
                Refuted(reply);
                scope.Drop();
                return Finish(kNodeNoMate);
            }
            if ((m_node.heuristics & SH_ZUGZWANGTRIANGLES) &&
                !MatchesSingleQueenMatePattern(child, m_data.m_SingleQueenPattern)) {
                child.heuristics &= ~SH_ZUGZWANGTRIANGLES;
                child.heuristicsKey = ComputeHeuristicsKey(child);
            }
            if (m_node.relaxationStage == 1)
                SwitchToOneColourPlay(child);
            const int settled = SettleReply(child, scope, reply);
            if (settled != kGoOn)
                return Finish(static_cast<int8_t>(settled));

            // 12. A promotion whose piece White captured: its other promotions are passed over.
            // The level-1 loop analyses them when they end the list.
            if (IsPromotion(reply) && m_data.m_bPromotedCapture) {
                m_data.m_bPromotedCapture = 0;
                int j = i + 1;
                while (j < m_count && SameSquares(m_list[j], reply))
                    ++j;
                if (!Measured && j == m_count)
                    i = j - 1;
                if (j < m_count) {
                    const int end = static_cast<int>(
                        std::remove_if(m_list + j + 1, m_list + m_count,
                            [&](const TMove& m) { return SameSquares(m, reply); }) -
                        m_list);
                    m_count = end;
                    i = j - 1;
                    PublishList();
                }
            }
        }
        // 7. End of a batch.
        int end = m_count;
        switch (CheckControl(end)) {
        case TControl::Go: break;
        case TControl::Abandon: return Finish(kNodeNoMate);
        case TControl::Stop: m_stats.entries.clear(); return Finish(kNodeNoMate);
        }
    }
    if (anyLegal)
        return Finish(kNodeMate);
    return Finish(m_blackInCheck ? kNodeMate : kNodeNoMate);
}

}  // namespace

void PublishReplyStatistics(ReplyStatisticsList& list)
{
    if (list.entries.empty() || !list.problem)
        return;
    TChessProblem& problem = *list.problem;
    problem.m_mapReplyNodeCounts.clear();
    for (const ReplyStatisticsEntry& e : list.entries)
        if (e.positions != 0)
            problem.m_mapReplyNodeCounts[e.reply] = static_cast<uint64_t>(e.positions);
    size_t best = 0;
    bool fullSeen = false;
    for (size_t k = 1; k < list.entries.size(); ++k) {
        const ReplyStatisticsEntry& e = list.entries[k];
        if (!fullSeen && !e.settledCheaply) {
            fullSeen = true;
            best = k;
        } else if (e.positions > list.entries[best].positions) {
            best = k;
        }
    }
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

MoveStatsScope::MoveStatsScope(const TMove& reply, TChessProblem* problem, ReplyStatisticsList& list, bool measure)
    : m_reply(reply), m_problem(problem), m_list(list), m_costAtStart(measure ? CostCounter(problem) : 0),
      m_tickAtStart(measure ? platform::TickCount() : 0), m_closed(measure ? 0 : 1)
{
}

void MoveStatsScope::Close()
{
    if (m_closed)
        return;
    m_closed = 1;
    m_list.entries.push_back({m_reply, static_cast<int64_t>(CostCounter(m_problem) - m_costAtStart),
        static_cast<uint32_t>(platform::TickCount() - m_tickAtStart), m_settledCheaply});
}

int8_t BlackReplyLoopLevel1(TChessboard& node) { return TReplyLoop<true>(node).Run(); }

int8_t BlackReplyLoopLevel2(TChessboard& node) { return TReplyLoop<false>(node).Run(); }

int8_t BlackReplyLoopLevel2WithKingBand(TChessboard& node)
{
    return RunWithKingBandFirst(node, BlackReplyLoopLevel2);
}
