#include "search/probes/short_mate_probes.h"

#include <algorithm>
#include <cassert>

#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/probes/compact_refutation.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

bool ProbeMateInTwoNoLookup(TChessboard& node) { return SearchShortMate<ShortMateStage::None, false, true>(node); }

bool ProbeMateInThreeNoLookup(TChessboard& node) { return SearchShortMate<ShortMateStage::Check, false, true>(node); }

bool FindMateInTwoNoLookup(TChessboard& node) { return SearchShortMate<ShortMateStage::Forcing, false, true>(node); }

namespace {

// Keeps the probe nesting counter raised for one probe and lowers it on every exit, also when
// the compact search throws.
class TShortMateProbeNesting {
public:
    explicit TShortMateProbeNesting(TChessboard& node) : m_rData(*node.analysisData)
    {
        if (m_rData.m_bShortMateProbe == 0)
            m_rData.m_pShortMateProbeNode = &node;
        ++m_rData.m_bShortMateProbe;
    }
    ~TShortMateProbeNesting() { --m_rData.m_bShortMateProbe; }
    TShortMateProbeNesting(const TShortMateProbeNesting&) = delete;
    TShortMateProbeNesting& operator=(const TShortMateProbeNesting&) = delete;

private:
    TThreadAnalysisData& m_rData;
};

// The pre-test before the depth-6 probe: a mate the cheaper tests already see is left to them.
bool IsShortMateSeenCheaply(TChessboard& node)
{
    if (node.halfMovesLeft == 1)
        return IsMateInOne(node);
    if (node.halfMovesLeft <= 3)
        return ProbeTemporaryRegister(node);
    return ProbeTemporaryRegister(CutNodeDepth(node, 3));
}

// At most one officer left on the board, and one of the last nine moves of the line (not past
// the root) promoted to or took a bishop, rook, queen or knight.
bool HasRecentOfficerChange(const TChessboard& node)
{
    const int officers = node.whiteQueenCount + node.blackQueenCount + node.whiteRookCount + node.blackRookCount +
        node.whiteBishopCount + node.blackBishopCount + node.whiteKnightCount + node.blackKnightCount;
    if (officers > 1 || node.parent == nullptr)
        return false;
    const TChessboard* root = node.analysisData ? node.analysisData->m_pRootNode : nullptr;
    const TChessboard* n = &node;
    for (int i = 0; i < 9 && n->parent != nullptr && n != root; ++i, n = n->parent) {
        const TMove& move = n->lastMove;
        if (move.Promotion() != 0 && IsOfficer(n->squares[move.to]))
            return true;
        if (IsOfficer(n->parent->squares[move.to]))
            return true;
    }
    return false;
}

// Pawns one step or less from promoting: white pawns on b6-h8 (squares 41-63), black pawns on
// the first two ranks.
int CountPawnsNearPromotion(const TChessboard& node)
{
    int count = 0;
    for (int s = 41; s < 64; ++s)
        count += node.squares[s] == WHITE_PAWN;
    for (int s = 0; s < 16; ++s)
        count += IsBlackPawnCode(node.squares[s]);
    return count;
}

}  // namespace

uint8_t ProbeShortMate(TChessboard& node, uint16_t firstDepth, uint16_t lastDepth, uint8_t testMateInOne)
{
    assert(node.analysisData && node.IsWhiteToMove());
    TThreadAnalysisData& data = *node.analysisData;
    // Inside a quicker-mate probe, and a mate in one is the ordinary search's. A node outside
    // a problem has no registers for the compact search.
    if (data.m_ucQuickerMateNesting != 0 || node.problem == nullptr)
        return 0;
    if (testMateInOne && IsMateInOne(node))
        return 0;
    // Mark the nesting.
    const TShortMateProbeNesting nesting(node);
    // Search each depth, two plies at a time.
    for (uint32_t depth = firstDepth; depth <= lastDepth; depth += 2) {
        if (depth == 6 && IsShortMateSeenCheaply(node))
            return 0;
        if (const uint8_t code = AnalyzeWhiteToMoveCompact(node, static_cast<uint16_t>(depth)); code != 0)
            return code;
    }
    // No mate.
    return 0;
}

uint16_t ChooseShortMateProbeDepth(const TChessboard& node)
{
    const int p = node.taskHalfMoves;
    const int n = node.halfMovesLeft;
    // The base depths from the task length.
    int c = p >= 15 ? 2 : 1;
    const int b = p >= 21 ? std::min((p - 15) / 2, 51) : 0;
    // A recent officer change.
    const bool recent = HasRecentOfficerChange(node);
    // Deep enough in the task keeps one step.
    if (n < p - 2 * std::max(b, c) && !(recent && n >= 7))
        c = 1;
    // The first depth.
    int depth = std::min(n - 1, 2 * c);
    // Long tasks go deeper.
    if (p >= 31) {
        if (n == p - 2)
            depth += 4;
        else if (n >= p - 6 || recent)
            depth += 2;
    }
    // Few pieces with pawns near promotion.
    const int pieces = 2 + node.whiteQueenCount + node.blackQueenCount + node.whiteRookCount + node.blackRookCount +
        node.whiteBishopCount + node.blackBishopCount + node.whiteKnightCount + node.blackKnightCount +
        node.whitePawnCount + node.blackPawnCount;
    if (depth > 6 && pieces <= 7 && CountPawnsNearPromotion(node) > 1)
        depth = 6;
    // Defence analysis caps the depth.
    if (depth > 4 && node.problem && node.problem->m_bDefenceAnalysis != 0)
        depth = 4;
    return static_cast<uint16_t>(std::max(depth, 0));
}

uint8_t TryShortMateProbe(TChessboard& node)
{
    assert(node.analysisData && node.IsWhiteToMove());
    TThreadAnalysisData& data = *node.analysisData;
    if (node.taskHalfMoves < 12 || node.halfMovesLeft < 10 || data.m_ucQuickerMateNesting != 0 ||
        data.m_bShortMateProbe != 0)
        return 0;
    const uint8_t oneColourMode = node.colourMode & CM_ONECOLOUR_MASK;
    if ((node.heuristics & SH_ONECOLORPLAYPOSSIBLE) && (oneColourMode == 1 || oneColourMode == 2))
        return 0;
    if (IsMateInOne(node))
        return 0;
    const TGlobalRegister* loaded = GlobalRegisterManager().FindLoaded(node);
    if (loaded && loaded->IsLoaded())
        return 0;
    // Probe to the chosen depth.
    const uint16_t depth = ChooseShortMateProbeDepth(node);
    data.m_usShortMateProbeDepth = depth;
    return ProbeShortMate(node, 2, depth, 0);
}
