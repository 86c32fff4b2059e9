#include "search/probes/compact_refutation.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/king_escape.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "ffm/ffm_candidates.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/replies/black_reply_lists.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "platform/register_spin_lock.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/position_count.h"
#include "search/probes/bounded_forced_mate.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/white_move_filter_rules.h"
#include "search/search_control.h"
#include "threads/thread_analysis_data.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// No cycle found yet: the highest half-move count a line can have.
constexpr uint16_t kNoCycle = kMaxHalfMoves;
// The run of paired moves IsRepeatedInLine asks of the FindForcedMate candidates.
constexpr int kCandidateRepetitionPairs = 8;
// ProbeTemporaryRegisterByPlies' answer for a doubtful entry (no mate under the heuristics).
constexpr uint8_t kPlyProbeDoubtful = 255;

// A budget never reaches past the node's half-moves left.
uint16_t CutBudget(uint16_t budget, uint16_t halfMovesLeft)
{
    return std::min<uint16_t>(budget, static_cast<uint16_t>(halfMovesLeft - 1));
}

// A compact node's entry: its thread data and problem, its half-moves left `h` and the budget `a`
// it passes down. Not `open` when no half-moves are left: the node then answers no refutation
// and is not counted.
struct TCompactNodeEntry {
    TThreadAnalysisData& data;
    TChessProblem& problem;
    uint16_t h;
    uint16_t a;
    bool open;
};

TCompactNodeEntry EnterCompactNode(TChessboard& node, uint16_t budget)
{
    const uint16_t h = node.halfMovesLeft;
    if (h == 0)
        return {*node.analysisData, *node.problem, h, 0, false};
    CountAnalysedPosition(node);
    return {*node.analysisData, *node.problem, h, CutBudget(budget, h), true};
}

// The node's problem temporary register may take an entry for it.
bool MayInsert(const TChessboard& node) { return node.problem && MayStoreInOwnTable(node); }

void InsertIntoSubregisterGuarded(TChessboard& node, uint16_t halfMoves, bool noMate)
{
    if (MayInsert(node))
        node.problem->m_regTemporary.InsertIntoSubregisterEx(halfMoves, node.squares, node.heuristics,
            node.heuristicsKey, noMate);
}

// A mate needing at least `b` half-moves stands in the sub-register of the node's heuristics
// (and nothing says there is no mate within `a`).
bool SubregisterHoldsMate(const TRegister& reg, const TChessboard& node, uint16_t a, uint16_t b)
{
    TRegisterReadGuard guard(reg.RegisterLock());
    const auto& subregisters = reg.Subregisters();
    const auto it = subregisters.find(TRegister::SubproblemKey(node.heuristics, node.heuristicsKey));
    return it != subregisters.end() &&
        it->second->LookupMateEntryBounded(a, b, node.squares, PositionHash(node.squares)) == kRegisterMate;
}

// The White node's first look-up: the answer of the global register of the node's position type, or
// kCompactNoRegisterAnswer.
uint8_t AskGlobalRegister(TChessboard& node)
{
    if (!(node.stateFlags & SF_GLOBALREGISTER) || node.problem->m_bDefenceAnalysis ||
        !AreCastlingAndEnPassantImpossible(node))
        return kCompactNoRegisterAnswer;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, node);
    if (!reg)
        return kCompactNoRegisterAnswer;
    const TGlobalRegisterUse use(manager, reg);
    return CompactAnswerFromGlobalRegister(*reg, node);
}

// The White node's second look-up: the answer of the problem's temporary register, or
// kCompactNoRegisterAnswer.
uint8_t AskTemporaryRegister(TChessboard& node, uint16_t budget)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint16_t h = node.halfMovesLeft;
    const bool extraMoves = data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0;
    if (!(h >= 3 || extraMoves) || !MayUseOwnTable(node))
        return kCompactNoRegisterAnswer;
    TRegister& reg = node.problem->m_regTemporary;
    const int8_t r = reg.Lookup(h, node.squares, node.heuristics, node.heuristicsKey);
    if (r == TRegister::kMate)
        return kCompactNotRefuted;
    if (r == TRegister::kNoMate || r == TRegister::kDoubtful)
        return kCompactRefutedPartly;
    if (!SubregisterHoldsMate(reg, node, h, static_cast<uint16_t>(budget + 1)))
        return kCompactNoRegisterAnswer;
    // A mate found while the band could still be left is no proof while the band is strict.
    const bool bandLoose = (node.heuristics & SH_DONTLETKINGOUTOFBAND) && !data.m_bKingBandStrict &&
        (node.stateFlags & SF_BLACKKINGEDGEDISTANCE);
    return bandLoose ? kCompactNoRegisterAnswer : kCompactNotRefuted;
}

// The White node's key-figure filter under SH_KEYWHITEFIGURE: a move of the key figure on `key` keeps the
// line it shares with the black king, or leaves it with a battery behind. Records the figure's
// square for the reply lists when the move passes.
bool KeepsKeyFigureLine(TChessboard& node, const TMove& move, Square key, TThreadAnalysisData& data)
{
    if (key != kNoSquare && move.from == key) {
        const int df = node.blackKingFile - FileOf(key), dr = node.blackKingRank - RankOf(key);
        const bool onLine = data.m_bKeyFigureIsRook ? (df == 0 || dr == 0) : std::abs(df) == std::abs(dr);
        if (onLine) {
            const int sx = Sign(df), sy = Sign(dr);
            const int mf = Sign(FileOf(move.to) - FileOf(move.from)), mr = Sign(RankOf(move.to) - RankOf(move.from));
            const bool keeps = (sx != 0 || mf == 0) && (sy != 0 || mr == 0) && sx * mr == sy * mf;
            if (!keeps && !HasWhiteBatteryOnKingLine(node, -sx, -sy))
                return false;
        }
    }
    data.m_ucKeyFigureReplySquare = move.from == key ? move.to : key;
    return true;
}

// A refutation that rests on a repetition: code 3 when the repeated position lies above the
// node (its half-moves left passed up in entry h + 1), else settled here as code 1.
uint8_t RepetitionAbove(TThreadAnalysisData& data, uint16_t h)
{
    const uint16_t earlier = data.m_ausPlyValue[h];
    if (earlier > h) {
        data.m_ausPlyValue[h + 1] = earlier;
        return kCompactStopOrCycle;
    }
    return kCompactRefutedPartly;
}

}  // namespace

uint8_t CompactAnswerFromGlobalRegister(const TGlobalRegister& reg, const TChessboard& node)
{
    const uint16_t v = reg.IsMateByIndex(node);
    if (v == kUnknownMate)
        return kCompactNoRegisterAnswer;
    if (v == 0 || static_cast<int16_t>(v) > static_cast<int16_t>(node.halfMovesLeft))
        return kCompactRefuted;
    return kCompactNotRefuted;
}

bool ApplyWhiteMoveFilters(TChessboard& node, TChessboard& child)
{
    const TThreadAnalysisData& data = *node.analysisData;
    // The root analyses' flags, with the reply-list marker for a capture on the arrival square.
    TWhiteMoveFilterSwitches on = RootScreenSwitches(data);
    on.bArrivalCaptureCounts = data.m_bInBlackReplyBuilder == 0;
    return WhiteMoveFilterVerdict(node, child, on) == 0;
}

uint8_t AnalyzeWhiteToMoveCompact(TChessboard& node, uint16_t budget)
{
    assert(node.problem && node.analysisData && node.IsWhiteToMove());
    const auto [data, problem, h, a, open] = EnterCompactNode(node, budget);
    if (!open)
        return kCompactNotRefuted;

    // The registers.
    if (const uint8_t answer = AskGlobalRegister(node); answer != kCompactNoRegisterAnswer)
        return answer;
    if (const uint8_t answer = AskTemporaryRegister(node, a); answer != kCompactNoRegisterAnswer)
        return answer;

    // White's moves: the FindForcedMate candidates leave moves out from the start.
    TMove moves[kMaxSideMoves];
    int count;
    bool pruned = false;
    if ((node.heuristics & SH_FINDFORCEDMATE) && a + 2 >= data.FfmType && !data.m_bFfmPreliminaryPass) {
        count = FfmCandidateDispatch(node, moves, IsRepeatedInLine(node, kCandidateRepetitionPairs));
        pruned = true;
    } else {
        count = GenerateAllWhiteMoves(node, moves);
    }
    if (count > kMaxMoves) {
        count = kMaxMoves;
        pruned = true;
    }

    // Cycle level and key figure.
    uint16_t best = kNoCycle;
    bool cycle = false;
    Square key = kNoSquare;
    if (node.heuristics & SH_KEYWHITEFIGURE) {
        uint8_t found[2];
        FindKeyWhiteFigureSquare(node, found);
        key = found[0];
    }
    if (static_cast<int8_t>(data.m_ucKeyWhiteFigureSquare) >= 0)
        data.m_ucKeyFigureReplySquare = key;

    // No moves: refuted.
    if (count == 0)
        return kCompactRefuted;

    // The moves.
    TSearchControl& control = problem.m_ctl;
    const int16_t self = data.m_shThreadNumber;
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        for (uint8_t state; (state = control.State()) != CS_RUN && control.IsFor(self);) {
            if (state >= CS_REQUEST)
                return kCompactStopOrCycle;
            control.WaitWhilePaused(self, kPausePollGeneric);
        }
        TChessboard& child = ProbeChildSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        legal = true;
        uint16_t earlier = 0;
        if (RepeatsEarlierPosition(child, earlier)) {
            // Without safe mode the repetition simply refutes the move.
            if (problem.m_bQuickModeOff) {
                cycle = true;
                best = std::min(best, earlier);
            }
            continue;
        }
        if (!ApplyWhiteMoveFilters(node, child) ||
            ((node.heuristics & SH_KEYWHITEFIGURE) && !KeepsKeyFigureLine(node, moves[i], key, data))) {
            pruned = true;
            continue;
        }
        const uint8_t c = AnalyzeBlackRepliesCompact(child, a > 0 ? static_cast<uint16_t>(a - 1) : 0);
        if (c == kCompactNotRefuted) {
            InsertIntoSubregisterGuarded(node, static_cast<uint16_t>(a + 1), false);
            return kCompactNotRefuted;
        }
        if (c == kCompactRefutedPartly) {
            pruned = true;
        } else if (c == kCompactStopOrCycle) {
            cycle = true;
            best = std::min(best, data.m_ausPlyValue[h]);
        }
    }

    // No legal move: refuted; keep the repetition horizon.
    if (!legal)
        return kCompactRefuted;
    if (cycle && best > h && best != kNoCycle) {
        data.m_ausPlyValue[h + 1] = best;
        return kCompactStopOrCycle;
    }
    InsertIntoSubregisterGuarded(node, h, true);
    return cycle || pruned ? kCompactRefutedPartly : kCompactRefuted;
}

uint8_t AnalyzeBlackRepliesCompact(TChessboard& node, uint16_t budget)
{
    assert(node.problem && node.analysisData && !node.IsWhiteToMove());
    const auto [data, problem, h, a, open] = EnterCompactNode(node, budget);
    if (!open)
        return kCompactNotRefuted;

    // A held thread waits here; a cancelled or stopped one answers no refutation.
    if (!WaitWhileHeld(&problem, data))
        return kCompactNotRefuted;

    // Replies, with a pass in one-colour play.
    TMove replies[kMaxSideMoves];
    int count = GenerateAllBlackMoves(node, replies);
    const bool inCheck = IsCheckCode(node.blackKingCheck);
    if ((node.heuristics & SH_ONECOLORPLAYPOSSIBLE) && (node.colourMode & CM_ONECOLOUR_MASK) && !inCheck &&
        count < kMaxSideMoves)
        replies[count++] = MakeMove(0, 0);
    count = std::min(count, kMaxMoves);

    // The verified reply list.
    if (a >= 2) {
        const int n = BuildBlackReplyListVerified(node, count, replies);
        if (n == kNodeUndecided || n == kNodeRefutedByHeuristics)
            return kCompactRefutedPartly;
        if (IsRepetitionAnswer(n))
            return RepetitionAbove(data, h);
        count = n;
    }

    // Mate or stalemate.
    if (count == 0)
        return inCheck ? kCompactNotRefuted : kCompactRefuted;

    // The replies.
    const TControlReader reader{data.m_shThreadNumber, h, &data.m_ucStopState, kPausePollGeneric};
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        switch (problem.m_ctl.CheckMoveLoop(reader, replies, count, i)) {
        case TControlCheck::Go: break;
        case TControlCheck::Reordered:
            data.m_aucPlyMoveCount[h].store(static_cast<uint8_t>(count), std::memory_order_relaxed);
            data.m_apPlyMoves[h].store(replies, std::memory_order_relaxed);
            break;
        default: return kCompactStopOrCycle;
        }
        TChessboard& child = ProbeChildSlot(node);
        const uint8_t made = MakeBlackMove(child, replies[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return kCompactRefuted;
        legal = true;
        if (IsMateInOne(child))
            continue;
        if (a <= 1) {
            // The last Black ply: only a proof refutes, anything else is passed over.
            uint16_t earlier = 0;
            if (RepeatsEarlierPosition(child, earlier)) {
                data.m_ausPlyValue[h + 1] = earlier;
                return kCompactStopOrCycle;
            }
            const int8_t verdict = GetMoveHeuristicVerdict(child, nullptr);
            if (verdict > 0)
                return static_cast<uint8_t>(verdict);
            continue;
        }
        const auto below = static_cast<uint16_t>(a - 1);
        const uint8_t known = ProbeTemporaryRegisterByPlies(child, below);
        if (known == kPlyProbeMate)
            continue;
        if (known == kPlyProbeNoMate || known == kPlyProbeDoubtful) {
            InsertIntoSubregisterGuarded(child, child.halfMovesLeft, true);
            return kCompactRefutedPartly;
        }
        const uint8_t c = AnalyzeWhiteToMoveCompact(child, below);
        if (c == kCompactNotRefuted)
            continue;
        if (c == kCompactStopOrCycle)
            return RepetitionAbove(data, h);
        InsertIntoSubregisterGuarded(child, child.halfMovesLeft, true);
        return c;
    }

    // No reply: refuted unless Black is in check.
    return legal || inCheck ? kCompactNotRefuted : kCompactRefuted;
}
