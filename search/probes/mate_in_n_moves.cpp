#include "search/probes/mate_in_n_moves.h"

#include <algorithm>
#include <cstdlib>

#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/heuristics_scope.h"
#include "board/make_move.h"
#include "board/repetition.h"
#include "board/side_moves.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_move_steps.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/black_reply_lists.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_n_services.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quicker_mate.h"
#include "threads/thread_analysis_data.h"

namespace {

// The FindForcedMate type of the bounded node ("threat #1"): its candidates away from the start
// position, and the thread's type around its retry after a failed checks-only recursion.
constexpr uint8_t kBoundedFfmType = 3;
// The budget of the replies to a queen move while Black has fewer than three inner officers.
constexpr uint16_t kQueenMoveBudget = 4;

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
    const TFfmTypeScope type(*g.analysisData, kBoundedFfmType);
    g.heuristicsKey = ComputeHeuristicsKey(g);
    return FfmSearchForMoveLimit(g, budget) != 0;
}

}  // namespace

uint8_t StartPositionCandidateTier(const TChessboard& node)
{
    const int h = node.halfMovesLeft;
    if (h < 13)
        return 0;
    if (IsStartPositionLessCapturedBlackPawn(node))
        return 2;
    const TChessboard* grandparent = node.parent != nullptr ? node.parent->parent : nullptr;
    if (node.taskHalfMoves - h >= 6 && grandparent != nullptr && IsStartPositionLessCapturedBlackPawn(*grandparent))
        return 1;
    return 0;
}

uint16_t FfmReplyBudget(const TChessboard& node, const TChessboard& child, const TMove& move, uint16_t n)
{
    const uint16_t budget = static_cast<uint16_t>(n - 1);
    if (child.squares[move.to] == WHITE_QUEEN && CountInnerBlackOfficers(node) < 3)
        return std::min(budget, kQueenMoveBudget);
    return budget;
}

template <MateWithinMoves Kind>
bool FindMateWithinMoves(TChessboard& node, uint16_t n)
{
    constexpr bool ChecksOnly = Kind == MateWithinMoves::ChecksOnly;
    // The FindForcedMate node publishes no replies and no move indices, and its candidate list
    // only when a steering request reorders it.
    constexpr bool Shows = Kind != MateWithinMoves::FfmBounded;
    TThreadAnalysisData& data = *node.analysisData;
    if constexpr (Kind == MateWithinMoves::FfmBounded)
        ++data.m_ullFfmNodeCount;
    const int h = node.halfMovesLeft;
    const int d = 2 * n - 1;
    if (n == 0 || h == 0)
        return false;

    // Handed-over moves.
    TMove candidates[kMaxMoves];
    int count = -1;
    if (Kind != MateWithinMoves::FfmBounded && data.m_ucHandOverMode != 0) {
        data.m_ucHandOverMode = 0;
        count = data.m_pHandedMoves != nullptr ? std::min<int>(data.m_ucHandedMoveCount, kMaxMoves) : 0;
        std::copy(data.m_pHandedMoves, data.m_pHandedMoves + count, candidates);
    }

    // Short searches.
    if (h <= 3 || d <= 3) {
        if (std::min(h, d) != 3)
            return IsMateInOne(node);
        return IsMateInOne(node) || ProbeTemporaryRegister(h == 3 ? node : CutNodeDepth(node, 3));
    }

    // Register lookup.
    if (MayUseOwnTable(node)) {
        const int8_t r = node.problem->m_regTemporary.Lookup(static_cast<uint16_t>(std::min(h, d)), node.squares,
            node.heuristics, node.heuristicsKey);
        const bool decided =
            r > TAggregatedTemporaryChessboardRegister::kUnknown && ((node.heuristics & SH_FINDFORCEDMATE) || r >= 0);
        if (decided)
            return r > 0;
    }

    // Start-position tests.
    const uint8_t tier = StartPositionCandidateTier(node);

    // A quicker mate without heuristics.
    bool repeated = false;
    if constexpr (Kind == MateWithinMoves::Plain) {
        const int probe = std::min({11, d - 2, h});
        bool mate;
        {
            TWithoutHeuristics plain(node);
            mate = IsMateWithinPlies(node, static_cast<uint16_t>(probe));
        }
        if (mate)
            return RegisterLoopMate(node, probe);
    } else if constexpr (ChecksOnly) {
        repeated = IsRepeatedInLine(node, 8);
    }

    // White's candidates.
    if (count < 0) {
        if constexpr (ChecksOnly)
            count = tier != 0 ? FfmGeneratorDispatch(node, tier, candidates, repeated)
                              : GenerateFfmCandidates0(node, candidates);
        else
            count = tier != 0
                ? FfmGeneratorDispatch(node, static_cast<uint8_t>(kBoundedFfmType + tier), candidates, false)
                : GenerateFfmCandidates3(node, candidates);
    }
    TShownMoves shown(data, static_cast<uint16_t>(h));
    if constexpr (Shows)
        shown.Show(candidates, count);
    if (count == 0)
        return false;

    // The move loop; a checks-only search keeps the candidates that give check.
    const auto keep = [](const TChessboard& child) { return !ChecksOnly || IsCheckCode(child.blackKingCheck); };
    const auto replyBudget = [&](const TChessboard& child, const TMove& move) {
        return Kind == MateWithinMoves::Plain ? static_cast<uint16_t>(n - 1) : FfmReplyBudget(node, child, move, n);
    };
    const auto searchReply = [&](const TChessboard&, TChessboard& g, const TMove&, uint16_t budget) {
        bool mated = FindMateWithinMoves<Kind>(g, budget);
        ResetServedRequest(node);
        if (!mated && ChecksOnly && repeated)
            mated = TryBoundedSearch(g, budget);
        return mated;
    };
    return RunFfmCandidateLoop<Shows>(node, candidates, count, shown, d, BuildBlackReplyList, keep, replyBudget,
        searchReply);
}

template bool FindMateWithinMoves<MateWithinMoves::Plain>(TChessboard&, uint16_t);
template bool FindMateWithinMoves<MateWithinMoves::ChecksOnly>(TChessboard&, uint16_t);
template bool FindMateWithinMoves<MateWithinMoves::FfmBounded>(TChessboard&, uint16_t);
