#include "search/probes/quicker_mate.h"

#include <algorithm>
#include <cassert>

#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "problems/chess_problem.h"
#include "search/analysis_nodes.h"
#include "search/level2_nodes.h"
#include "search/position_count.h"
#include "search/probes/pinned_rook_probe.h"
#include "search/probes/quicker_mate_extensions.h"
#include "search/probes/quicker_mate_services.h"
#include "threads/thread_analysis_data.h"

namespace {

// State-word bits read here: the low half is the first state word, the high half the second.
constexpr uint32_t kLongTaskMargin = SF_LONGTASKMARGIN;  // first word 0x0002
constexpr uint32_t kManyPieces = SF_MANYPIECES;          // first word 0x0020
constexpr uint32_t kFirstWord0080 = 0x0080;
constexpr uint32_t kGlobalRegister = SF_GLOBALREGISTER;    // first word 0x0800
constexpr uint32_t kWhiteMarkedLine = SF_WHITEMARKEDLINE;  // second word 0x0004
constexpr uint32_t kSecondWord0200 = 0x0200u << 16;

constexpr uint32_t kBandHeuristics =
    SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO | SH_DONTLETKINGOUTOFBAND;
constexpr uint32_t kConfinementHeuristics = kBandHeuristics | SH_DONTLETFIGUREUNBLOCK;

// Entry and exit of one quicker-mate search. The constructor raises the nesting counter and reads
// what the exit restores; the destructor restores it on every way out, exceptions included. The
// measuring deepening (`Measured`) also takes back its changes of the proof-size counter.
template <bool Measured>
class TQuickerMateScope {
public:
    explicit TQuickerMateScope(TChessboard& node)
        : m_rNode(node), m_rData(*node.analysisData), m_usHalfMoves(node.halfMovesLeft),
          m_ucLevel(++m_rData.m_ucQuickerMateNesting), m_shFirst(m_rData.m_ashQuickerMateBounds[0]),
          m_shSecond(m_rData.m_ashQuickerMateBounds[1]), m_ullCounted(m_rData.m_ullCountedPositions),
          m_ullProofCounted(m_rData.m_ullCountedProofSize)
    {}
    ~TQuickerMateScope()
    {
        m_rNode.halfMovesLeft = m_usHalfMoves;
        // Only this thread's own positions are taken back: storing the old value back would also
        // erase what other threads counted meanwhile.
        UncountPositionsSince(m_rNode, m_ullCounted);
        if constexpr (Measured)
            UncountProofSizeSince(m_rNode, m_ullProofCounted);
        m_rData.m_ashQuickerMateBounds[0] = m_ucLevel == 1 ? 0 : m_shFirst;
        m_rData.m_ashQuickerMateBounds[1] = m_ucLevel == 1 ? 0 : m_shSecond;
        --m_rData.m_ucQuickerMateNesting;
    }
    TQuickerMateScope(const TQuickerMateScope&) = delete;
    TQuickerMateScope& operator=(const TQuickerMateScope&) = delete;

    uint8_t Level() const { return m_ucLevel; }

private:
    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
    const uint16_t m_usHalfMoves;
    const uint8_t m_ucLevel;
    const int16_t m_shFirst;
    const int16_t m_shSecond;
    const uint64_t m_ullCounted;
    const uint64_t m_ullProofCounted;
};

// The pinned-rook line test is ruled out for the whole search.
bool IsLineTestRuledOut(const TChessboard& node, const TThreadAnalysisData& data)
{
    const uint16_t h = node.halfMovesLeft;
    return node.relaxationStage > 1 || node.whiteKingCheck != kNoCheck ||
        data.m_usPinnedRookProbePly.load(std::memory_order_relaxed) != kNoProbePly ||
        h <= ((node.stateFlags & kLongTaskMargin) ? 13 : 11) || (node.heuristics & SH_SWEEPINGWHITEROOK) != 0;
}

// The search inside its scope: the passes i = 1, 3, 5 ... up to min(h, limit),
// or with `singleDepth` the last pass only. The measuring deepening (`Measured`) runs the
// measuring node and the measuring pinned-rook probe.
template <bool Measured>
bool RunQuickerMatePasses(TChessboard& node, uint8_t level, int limit, bool singleDepth = false)
{
    TThreadAnalysisData& data = *node.analysisData;
    const int h = node.halfMovesLeft;
    const int m = std::min(h, limit);
    bool lineTestDone = IsLineTestRuledOut(node, data);
    if (level == 1) {
        data.m_ashQuickerMateBounds[0] = 0;
        data.m_ashQuickerMateBounds[1] = 0;
        data.m_pQuickerMateStartNode = &node;
        data.m_usQuickerMateStartPly = static_cast<uint16_t>(h);
    }
    // An even m only comes as 0, which runs no pass either way.
    for (int i = singleDepth ? (m | 1) : 1; i <= m; i += 2) {
        // The pinned-rook line test, at most once, never inside a move verdict.
        if (!lineTestDone && node.officerSquaresKept && (i >= h / 3 || i >= m - 1) && data.m_ucVerdictNesting == 0) {
            --data.m_ucQuickerMateNesting;
            const bool mate =
                Measured ? ProbeMateWithPinnedBlackRookLevel2(node) : ProbeMateWithPinnedBlackRook(node, nullptr);
            ++data.m_ucQuickerMateNesting;
            if (mate)
                return true;
            lineTestDone = true;
        }
        // The pass may change any field of the node; it gets the whole record back.
        const TChessboard saved = node;
        // Prepare the pass.
        BeforeQuickerMatePass(node, level, h, m, i);
        // The pass's repetition horizon is the node's.
        data.m_ausPlyValue[i + 1] = data.m_ausPlyValue[h + 1];
        // Search at the pass's depth.
        node.halfMovesLeft = static_cast<uint16_t>(i);
        const int8_t r = Measured ? AnalyzeWhiteToMoveLevel2(node, true) : AnalyzeWhiteToMove(node, true);
        node = saved;
        // Restore after the pass; a mate ends the passes.
        AfterQuickerMatePass(data, level, h, i);
        if (r >= kNodeMate)
            return true;
    }
    return false;
}

}  // namespace

void BeforeQuickerMatePass(const TChessboard& node, uint8_t level, int h, int m, int i)
{
    TThreadAnalysisData& data = *node.analysisData;
    int16_t& first = data.m_ashQuickerMateBounds[0];
    int16_t& second = data.m_ashQuickerMateBounds[1];
    const int16_t u = static_cast<int16_t>((h - i) / 2);
    if (level > 1) {
        first = static_cast<int16_t>(first + u);
        if (second != 0)
            second = static_cast<int16_t>(second + u);
        return;
    }
    first = u;
    if (i + 6 == m) {
        // Armed for the last four passes, in each of which i + 2 * second = h.
        const bool officersFit = !data.m_bQuickerMateAllowed || (WhiteOfficers(node) == 1 && BlackOfficers(node) == 0);
        if (officersFit && h - i > 14 && !(node.stateFlags & kGlobalRegister)) {
            data.m_bQuickerMateCap = 0;
            second = u;
        }
    } else if (i + 6 > m && second > 0) {
        second = u;
    }
}

void AfterQuickerMatePass(TThreadAnalysisData& data, uint8_t level, int h, int i)
{
    // A nested level keeps its first counter raised until the exit.
    int16_t& second = data.m_ashQuickerMateBounds[1];
    if (level > 1 && second != 0)
        second = static_cast<int16_t>(second - (h - i) / 2);
}

namespace {

bool QuickerMateSearch(TChessboard& node, int limit, bool singleDepth = false)
{
    // Even counts only come as 0: a node with no half-move left runs no pass.
    assert(
        node.analysisData && (node.IsWhiteToMove() || node.halfMovesLeft == 0) && node.halfMovesLeft <= kMaxHalfMoves);
    TQuickerMateScope<false> scope(node);
    return RunQuickerMatePasses<false>(node, scope.Level(), limit, singleDepth);
}

// The adaptive limit's promotion test: the Black queen captured by White's last move came from a Black
// promotion in the line.
bool IsCapturedQueenPromoted(const TChessboard& node, const TChessboard& grandparent, Square queenSquare)
{
    const int t = node.taskHalfMoves;
    const bool laterPosition = node.problem != nullptr && node.problem->m_bWhiteAnalysis != 0;
    if (t - node.halfMovesLeft <= 2 ||
        (grandparent.halfMovesLeft == t && !(grandparent.parent != nullptr && laterPosition)))
        return false;
    // The White-to-move nodes from the grandparent up: their last move is Black's.
    for (const TChessboard* x = &grandparent; x != nullptr && x->parent != nullptr; x = x->parent->parent)
        if (x->lastMove.to == queenSquare && x->parent->squares[x->lastMove.from] == BLACK_PAWN)
            return true;
    return false;
}

// The largest number not above h with the parity of n.
int CapWithParity(int n, int h) { return n <= h ? n : ((n - h) % 2 == 0 ? h : h - 1); }

}  // namespace

template <int DepthCap, bool SingleDepth>
bool LookForQuickerMate(TChessboard& node)
{
    return QuickerMateSearch(node, DepthCap, SingleDepth);
}

template bool LookForQuickerMate<1>(TChessboard&);
template bool LookForQuickerMate<3>(TChessboard&);
template bool LookForQuickerMate<5>(TChessboard&);
template bool LookForQuickerMate<7>(TChessboard&);
template bool LookForQuickerMate<9>(TChessboard&);
template bool LookForQuickerMate<11>(TChessboard&);
template bool LookForQuickerMate<13>(TChessboard&);
template bool LookForQuickerMate<15>(TChessboard&);
template bool LookForQuickerMate<17>(TChessboard&);
template bool LookForQuickerMate<19>(TChessboard&);
template bool LookForQuickerMate<9, true>(TChessboard&);

bool IsMateWithinPlies(TChessboard& node, uint16_t plies)
{
    if (plies < 1 || plies > 18)
        return false;
    return QuickerMateSearch(node, (plies - 1) | 1);
}

int ComputeQuickerMateLimit(const TChessboard& node, uint8_t level)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint32_t set = node.heuristics;
    const int h = node.halfMovesLeft;
    const int t = node.taskHalfMoves;
    const int whiteOfficers = WhiteOfficers(node);
    auto cap = [](int& n, int k) { n = std::min(n, k); };

    // Start.
    int n;
    if ((set & SH_SWEEPINGWHITEROOK) && node.blackKingRank != 0 && level == 1)
        n = std::min(h, 13);
    else
        n = (h >= 1 && h <= 13) ? h - 1 : 13;

    // Cases that search at most 11 half-moves.
    if ((node.stateFlags & kManyPieces) || set == 0 || (node.whiteQueenCount >= 2 && whiteOfficers >= 3) ||
        (!(set & kConfinementHeuristics) && h < t - 4 && (node.whiteQueenCount == 0 || whiteOfficers == 1)))
        cap(n, 11);

    // Zugzwang and one-colour play.
    if (set & (SH_ZUGZWANG | SH_ONECOLORPLAYPOSSIBLE | SH_SWEEPINGWHITEROOK)) {
        if ((set & SH_ONECOLORPLAYPOSSIBLE) || (node.stateFlags & kFirstWord0080)) {
            const int e = n / 2 + 3;
            n = (e < h && e <= 7) ? e : e - 2;
        }
        if ((set & SH_ZUGZWANG) && !(set & kBandHeuristics))
            cap(n, 11);
    }

    // Second-word cap.
    if (node.stateFlags & kSecondWord0200)
        cap(n, 11);

    // Marked line: the candidate depth cap, or the move-pair rule under zugzwang.
    if (node.stateFlags & kWhiteMarkedLine) {
        if (!(set & SH_ZUGZWANG))
            cap(n, data.m_usQuickerMateMoveCap);
        else if (h == t - 2 && IsMovePairInProblemRecords(node))
            return kQuickerMateRefused;
    }

    // Many queens on a thinned board.
    if (node.whiteQueenCount >= 3 && CountOccupiedSquares(node) < 16)
        cap(n, 9);

    // White's last move captured the Black queen.
    const TChessboard* parent = node.parent;
    const TChessboard* grandparent = parent != nullptr ? parent->parent : nullptr;
    if (grandparent != nullptr && node.blackQueenCount == 0 &&
        grandparent->squares[parent->lastMove.to] == BLACK_QUEEN && h + 1 >= 2 * n &&
        !IsCapturedQueenPromoted(node, *grandparent, parent->lastMove.to) && (set & kConfinementHeuristics) &&
        (whiteOfficers == 2 || whiteOfficers == 3) && node.whiteQueenCount >= 1)
        n = CapWithParity(n + 6, h);

    // Promotion race: a new queen and another pawn about to promote.
    if (n <= 13 && parent != nullptr && parent->lastMove.Promotion() == KIND_QUEEN && node.whitePawnCount > 0 &&
        std::any_of(node.squares + 48, node.squares + 56, [](uint8_t c) { return c == WHITE_PAWN; })) {
        int trapped = 0;
        TChessboard scratch = node;  // the tests take a working node: the bishop test moves the bishop
        for (int s = 0; s < 64; ++s) {
            const Square sq = static_cast<Square>(s);
            switch (node.squares[s]) {
            case WHITE_BISHOP: trapped += IsWhiteBishopTrapped(scratch, sq); break;
            case WHITE_ROOK: trapped += IsWhiteRookTrapped(scratch, sq); break;
            case WHITE_QUEEN: trapped += IsWhiteQueenTrapped(scratch, sq); break;
            case WHITE_KNIGHT: trapped += IsWhiteKnightTrapped(node, sq); break;
            default: break;
            }
        }
        if (whiteOfficers - trapped <= 1)
            n += 2;
    }
    return n;
}

bool LookForQuickerMateAdaptive(TChessboard& node)
{
    assert(node.analysisData && node.IsWhiteToMove() && node.halfMovesLeft <= kMaxHalfMoves);
    // Short-mate probes stay out of quicker-mate searches.
    if (node.analysisData->m_bShortMateProbe != 0)
        return false;
    int limit;
    {
        TQuickerMateScope<false> scope(node);
        limit = ComputeQuickerMateLimit(node, scope.Level());
        if (limit == kQuickerMateRefused)
            return false;
        if (RunQuickerMatePasses<false>(node, scope.Level(), limit))
            return true;
    }
    // The extensions run with everything restored.
    return TryQuickerMateExtensions(node, std::min<int>(node.halfMovesLeft, limit));
}

bool DeepenForQuickerMate(TChessboard& node)
{
    assert(node.analysisData && node.IsWhiteToMove() && node.halfMovesLeft <= kMaxHalfMoves);
    // Short-mate probes stay out of quicker-mate searches.
    if (node.analysisData->m_bShortMateProbe != 0)
        return false;
    TQuickerMateScope<true> scope(node);
    // Without adaptive deepening every odd depth below the node's is tried.
    const bool adaptive = node.problem == nullptr || node.problem->m_bDeepenForQuickerMate != 0;
    const int limit = adaptive ? ComputeQuickerMateLimit(node, scope.Level()) : node.halfMovesLeft - 2;
    if (limit == kQuickerMateRefused)
        return false;
    return RunQuickerMatePasses<true>(node, scope.Level(), limit);
}
