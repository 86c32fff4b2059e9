#include "search/analysis_nodes.h"
#include "threads/shown_moves_scope.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>

#include "board/bitboards.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/tracked_figures_boxed_in.h"
#include "heuristics/replies/black_reply_lists.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/king_band_pass.h"
#include "search/one_colour_switch.h"
#include "search/probes/quicker_mate.h"
#include "search/search_control.h"
#include "search/subproblem_costs.h"
#include "threads/thread_analysis_data.h"

namespace {

// Answers the node gives when its loop cannot go on.
enum class Flow { Go, AnswerNoMate };

void ShowList(TThreadAnalysisData& data, uint16_t level, const TMove* list, int count)
{
    data.m_aucPlyMoveCount[level].store(static_cast<uint8_t>(count), std::memory_order_relaxed);
    data.m_apPlyMoves[level].store(list, std::memory_order_relaxed);
}

void ShowReply(TThreadAnalysisData& data, uint16_t level, int index)
{
    data.m_aucPlyMoveIndex[level].store(static_cast<uint8_t>(index), std::memory_order_relaxed);
    data.m_aucPlyMoveIndexShown[level].store(static_cast<uint8_t>(index), std::memory_order_relaxed);
}

// Pauses, stops and steering requests addressed to all threads or to this one
// (the generic loops' rules). A request at or below the node's level reorders the reply
// whose analysis it cut short (the one at i - 1) and steps the loop back to index i - 1; after
// the last reply (i = count) it reorders nothing (rule 4). A stop, or a request for a node above,
// ends this node with 0.
Flow ServeControlRequests(TChessboard& node, TThreadAnalysisData& data, TMove* list, int count, int& i)
{
    if (!node.problem)
        return Flow::Go;
    const TControlReader reader{data.m_shThreadNumber, node.halfMovesLeft, &data.m_ucStopState, kPausePollGeneric};
    switch (node.problem->m_ctl.CheckMoveLoop(reader, list, count, i)) {
    case TControlCheck::Go: return Flow::Go;
    case TControlCheck::Reordered: ShowList(data, node.halfMovesLeft, list, count); return Flow::Go;
    case TControlCheck::Stopped:
    case TControlCheck::RequestOneAbove:
    case TControlCheck::RequestFurtherAbove:
    case TControlCheck::StoppedWhileWithdrawing: return Flow::AnswerNoMate;
    }
    return Flow::AnswerNoMate;
}

// Appends the moves of one black man, failing rather than writing past the list: positions from
// files may hold far more men than a game can.
int AppendPieceMoves(const TChessboard& node, Square square, TMove* list, int count)
{
    if (count + kMostPerMan <= kMaxMoves)
        return count + GenerateBlackPieceMoves(node, square, list + count);
    TMove moves[kMostPerMan];
    const int n = GenerateBlackPieceMoves(node, square, moves);
    if (count + n > kMaxMoves)
        throw ChessException("move list overflow");
    std::copy(moves, moves + n, list + count);
    return count + n;
}

// Black's pass, from and to the king's square.
int AppendPassMove(const TChessboard& node, TMove* list, int count)
{
    if (count >= kMaxMoves)
        throw ChessException("move list overflow");
    const Square king = node.BlackKingSquare();
    list[count] = MakeMove(king, king);
    return count + 1;
}

// Every black reply: the evasions in check (a king's steps, the men that reach the checker or
// the line to it: far below the list's size), else the moves of each man from a1 upward.
int GenerateAllReplies(const TChessboard& node, TMove* list)
{
    if (IsCheckCode(node.blackKingCheck))
        return GenerateBlackCheckEvasions(node, list);
    int count = 0;
    for (uint64_t men = ReadBoardMasks(node.squares).black; men != 0; men &= men - 1)
        count = AppendPieceMoves(node, static_cast<Square>(std::countr_zero(men)), list, count);
    return count;
}

// The moves of the next black man from `cursor` that has any; the cursor moves behind it.
int GenerateNextPieceReplies(const TChessboard& node, TMove* list, int& cursor)
{
    if (cursor >= 64)
        return 0;
    for (uint64_t men = ReadBoardMasks(node.squares).black & (~uint64_t{0} << cursor); men != 0; men &= men - 1) {
        const auto s = static_cast<Square>(std::countr_zero(men));
        cursor = s + 1;
        const int count = AppendPieceMoves(node, s, list, 0);
        if (count > 0)
            return count;
    }
    cursor = 64;
    return 0;
}

// A repetition verdict is passed on only when the repetition reaches above the node (H[L] > L);
// the node's own entry then takes it over. Otherwise `fallback` is the answer.
int8_t PassOnRepetition(TThreadAnalysisData& data, uint16_t level, int8_t verdict, int8_t fallback)
{
    if (data.m_ausPlyValue[level] > level) {
        data.m_ausPlyValue[level + 1] = data.m_ausPlyValue[level];
        return verdict;
    }
    return fallback;
}

// The temporary register's answer for a reply: kNodeMate the reply is mated, kNodeNoMate or kNodeUndecided the
// node's answer, the register's kUnknown no answer.
template <bool Logged>
int8_t AskTemporaryRegister(TChessboard& child, const TThreadAnalysisData& data)
{
    TChessProblem* problem = child.problem;
    const bool probeWithBound = data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0;
    if (!MayUseOwnTable(child) || !(child.halfMovesLeft >= 3 || probeWithBound))
        return TAggregatedTemporaryChessboardRegister::kUnknown;
    using TRegister = TAggregatedTemporaryChessboardRegister;
    const int8_t a =
        problem->m_regTemporary.Lookup(child.halfMovesLeft, child.squares, child.heuristics, child.heuristicsKey);
    if (a == TRegister::kNoMate || a == TRegister::kDoubtful) {
        if constexpr (Logged) {
            child.analysisData->m_uiResponsibleHeuristic = a == TRegister::kDoubtful ? ~0u : 0u;
            LogResult(child, a);
        }
        return a;
    }
    if (a != TRegister::kMate)
        return TRegister::kUnknown;
    // In the defence analysis a register hit stands only when its cost is known and credited.
    if (problem->m_bDefenceAnalysis && data.m_ucQuickerMateNesting == 0 &&
        !LookupSubproblemCost(*problem, child.halfMovesLeft, child, child.heuristics, child.heuristicsKey))
        return TAggregatedTemporaryChessboardRegister::kUnknown;
    if constexpr (Logged)
        LogMoveText(child, "Mate found (pos.in temp.reg.)");
    return kNodeMate;
}

// The quicker-mate probe of a reply: true when it mates the reply. It is skipped where a global
// register covers the child, which the White node answers from the register anyway.
template <bool Logged>
bool ProbeQuickerMate(TChessboard& child)
{
    if ((child.heuristics & SH_ZUGZWANGTRIANGLES) || (child.colourMode & CM_ONECOLOUR_MASK) != 0)
        return false;
    if ((child.stateFlags & SF_GLOBALREGISTER) && AreCastlingAndEnPassantImpossible(child)) {
        TGlobalRegisterManager& manager = GlobalRegisterManager();
        if (TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, child)) {
            manager.StampAccess(reg, false);
            return false;
        }
    }
    if (!LookForQuickerMateAdaptive(child))
        return false;
    if constexpr (Logged) {
        if (child.analysisData->m_bQuickerMateCap)
            LogMoveText(child, "QuickerMate with AdditionalMoves found (with glob.reg./Nalimov lookup)");
    }
    return true;
}

template <bool Logged>
int8_t AnalyzeWhiteChild(TChessboard& child)
{
    return Logged ? AnalyzeWhiteToMoveLogged(child, true) : AnalyzeWhiteToMove(child, true);
}

// Deep in a long line, while the blocked figures stay boxed in, the child is first
// searched with SH_DONTLETFIGUREUNBLOCK; without a mate there, with its own set. Either way the
// child keeps its own set and key afterwards.
template <bool Logged>
int8_t AnalyzeChild(const TChessboard& node, TChessboard& child, const TThreadAnalysisData& data)
{
    const int played = node.taskHalfMoves - node.halfMovesLeft;
    if (node.halfMovesLeft >= 17 && played < 7 && data.m_bFigureUnblockEff && AreBlockedFiguresStillBoxedIn(child)) {
        const uint32_t set = child.heuristics;
        const int32_t key = child.heuristicsKey;
        child.heuristics |= SH_DONTLETFIGUREUNBLOCK;
        child.heuristicsKey = ComputeHeuristicsKey(child);
        int8_t a = AnalyzeWhiteChild<Logged>(child);
        child.heuristics = set;
        child.heuristicsKey = key;
        if (a <= kNodeNoMate) {
            a = AnalyzeWhiteChild<Logged>(child);
            child.heuristics = set;
            child.heuristicsKey = key;
        }
        return a;
    }
    return AnalyzeWhiteChild<Logged>(child);
}

// After White's mate of a promotion took the promoted piece, the other promotions of the
// same pawn move count as mated: those right behind the reply are stepped over, later ones leave
// the list.
void MarkSiblingPromotionsMated(TThreadAnalysisData& data, TMove* list, int& count, int& i)
{
    const TMove reply = list[i];
    if (!reply.Promotion() || !data.m_bPromotedCapture)
        return;
    data.m_bPromotedCapture = 0;
    const auto sibling = [&](const TMove& m) { return m.from == reply.from && m.to == reply.to && m.Promotion(); };
    while (i + 1 < count && sibling(list[i + 1]))
        ++i;
    count = static_cast<int>(std::remove_if(list + i + 1, list + count, sibling) - list);
}

// The Black node; `Logged` adds the moves-log lines and calls the logged callees.
template <bool Logged>
int8_t AnalyzeBlackNode(TChessboard& node)
{
    assert(node.analysisData && !node.IsWhiteToMove());
    TThreadAnalysisData& data = *node.analysisData;
    const uint16_t level = node.halfMovesLeft;
    const TShownMovesScope shown(data, level);
    const bool inCheck = IsCheckCode(node.blackKingCheck);

    // Hold.
    if (!WaitWhileHeld(node.problem, data))
        return kNodeNoMate;
    // White's last move must have mated.
    if (level == 0)
        return inCheck && !BlackHasLegalMove(node) ? kNodeMate : kNodeNoMate;

    TMove list[kMaxMoves];
    const bool incremental = level == 2 && !inCheck;
    const bool oneColour = (node.colourMode & CM_ONECOLOUR_MASK) != 0 && !inCheck;
    bool morePieces = true;
    int cursor = 0;
    bool replyMade = false;
    while (morePieces) {
        // Generation: a full list scored by the reply-list builder, or one man at a time.
        int count;
        if (level >= 4) {
            count = GenerateAllReplies(node, list);
            count = Logged ? BuildBlackReplyListVerifiedLogged(node, count, list)
                           : BuildBlackReplyListVerified(node, count, list);
            if (IsReplyListVerdict(count)) {
                if constexpr (Logged) {
                    if (count == kNodeUndecided || count == kNodeRefutedByHeuristics)
                        LogResult(node, count == kNodeUndecided ? kNodeUndecided : kNodeNoMate);
                }
                if (count == kNodeRefutedByHeuristics)
                    return kNodeNoMate;
                if (count == kNodeUndecided)
                    return kNodeUndecided;
                return PassOnRepetition(data, level, static_cast<int8_t>(std::max(count, -128)), kNodeUndecided);
            }
            morePieces = false;
        } else if (incremental) {
            count = GenerateNextPieceReplies(node, list, cursor);
            morePieces = cursor < 64;
        } else {
            count = GenerateAllReplies(node, list);
            morePieces = false;
        }
        if (oneColour)
            count = AppendPassMove(node, list, count);
        ShowList(data, level, list, count);

        // The replies; 5. the requests once more after the last one.
        for (int i = 0;; ++i) {
            if (ServeControlRequests(node, data, list, count, i) == Flow::AnswerNoMate)
                return kNodeNoMate;
            if (i >= count)
                break;
            // The child.
            TChessboard& child = NextNodeSlot(node);
            const uint8_t made = MakeBlackMove(child, list[i], level >= 4);
            if (made == kMoveRefused)
                continue;
            replyMade = true;
            ShowReply(data, level, i);
            if constexpr (Logged)
                LogMove(child, list[i], made != kMoveRefuted);
            if (made == kMoveRefuted)
                return kNodeNoMate;
            // The triangle manoeuvre holds only while the single-queen pattern stands.
            if ((node.heuristics & SH_ZUGZWANGTRIANGLES) &&
                !MatchesSingleQueenMatePattern(child, data.m_SingleQueenPattern)) {
                child.heuristics &= ~SH_ZUGZWANGTRIANGLES;
                child.heuristicsKey = ComputeHeuristicsKey(child);
            }
            // One-colour play in the relaxation stage.
            if (node.relaxationStage == 1)
                SwitchToOneColourPlay(child, TKnightColourRule::EveryKnightOnBoard);
            // Register answers.
            bool mated = false;
            if (level >= 3) {
                const int8_t a = AskTemporaryRegister<Logged>(child, data);
                if (a == kNodeNoMate || a == kNodeUndecided)
                    return a;
                if (a == kNodeMate)
                    continue;
                mated = ProbeQuickerMate<Logged>(child);
            }
            // Analysis.
            if (!mated) {
                const int8_t a = AnalyzeChild<Logged>(node, child, data);
                if (a <= kNodeNoMate) {
                    if constexpr (Logged) {
                        if (a >= kNodeRefutedByHeuristics)
                            LogResult(child, a);
                    }
                    if (!IsRepetitionAnswer(a))
                        return a;
                    return PassOnRepetition(data, level, a, node.relaxationStage == 1 ? kNodeUndecided : kNodeNoMate);
                }
            }
            // Sibling promotions of a mated promotion.
            MarkSiblingPromotionsMated(data, list, count, i);
        }
    }
    if (replyMade)
        return kNodeMate;
    return inCheck ? kNodeMate : kNodeNoMate;
}

}  // namespace

int8_t AnalyzeBlackToMove(TChessboard& node) { return AnalyzeBlackNode<false>(node); }
int8_t AnalyzeBlackToMoveLogged(TChessboard& node) { return AnalyzeBlackNode<true>(node); }
int8_t AnalyzeBlackToMoveWithKingBand(TChessboard& node) { return RunWithKingBandFirst(node, AnalyzeBlackNode<false>); }
int8_t AnalyzeBlackToMoveLoggedWithKingBand(TChessboard& node)
{
    return RunWithKingBandFirst(node, AnalyzeBlackNode<true>);
}

bool IsKingBandPassWanted(TChessboard& node)
{
    // P, the White-to-move node before White's move, was reached by Black's king move.
    const TChessboard* p = node.parent;
    if (!node.analysisData->m_bHeuristicFallback || !p || !p->parent)
        return false;
    const TMove blackMove = p->lastMove;
    const Square blackKing = node.BlackKingSquare();
    if (blackMove.to != blackKing || IsEdgeSquare(blackMove.from))
        return false;

    // The white king stepped to the first rank under a black pawn, now in opposition at distance two.
    const TMove whiteMove = node.lastMove;
    if (node.squares[whiteMove.to] == WHITE_KING && RankOf(whiteMove.to) == 0 &&
        node.squares[whiteMove.to + 8] == BLACK_PAWN && KingDistance(whiteMove.to, blackKing) == 2 &&
        KingDistance(p->WhiteKingSquare(), blackKing) > 2 &&
        !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
        return true;

    // A thin ending with the black king just driven to the edge.
    if (node.whiteQueenCount || node.blackQueenCount || node.whiteRookCount || node.blackRookCount)
        return false;
    if (!IsEdgeSquare(blackMove.to))
        return false;
    const bool loneBishop = node.blackBishopCount == 1 && node.blackKnightCount == 0;
    const bool noMinor = node.blackBishopCount == 0 && node.blackKnightCount == 0 &&
        (node.heuristics & SH_ONECOLORPLAYPOSSIBLE) && (node.colourMode & CM_ONECOLOUR_MASK) != 0;
    if (!(loneBishop || noMinor) || node.whiteBishopCount > 1 || !node.officerSquaresKept)
        return false;
    if (loneBishop && node.whiteBishopCount == 1) {
        const Square blackBishop = FirstSquareOf(node, BLACK_BISHOP);
        const Square whiteBishop = node.whiteBishopSquares[0];
        if (whiteBishop >= 64 || SquareColour(blackBishop) == SquareColour(whiteBishop))
            return false;
    }
    return !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);
}
