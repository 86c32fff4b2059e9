#pragma once
// The one body of FfmSearch. Only the instantiation files of ffm_search_instances.h include this
// header; each instantiates its own rows of the table. Every difference between instances is an
// `if constexpr` on the six parameters, so what a parameter switches off is absent from the
// instance.

#include <algorithm>
#include <cstdint>

#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/repetition.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_level_launcher_impl.h"
#include "ffm/ffm_move_steps.h"
#include "ffm/ffm_search.h"
#include "ffm/ffm_search_steps.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/replies/black_reply_lists.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "registers/aggregated_temporary_register.h"
#include "search/king_band_pass.h"
#include "search/probes/mate_in_n_moves.h"
#include "threads/thread_analysis_data.h"

// The reply-list builder of the instance.
template <int8_t VerifyHeuristics, uint8_t bLogMoves>
constexpr TReplyListBuilder FfmReplyListBuilder()
{
    if constexpr (VerifyHeuristics == 1)
        return bLogMoves != 0 ? &BuildBlackReplyListVerifiedLogged : &BuildBlackReplyListVerified;
    else
        return bLogMoves != 0 ? &BuildBlackReplyListLogged : &BuildBlackReplyList;
}

// White's candidates of the node into `list`: those of its own FfmType, or of the level the
// start-position flags give; the threat flag is the line's repetition for types 0 to 2.
template <uint8_t FfmType, int8_t VerifyHeuristics>
uint8_t GenerateFfmNodeCandidates(TChessboard& node, const TFfmEntry& entry, TMove* list)
{
    const uint8_t level = FfmCandidateLevel(FfmType, entry);
    const bool threat = FfmType <= 2 && entry.repeatedInLine;
    RecordFfmSearch({FfmSearchEvent::Generator, &node, {}, 0, {}, level});
    // The dispatch at the node's own type is its own generator; VerifyHeuristics 1 takes the
    // verified members.
    if constexpr (VerifyHeuristics == 1)
        return FfmGeneratorDispatchVerified(node, level, list, threat);
    else
        return FfmGeneratorDispatch(node, level, list, threat);
}

// The level launcher of the node's own six values, or in test builds its script; the answer as
// the node reads it (1, 0 or kNoWorkerStarted).
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t HandOffFfmNode(TChessboard& node, uint8_t count, TMove* list, uint16_t budget)
{
    RecordFfmSearch({FfmSearchEvent::HandOff, &node, {}, budget, {}, count});
    if (const TFfmLaunchScript script = FfmLaunchScript())
        return FfmLevelAnswer(script(node, count, list));
    return FfmLevelAnswer(LaunchMultithreadingLevel<FfmType, VerifyHeuristics, bLogMoves, bUseTemporaryRegister,
        bQueenMoveDepthCap, m_shLookForQuickerMateDepth>(node, count, list, budget));
}

// The node's mate: registered first (the registration keeps its own guards), then the mate line
// of the position after White's move.
template <uint8_t bLogMoves, uint8_t bUseTemporaryRegister>
int8_t FfmMateExit(TChessboard& node, const TChessboard& child, uint16_t plyCap)
{
    if constexpr (bUseTemporaryRegister != 0)
        StoreFfmMate(node, plyCap);
    if constexpr (bLogMoves != 0)
        LogResult(child, 1);
    return 1;
}

// The node's candidate phase and move loop: for FfmType 7 to 9 first the type-2 search on the
// node itself; then White's candidates (the handed list, or the generator), their ordering, the
// hand-off to a level, and the White move loop with Black's replies and the recursion.
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t SearchFfmCandidates(TChessboard& node, uint16_t budget, const TFfmEntry& entry)
{
    constexpr int16_t kDepth = m_shLookForQuickerMateDepth;
    // The node without a probe searches its replies with the depth-11 nodes.
    constexpr int16_t kChildDepth = kDepth == -11 ? 11 : kDepth;
    TThreadAnalysisData& data = *node.analysisData;
    const uint16_t h = node.halfMovesLeft;

    // The type-2 search on the node itself.
    if constexpr (FfmType >= 7) {
        if (WantsFfmType2Search(node) &&
            FfmSearch<2, VerifyHeuristics, 0, bUseTemporaryRegister, 0, kDepth>(node, budget) != 0)
            return 1;
    }

    // White's candidates.
    TMove list[kMaxMoves];
    uint8_t count = 0;
    if (entry.handed) {
        count = CopyHandedList(node, entry, list);
    } else {
        count = GenerateFfmNodeCandidates<FfmType, VerifyHeuristics>(node, entry, list);
        if constexpr (bLogMoves != 0)
            if (count == 0)
                data.m_uiResponsibleHeuristic = SH_FINDFORCEDMATE;
    }

    // Ordering; a mate it proves ends the node.
    if (OrderFfmCandidates(node, entry.plyCap, list, count))
        return 1;

    // The hand-off to a level.
    if (MayHandOffFfmNode(node, budget, entry, count)) {
        const int8_t answer = HandOffFfmNode<FfmType, VerifyHeuristics, bLogMoves, bUseTemporaryRegister,
            bQueenMoveDepthCap, kDepth>(node, count, list, budget);
        if (answer != kNoWorkerStarted)
            return answer;
    }

    // Publication; the list is taken down, count first, on every way out.
    TShownMoves shown(data, h);
    shown.Show(list, count);
    if (count == 0) {
        if constexpr (bLogMoves != 0)
            LogResult(node, kVerdictDoubtful);
        return 0;
    }

    // The White move loop.
    constexpr TReplyListBuilder kBuild = FfmReplyListBuilder<VerifyHeuristics, bLogMoves>();
    for (int i = 0; i < count; ++i) {
        // The loop-head control point.
        if (node.problem != nullptr) {
            const ControlAnswer answer = ServeControlRequests(node, list, count, i, shown);
            if (answer != ControlAnswer::GoOn)
                return answer == ControlAnswer::Mate ? 1 : 0;
        }
        // The move on the child.
        TChessboard& child = NextNodeSlot(node);
        TMove move = list[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if constexpr (FfmType == 0)
            if (!IsCheckCode(child.blackKingCheck))
                continue;
        shown.Index(i);
        if constexpr (bLogMoves != 0)
            LogMove(child, move, true);
        if (RepeatsInLoop(child))
            continue;
        const bool check = IsCheckCode(child.blackKingCheck);
        if (check && !BlackHasLegalMove(child))
            return FfmMateExit<bLogMoves, bUseTemporaryRegister>(node, child, entry.plyCap);

        // Black's replies.
        TMove replies[kMaxSideMoves];
        const int n = ListBlackReplies(child, replies, h, kBuild);
        if (IsReplyListVerdict(n))
            continue;
        TShownMoves shownReplies(data, child.halfMovesLeft);
        shownReplies.Show(replies, n);
        const uint16_t childBudget =
            bQueenMoveDepthCap != 0 ? FfmReplyBudget(node, child, move, budget) : static_cast<uint16_t>(budget - 1);
        bool made = false;
        bool refuted = false;
        for (int k = 0; k < n && !refuted; ++k) {
            TChessboard& g = NextNodeSlot(child);
            const uint8_t r = MakeBlackMove(g, replies[k], false);
            if (r == kMoveRefused)
                continue;
            made = true;
            if (r == kMoveRefuted) {
                refuted = true;
                break;
            }
            shownReplies.Index(k);
            if constexpr (bLogMoves != 0)
                LogMove(g, replies[k], true);
            if (RepeatsInLoop(g)) {
                refuted = true;
                break;
            }
            int8_t res = FfmSearch<FfmType, VerifyHeuristics, bLogMoves, bUseTemporaryRegister, bQueenMoveDepthCap,
                kChildDepth>(g, childBudget);
            // The type-3 retry of a line that closed a cycle of checks.
            if constexpr (FfmType <= 2) {
                if (res == 0 && entry.repeatedInLine) {
                    const TFfmTypeScope type3(data, 3);
                    g.heuristicsKey = ComputeHeuristicsKey(g);
                    res = FfmSearch<3, VerifyHeuristics, bLogMoves, bUseTemporaryRegister, bQueenMoveDepthCap,
                        kChildDepth>(g, childBudget);
                }
            }
            // The reply-loop control point.
            ResetServedRequest(node);
            // A mate of the fallback answers this reply only; the later replies are still searched.
            if (res == 0 &&
                !(FallbackFitsReplyBudget(g, childBudget) &&
                    TryOfficerCaptureFallback(node, child, g, move, bLogMoves != 0)))
                refuted = true;
        }
        if (refuted || !EndOfRepliesMates(child, made))
            continue;
        return FfmMateExit<bLogMoves, bUseTemporaryRegister>(node, child, entry.plyCap);
    }

    // No candidate mates.
    if constexpr (bLogMoves != 0)
        LogResult(node, kVerdictDoubtful);
    return 0;
}

template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t FfmSearch(TChessboard& node, uint16_t budget)
{
    constexpr int16_t kDepth = m_shLookForQuickerMateDepth;
    static_assert(FfmType <= 9, "FfmType is 0 to 9");
    static_assert(VerifyHeuristics >= -1 && VerifyHeuristics <= 1, "VerifyHeuristics is -1, 0 or 1");
    static_assert(bLogMoves <= 1 && bUseTemporaryRegister <= 1 && bQueenMoveDepthCap <= 1, "the flags are 0 or 1");
    static_assert(kDepth == 9 || kDepth == 11 || kDepth == -11, "the quicker-mate depth is 9, 11 or -11");
    // The node without a probe is the type-2 search of the FfmType 7-9 roots, and only that.
    static_assert(kDepth != -11 ||
            (FfmType == 2 && bLogMoves == 0 && bUseTemporaryRegister == 1 && bQueenMoveDepthCap == 0),
        "depth -11 is the type-2 node with the register, without the log and the queen cap");

    TThreadAnalysisData& data = *node.analysisData;
    ++data.m_ullFfmNodeCount;
    constexpr TFfmSearchTuple kTuple{bLogMoves, kDepth, bUseTemporaryRegister, FfmType, VerifyHeuristics,
        bQueenMoveDepthCap};
    RecordFfmSearch({FfmSearchEvent::Entry, &node, kTuple, budget, {}, 0});
    if (const TFfmSearchScript script = FfmSearchScript())
        if (const int8_t scripted = script(kTuple, node, budget); scripted >= 0)
            return scripted != 0 ? 1 : 0;
    // Its only caller passes the unlimited budget; the node keeps to it whatever it is passed.
    if constexpr (kDepth == -11)
        budget = kFfmWorkerBudget;

    // Entry: the entry mark first, then the handed list, which only this node may use.
    const bool entryMark = (node.heuristics & SH_FINDFORCEDMATE) != 0;
    TFfmEntry entry;
    entry.plyCap = FfmPlyCap(budget);
    TakeHandedList(node, entry);

    // Short task.
    if (IsFfmShortTask(node, entry.plyCap))
        return RunFfmShortTask<bLogMoves != 0>(node, entry.plyCap);

    // Register lookup.
    if constexpr (bUseTemporaryRegister != 0) {
        const int8_t known = LookUpFfmNode(node, entry.plyCap, entryMark);
        if (known == TAggregatedTemporaryChessboardRegister::kMate)
            return 1;
        if (known == TAggregatedTemporaryChessboardRegister::kNoMate)
            return 0;
    } else {
        (void)entryMark;
    }

    // Start-position flags.
    SetStartPositionFlags(node, entry);

    if constexpr (kDepth != -11) {
        // Progress.
        if constexpr (kDepth == 9)
            CallFfmProgress(node);
        // The quicker-mate probe under its own heuristic set; the node's set, key and STRICT
        // option come back on every way out, a throwing probe included.
        uint16_t plies = 0;
        {
            const TKingBandState restore(node);
            SetProbeHeuristics<VerifyHeuristics>(node);
            if (entry.plyCap <= 15)
                plies = ProbeMateWithinCap(node, entry.plyCap);
            else if constexpr (kDepth == 11)
                plies = ProbeDepth11(node);
            else
                plies = ProbeGraded(node, entry);
        }
        // A quicker mate.
        if (plies != 0) {
            if constexpr (bUseTemporaryRegister != 0)
                StoreFfmMate(node, plies);
            return 1;
        }
    }

    // Repetition in the line.
    if constexpr (FfmType <= 2)
        entry.repeatedInLine = IsRepeatedInLine(node, 8);

    // Search the candidates.
    return SearchFfmCandidates<FfmType, VerifyHeuristics, bLogMoves, bUseTemporaryRegister, bQueenMoveDepthCap,
        kDepth>(node, budget, entry);
}
