// The one body of the FindForcedMate roots and its 60 instances. Every difference between the
// instances is a compile-time choice on the three parameters: the root generator, the reply-list
// builder, the node searches, the type-3 retry, the entry step and the moves-log calls.

#include "ffm/ffm_root_analysis.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_move_steps.h"
#include "ffm/ffm_search.h"
#include "ffm/ffm_search_steps.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/replies/black_reply_lists.h"
#include "threads/thread_analysis_data.h"

namespace {

// The type whose node search retries a failed reply of types 0 to 2 in a repeating line.
constexpr uint8_t kRetryFfmType = 3;

using TRootGenerator = uint8_t (*)(TChessboard& node, TMove* list, TMove rootMove, bool threat);

// The root generators by FfmType: the plain forms (VerifyHeuristics 0 and -1) and the verified
// ones (VerifyHeuristics 1). Type 0 has one form for every mode.
constexpr TRootGenerator kPlainRootGenerators[kFfmTypeCount] = {&GenerateFfmRootCandidates0,
    &GenerateFfmRootCandidates1, &GenerateFfmRootCandidates2, &GenerateFfmRootCandidates3, &GenerateFfmRootCandidates4,
    &GenerateFfmRootCandidates5, &GenerateFfmRootCandidates6, &GenerateFfmRootCandidates7, &GenerateFfmRootCandidates8,
    &GenerateFfmRootCandidates9};
constexpr TRootGenerator kVerifiedRootGenerators[kFfmTypeCount] = {&GenerateFfmRootCandidates0,
    &GenerateFfmRootCandidates1Verified, &GenerateFfmRootCandidates2Verified, &GenerateFfmRootCandidates3Verified,
    &GenerateFfmRootCandidates4Verified, &GenerateFfmRootCandidates5Verified, &GenerateFfmRootCandidates6Verified,
    &GenerateFfmRootCandidates7Verified, &GenerateFfmRootCandidates8Verified, &GenerateFfmRootCandidates9Verified};

template <uint8_t FfmType, int8_t VerifyHeuristics>
constexpr TRootGenerator RootGenerator()
{
    return VerifyHeuristics == 1 ? kVerifiedRootGenerators[FfmType] : kPlainRootGenerators[FfmType];
}

template <int8_t VerifyHeuristics, bool bLogMoves>
constexpr TReplyListBuilder RootReplyListBuilder()
{
    if constexpr (VerifyHeuristics == 1)
        return bLogMoves ? &BuildBlackReplyListVerifiedLogged : &BuildBlackReplyListVerified;
    else
        return bLogMoves ? &BuildBlackReplyListLogged : &BuildBlackReplyList;
}

// The candidate `move`, made into `child`: Black's replies, each searched by the instance's node
// search (types 0 to 2 retry a failed one with type 3 in a repeating line) and, when it escapes,
// by the officer-capture fallback. True when the move mates: every reply refuted, and Black in
// check or at least one reply made.
template <uint8_t FfmType, int8_t VerifyHeuristics, bool bLogMoves>
bool RootMoveMates(TChessboard& root, TChessboard& child, const TMove& move, bool repeated, uint16_t budget)
{
    constexpr uint8_t kLog = bLogMoves ? 1 : 0;
    constexpr int16_t kDepth = FfmType >= 7 ? 11 : 9;
    TThreadAnalysisData& data = *root.analysisData;
    if (IsCheckCode(child.blackKingCheck) && !BlackHasLegalMove(child))
        return true;

    TMove replies[kMaxSideMoves];
    const int count =
        ListBlackReplies(child, replies, root.halfMovesLeft, RootReplyListBuilder<VerifyHeuristics, bLogMoves>());
    if (IsReplyListVerdict(count))
        return false;
    TShownMoves shownReplies(data, child.halfMovesLeft);
    shownReplies.Show(replies, count);
    const auto replyBudget = static_cast<uint16_t>(budget - 1);
    bool made = false;
    for (int k = 0; k < count; ++k) {
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t r = MakeBlackMove(reply, replies[k], false);
        if (r == kMoveRefused)
            continue;
        made = true;
        if (r == kMoveRefuted)
            return false;
        shownReplies.Index(k);
        if constexpr (bLogMoves)
            LogMove(reply, replies[k], true);
        if (RepeatsInLoop(reply))
            return false;
        int8_t refuted = FfmSearch<FfmType, VerifyHeuristics, kLog, 1, 0, kDepth>(reply, replyBudget);
        if constexpr (FfmType <= 2) {
            if (refuted == 0 && repeated) {
                const TFfmTypeScope retry(data, kRetryFfmType);
                reply.heuristicsKey = ComputeHeuristicsKey(reply);
                refuted = FfmSearch<kRetryFfmType, VerifyHeuristics, kLog, 1, 0, 9>(reply, replyBudget);
            }
        }
        ResetServedRequest(root);
        // A mate of the fallback answers this reply only; the later replies are still searched.
        if (refuted == 0 &&
            !(FallbackFitsReplyBudget(reply, replyBudget) &&
                TryOfficerCaptureFallback(root, child, reply, move, bLogMoves)))
            return false;
    }
    return EndOfRepliesMates(child, made);
}

}  // namespace

template <uint8_t FfmType, int8_t VerifyHeuristics, bool bLogMoves>
int8_t FfmRootAnalysis(TChessboard& root, uint16_t budget)
{
    static_assert(FfmType < kFfmTypeCount, "FfmType is 0 to 9");
    static_assert(VerifyHeuristics >= -1 && VerifyHeuristics <= 1, "VerifyHeuristics is -1, 0 or 1");
    // The callers run a root from more than one half-move left, White to move.
    assert(root.analysisData != nullptr && root.halfMovesLeft >= 3 && root.IsWhiteToMove());
    TThreadAnalysisData& data = *root.analysisData;

    // Entry: the handed list is this call's alone, so the flag goes first; then the preset move.
    const bool handed = data.m_ucHandOverMode != 0;
    data.m_ucHandOverMode = 0;
    const TMove* handedMoves = handed ? data.m_pHandedMoves : nullptr;
    const uint8_t handedCount =
        handedMoves != nullptr ? static_cast<uint8_t>(std::min<int>(data.m_ucHandedMoveCount, kMaxMoves)) : 0;
    const TMove preset = data.m_FfmPresetMove;
    RecordFfmSearch({FfmSearchEvent::Entry, &root, FfmRootTuple(FfmType, VerifyHeuristics, bLogMoves), budget, {}, 0});

    // Types 7 to 9: right after White took a black queen, the type-2 search of the root itself.
    if constexpr (FfmType >= 7) {
        if (WantsFfmType2Search(root) && FfmSearch<2, VerifyHeuristics, 0, 1, 0, -11>(root, budget) != 0)
            return 1;
    }

    // The line's repetition with progress (types 0 to 2).
    bool repeated = false;
    if constexpr (FfmType <= 2)
        repeated = IsRepeatedInLine(root, 8);

    // The candidates: a copy of the handed list (at most kMaxMoves), or the type's generator.
    TMove list[kMaxMoves];
    uint8_t count = 0;
    if (handed) {
        data.m_ucHandOverMode = 0;
        count = handedCount;
        if (count != 0)
            std::copy(handedMoves, handedMoves + count, list);
    } else {
        count = RootGenerator<FfmType, VerifyHeuristics>()(root, list, preset, repeated);
    }

    // No candidate.
    if (count == 0) {
        if constexpr (bLogMoves) {
            if (!handed)
                data.m_uiResponsibleHeuristic = SH_FINDFORCEDMATE;
            LogResult(root, kNodeUndecided);
        }
        return 0;
    }

    // The entries equal to the preset move, each after the control check.
    TShownMoves shown(data, root.halfMovesLeft);
    for (int i = 0; i < count; ++i) {
        if (!list[i].Equals(preset))
            continue;
        // A request for this level may swap the preset move forward or move the entry before it
        // to the end; either way the entry now at i is the preset move.
        if (root.problem != nullptr) {
            const ControlAnswer answer = ServeControlRequests(root, list, count, i, shown);
            if (answer != ControlAnswer::GoOn)
                return answer == ControlAnswer::Mate ? 1 : 0;
        }
        TChessboard& child = NextNodeSlot(root);
        TMove move = list[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if constexpr (FfmType == 0) {
            if (!IsCheckCode(child.blackKingCheck))
                continue;
        }
        if constexpr (bLogMoves)
            LogMove(child, move, true);
        if (RepeatsInLoop(child))
            continue;
        if (!RootMoveMates<FfmType, VerifyHeuristics, bLogMoves>(root, child, move, repeated, budget))
            continue;
        // The mate, registered with the cap 2b - 1 (the registration saturates, never wraps).
        RegisterLoopMate(root, 2 * int{budget} - 1);
        if constexpr (bLogMoves)
            LogResult(child, kNodeMate);
        return 1;
    }

    // No entry mates.
    if constexpr (bLogMoves)
        LogResult(root, kNodeUndecided);
    return 0;
}

// The 60 instances: FfmType 0 to 9, VerifyHeuristics 1, 0 and -1, with and without the log.
#define BRENNACK_FFM_ROOT_INSTANCES(T)                                                                                 \
    template int8_t FfmRootAnalysis<T, 1, false>(TChessboard&, uint16_t);                                              \
    template int8_t FfmRootAnalysis<T, 0, false>(TChessboard&, uint16_t);                                              \
    template int8_t FfmRootAnalysis<T, -1, false>(TChessboard&, uint16_t);                                             \
    template int8_t FfmRootAnalysis<T, 1, true>(TChessboard&, uint16_t);                                               \
    template int8_t FfmRootAnalysis<T, 0, true>(TChessboard&, uint16_t);                                               \
    template int8_t FfmRootAnalysis<T, -1, true>(TChessboard&, uint16_t);
BRENNACK_FFM_ROOT_INSTANCES(0)
BRENNACK_FFM_ROOT_INSTANCES(1)
BRENNACK_FFM_ROOT_INSTANCES(2)
BRENNACK_FFM_ROOT_INSTANCES(3)
BRENNACK_FFM_ROOT_INSTANCES(4)
BRENNACK_FFM_ROOT_INSTANCES(5)
BRENNACK_FFM_ROOT_INSTANCES(6)
BRENNACK_FFM_ROOT_INSTANCES(7)
BRENNACK_FFM_ROOT_INSTANCES(8)
BRENNACK_FFM_ROOT_INSTANCES(9)
#undef BRENNACK_FFM_ROOT_INSTANCES
