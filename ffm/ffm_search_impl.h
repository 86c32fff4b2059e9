#pragma once
// The one body of FfmSearch. Only the instantiation files of ffm_search_instances.h include this
// header; each instantiates its own rows of the table. Every difference between instances is an
// `if constexpr` on the six parameters, so what a parameter switches off is absent from the
// instance.

#include <algorithm>
#include <cstdint>

#include "board/repetition.h"
#include "ffm/ffm_search.h"
#include "ffm/ffm_search_steps.h"
#include "heuristics/heuristic_flags.h"
#include "registers/aggregated_temporary_register.h"
#include "search/king_band_pass.h"
#include "threads/thread_analysis_data.h"

// The node's candidate phase and move loop: for FfmType 7 to 9 first the type-2 search on the
// node itself; then White's candidates (the handed list, or the generator), their ordering, the
// hand-off to a level, and the White move loop with Black's replies and the recursion.
template <uint8_t FfmType, int8_t VerifyHeuristics, uint8_t bLogMoves, uint8_t bUseTemporaryRegister,
    uint8_t bQueenMoveDepthCap, int16_t m_shLookForQuickerMateDepth>
int8_t SearchFfmCandidates(TChessboard& /*node*/, uint16_t /*budget*/, const TFfmEntry& /*entry*/)
{
    // stand-in: #98 the candidate phase and the move loop are not built yet; they find no mate.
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
    if constexpr (kFfmSearchHooks) {
        constexpr TFfmSearchTuple kTuple{bLogMoves, kDepth, bUseTemporaryRegister, FfmType, VerifyHeuristics,
            bQueenMoveDepthCap};
        RecordFfmSearch({FfmSearchEvent::Entry, &node, kTuple, budget, {}, 0});
        if (const TFfmSearchScript script = FfmSearchScript())
            return script(kTuple, node, budget) != 0 ? 1 : 0;
    }
    // Its only caller passes the unlimited budget; the node keeps to it whatever it is passed.
    if constexpr (kDepth == -11)
        budget = kFfmWorkerBudget;

    // 1. Entry: the entry mark first, then the handed list, which only this node may use.
    const bool entryMark = (node.heuristics & SH_FINDFORCEDMATE) != 0;
    TFfmEntry entry;
    entry.plyCap = FfmPlyCap(budget);
    TakeHandedList(node, entry);

    // 2. Short task.
    if (IsFfmShortTask(node, entry.plyCap))
        return RunFfmShortTask<bLogMoves != 0>(node, entry.plyCap);

    // 3. Register lookup.
    if constexpr (bUseTemporaryRegister != 0) {
        const int8_t known = LookUpFfmNode(node, entry.plyCap, entryMark);
        if (known == TAggregatedTemporaryChessboardRegister::kMate)
            return 1;
        if (known == TAggregatedTemporaryChessboardRegister::kNoMate)
            return 0;
    } else {
        (void)entryMark;
    }

    // 4. Start-position flags.
    SetStartPositionFlags(node, entry);

    if constexpr (kDepth != -11) {
        // 5. Progress.
        if constexpr (kDepth == 9)
            CallFfmProgress(node);
        // 6-8. The quicker-mate probe under its own heuristic set; the node's set, key and STRICT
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
        // 9. A quicker mate.
        if (plies != 0) {
            if constexpr (bUseTemporaryRegister != 0)
                StoreProbeMate(node, plies);
            return 1;
        }
    }

    // 11. Repetition in the line.
    if constexpr (FfmType <= 2)
        entry.repeatedInLine = IsRepeatedInLine(node, 8);

    // 10, 12-17.
    return SearchFfmCandidates<FfmType, VerifyHeuristics, bLogMoves, bUseTemporaryRegister, bQueenMoveDepthCap,
        kDepth>(node, budget, entry);
}
