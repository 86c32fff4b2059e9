// The forced-mate search that a candidate evaluation runs after a Black capture of a White
// officer: White plays the candidates of type 2 (type 3 in the Next form) after a quicker-mate
// probe, Black every reply the Verified reply list keeps.

#include <algorithm>
#include <atomic>

#include "board/heuristics_key.h"
#include "board/heuristics_scope.h"
#include "board/repetition.h"
#include "board/side_moves.h"
#include "ffm/ffm_candidate_recipes.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_move_steps.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/replies/black_reply_lists.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_n_moves.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quicker_mate.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kChecksType = 2;
constexpr uint8_t kThreatType = 3;
constexpr int kLongestProbe = 11;
// Nodes with this many half-moves left (and as long a budget) order their candidates.
constexpr int kOrderingHalfMoves = 13;
// The progress display is told of every node whose half-moves left are 11 modulo 32.
constexpr int kProgressPeriod = 32;
constexpr int kProgressPhase = 11;

// The node without the FindForcedMate heuristic (and, in custom mode, without the surrounded
// king) for the scope's length; its set and key come back on every way out.
class TProbeHeuristics : public THeuristicsScope {
public:
    explicit TProbeHeuristics(TChessboard& node) : THeuristicsScope(node)
    {
        node.heuristics &= ~SH_FINDFORCEDMATE;
        if (node.analysisData->m_bFfmCustom != 0)
            node.heuristics &= ~SH_ASSERTBLACKKINGSURROUNDED;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
};

template <uint8_t Type>
bool SearchForCandidates(TChessboard& node, uint16_t b)
{
    static_assert(Type == kChecksType || Type == kThreatType);
    TThreadAnalysisData& data = *node.analysisData;
    ++data.m_ullFfmNodeCount;
    const int h = node.halfMovesLeft;
    const int cap = 2 * b - 1;
    if (b == 0 || h == 0)
        return false;

    // The short budget settles the line.
    if (h <= 3 || cap <= 3) {
        if (std::min(h, cap) != 3)
            return IsMateInOne(node);
        return IsMateInOne(node) || ProbeTemporaryRegister(h == 3 ? node : CutNodeDepth(node, 3));
    }

    const uint8_t tier = StartPositionCandidateTier(node);

    if (h % kProgressPeriod == kProgressPhase && (h == kProgressPhase || node.taskHalfMoves - h >= kProgressPhase))
        if (const TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_acquire))
            progress(&node, 0);

    // A quicker mate without the FindForcedMate heuristic.
    const int probe = std::min({cap - 2, h, kLongestProbe});
    NoteFfmCandidateStep(FfmCandidateStep::MateProbe, static_cast<uint8_t>(probe));
    bool mate;
    {
        TProbeHeuristics plain(node);
        mate = IsMateWithinPlies(node, static_cast<uint16_t>(probe));
    }
    if (mate)
        return RegisterLoopMate(node, probe);

    const bool repeated = Type == kChecksType && IsRepeatedInLine(node, 8);

    TMove candidates[kMaxMoves];
    int count = FfmGeneratorDispatchVerified(node, static_cast<uint8_t>(Type + tier), candidates, repeated);
    if (std::min(cap, h) >= kOrderingHalfMoves) {
        NoteFfmCandidateStep(FfmCandidateStep::Ordering);
        int decided = 0;
        uint8_t marked = 0;
        count = OrderWhiteMoves(node, count, candidates, decided, marked, 0, nullptr);
        if (decided != 0)
            return true;
    }
    TShownMoves shown(data, static_cast<uint16_t>(h));
    shown.Show(candidates, count);
    if (count == 0)
        return false;

    const auto keep = [](const TChessboard&) { return true; };
    const auto replyBudget = [b](const TChessboard&, const TMove&) { return static_cast<uint16_t>(b - 1); };
    // A reply that holds against the checks on a repeating line meets the threats.
    const auto searchReply = [&](const TChessboard&, TChessboard& g, const TMove&, uint16_t budget) {
        bool mated = SearchForCandidates<Type>(g, budget);
        if (Type == kChecksType && !mated && repeated) {
            TFfmTypeScope threatType(data, kThreatType);
            g.heuristicsKey = ComputeHeuristicsKey(g);
            mated = SearchForCandidates<kThreatType>(g, budget);
        }
        return mated;
    };
    return RunFfmCandidateLoop<true>(node, candidates, count, shown, cap, BuildBlackReplyListVerified, keep,
        replyBudget, searchReply);
}

}  // namespace

bool FfmSearchForCandidates(TChessboard& node, uint16_t budget)
{
    return SearchForCandidates<kChecksType>(node, budget);
}

bool FfmSearchForCandidatesNext(TChessboard& node, uint16_t budget)
{
    return SearchForCandidates<kThreatType>(node, budget);
}
