/*
 * Looks for a mate by a chain of short searches around a queen that pins a rook. It first asks,
 * two plies deeper at a time, whether Black would be lost if White merely passed; the first depth
 * that says so gets a direct White search, and only when that finds no mate is the queen's line
 * pattern stored in the thread data and the node itself searched with the triangle heuristic. The
 * thread's probe ply and first triangle flag are shared state: while either is set, no second
 * probe starts on that thread. A scope object restores the node and the thread on every exit.
 */
#include "search/probes/pinned_rook_probe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/pinned_rook_tests.h"
#include "problems/chess_problem.h"
#include "search/analysis_nodes.h"
#include "search/black_reply_loop.h"
#include "search/level2_nodes.h"
#include "search/thread_level_analysis.h"
#include "threads/thread_analysis_data.h"

namespace {

// First state word: the queen of the node was marked by the probe.
constexpr uint32_t kQueenMarked = 0x0200;
// Lies above the highest square, 63, so it cannot be mistaken for a real one.
constexpr uint8_t kNoEntry = 255;
constexpr uint16_t kLongTask = 21;

// The searches of the plain probe and of the measuring one.
struct TPlainSearches {
    static int8_t Black(TChessboard& node) { return AnalyzeBlackToMove(node); }
    static int8_t White(TChessboard& node) { return AnalyzeWhiteToMove(node, true); }
    static int8_t Triangle(TChessboard& node) { return ThreadLevelWhiteAnalysis(node, true); }
};
// Has the same three names and signatures as the plain set, which lets ProbeWith be written once
// and take its searches at compile time.
struct TMeasuringSearches {
    static int8_t Black(TChessboard& node) { return BlackReplyLoopLevel2(node); }
    static int8_t White(TChessboard& node) { return AnalyzeWhiteToMoveLevel2(node, true); }
    static int8_t Triangle(TChessboard& node) { return ThreadLevelWhiteAnalysisLevel2(node, true); }
};

// What the probe changes on the node and the thread for its searches, put back on every exit.
class TProbeScope {
public:
    // Must be built before the node is changed: the values copied here are the ones the destructor
    // writes back.
    explicit TProbeScope(TChessboard& node)
        : m_rNode(node), m_rData(*node.analysisData), m_uiSet(node.heuristics), m_iKey(node.heuristicsKey),
          m_ucBlackCheck(node.blackKingCheck)
    {}
    ~TProbeScope()
    {
        m_rNode.heuristics = m_uiSet;
        m_rNode.heuristicsKey = m_iKey;
        m_rNode.blackKingCheck = m_ucBlackCheck;
        // The ply and the flag go back to constants instead of saved values, because ProbeWith
        // starts only when they are kNoProbePly and 0.
        m_rData.m_usPinnedRookProbePly.store(kNoProbePly, std::memory_order_relaxed);
        m_rData.m_TriangleSquares.bytes[TTriangleRecord::kFirstFlag] = 0;
    }
    TProbeScope(const TProbeScope&) = delete;
    TProbeScope& operator=(const TProbeScope&) = delete;

private:
    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
    const uint32_t m_uiSet;
    const int32_t m_iKey;
    const uint8_t m_ucBlackCheck;
};

// A stop of every thread or of this one, or a request, ends the probe.
bool IsProbeStopped(const TChessboard& node)
{
    // Without a problem there is no stop control to ask, so the probe runs on.
    if (node.problem == nullptr)
        return false;
    const TSearchControl& ctl = node.problem->m_ctl;
    return ctl.State() >= CS_REQUEST && ctl.IsFor(node.analysisData->m_shThreadNumber);
}

// `source` relabelled in `slot` to `halfMoves` left with the played half-moves kept, searched at
// probe depth `depth` with SH_USEBLOCKBLACKPAWNSLEVEL.
TChessboard& Relabel(TChessboard& slot, const TChessboard& source, uint16_t halfMoves)
{
    if (&slot != &source)
        slot = source;
    // With a task of 25 half-moves and 24 left, one has been played, so relabelling to 3 left
    // gives a task of 4.
    const int played = source.taskHalfMoves - source.halfMovesLeft;
    slot.halfMovesLeft = halfMoves;
    slot.taskHalfMoves = static_cast<uint16_t>(played + halfMoves);
    slot.heuristics |= SH_USEBLOCKBLACKPAWNSLEVEL;
    // The heuristic set has just changed, so the key copied from the source no longer matches it.
    slot.heuristicsKey = ComputeHeuristicsKey(slot);
    return slot;
}

// Black to move after White passed twice, i half-moves left; 1 when Black is lost.
template <typename Searches>
int8_t ZugzwangAnswer(TChessboard& node, uint16_t i)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessboard& passed = NextNodeSlot(node);
    if (!MakeWhiteNullMove(passed))
        return 0;
    data.m_ausPlyValue[passed.halfMovesLeft + 1] = 0;
    passed.blackKingCheck = kNoCheck;
    // The slot number is one above the half-moves it holds: for i = 2, slot 4 holds 3 half-moves,
    // and the second pass leaves Black with 2.
    TChessboard& relabelled = Relabel(data.ChildSlot(static_cast<uint16_t>(i + 2)), passed, i + 1);
    // The copy took over the parent of `passed`; relinking keeps the first pass in the chain of
    // ancestors.
    relabelled.parent = &passed;
    // Set only around the Black search. ProbeWith refuses to start while a ply is stored, so that
    // search cannot open a probe of its own.
    data.m_usPinnedRookProbePly.store(i, std::memory_order_relaxed);
    TChessboard& black = NextNodeSlot(relabelled);
    int8_t s = 0;
    if (MakeWhiteNullMove(black)) {
        data.m_ausPlyValue[black.halfMovesLeft + 1] = 0;
        black.blackKingCheck = kNoCheck;
        s = Searches::Black(black);
    }
    data.m_usPinnedRookProbePly.store(kNoProbePly, std::memory_order_relaxed);
    return s;
}

template <typename Searches>
bool ProbeWith(TChessboard& node, TMove* move)
{
    // Preconditions.
    TThreadAnalysisData* const pData = node.analysisData;
    // The kept officer squares are required because the queen's square is read straight from the
    // node further down.
    if (pData == nullptr || !node.officerSquaresKept || node.whiteQueenCount == 0 || node.relaxationStage == 2 ||
        IsCheckCode(node.whiteKingCheck) || node.halfMovesLeft < kLongTask || !IsQueenPinningRookOnDiagonal(node))
        return false;
    TThreadAnalysisData& data = *pData;
    if (data.m_TriangleSquares.bytes[TTriangleRecord::kFirstFlag] != 0 ||
        data.m_usPinnedRookProbePly.load(std::memory_order_relaxed) != kNoProbePly || CanSomeBlackPawnCapture(node) ||
        CanPawnMoveReleaseBlackFigure(node))
        return false;

    // Probe without the reduction heuristic and without check.
    TProbeScope scope(node);
    node.heuristics &= ~SH_REDUCTIONTOGLOBREGPOS;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    node.blackKingCheck = kNoCheck;

    // The probe depth.
    const uint16_t l = node.halfMovesLeft;
    // The depth is even, so the loop ends exactly on it: 24 half-moves give (8 | 1) + 1 = 10 and
    // trials at 2, 4, 6, 8 and 10.
    const int n = PinnedRookProbeDepth(l);

    // Deepen the zugzwang answer two plies at a time.
    for (int i = 2; i <= n; i += 2) {
        const int8_t s = ZugzwangAnswer<Searches>(node, static_cast<uint16_t>(i));
        // Tested before the result is looked at, so that a search cut short by a stop decides
        // nothing.
        if (IsProbeStopped(node))
            return false;
        // Past this point every path returns, so the rest runs at most once, for the smallest i at
        // which passing wins.
        if (s != kNodeMate)
            continue;
        int8_t u;
        {
            // White gets three half-moves more than Black had in the trial: for i = 2 it searches
            // 5 half-moves in slot 6. A mate found here ends the probe with false, before any
            // pattern is stored.
            TChessboard& copy = Relabel(data.ChildSlot(static_cast<uint16_t>(i + 4)), node, i + 3);
            data.m_usPinnedRookProbePly.store(static_cast<uint16_t>(i + 3), std::memory_order_relaxed);
            u = Searches::White(copy);
            data.m_usPinnedRookProbePly.store(kNoProbePly, std::memory_order_relaxed);
        }
        if (IsProbeStopped(node) || u == kNodeMate)
            return false;

        // The queen's triangle: corner (beyond square), queen, rook squares, in record order.
        TPinnedRookProbe probe;
        // Filling every byte with 255 makes each square that the line finder leaves alone read as
        // kNoEntry.
        std::memset(&probe, kNoEntry, sizeof(probe));
        FindQueenLinesAgainstPinnedRook(node, probe, static_cast<Square>(node.whiteQueenSquare));
        TSingleQueenPattern& pattern = data.m_SingleQueenPattern;
        const uint8_t squares[7] = {probe.beyond, probe.corner1, probe.corner2, probe.queen, probe.rook, probe.rookRank,
            probe.rookFile};
        std::copy(std::begin(squares), std::end(squares), pattern.squares);
        // The mark carries the node's own half-moves l as its ply. It outlives the probe, since
        // the scope does not undo it.
        const auto mark = [&](uint8_t square) {
            node.stateFlags |= kQueenMarked;
            data.m_ucTriangleSquareCopy = square;
            data.m_usTriangleCopyPly = l;
        };
        if (probe.queen != kNoEntry)
            mark(probe.queen);
        // Without a beyond square there is no triangle to search. The queen is still marked, from
        // the node's own square when the finder gave none.
        if (probe.beyond == kNoEntry) {
            if (probe.queen == kNoEntry)
                mark(node.whiteQueenSquare);
            return false;
        }
        // The eighth entry is not a square but a depth: i = 4 stores 5.
        pattern.squares[7] = static_cast<uint8_t>(i + 1);
        data.m_TriangleSquares.bytes[TTriangleRecord::kFirstFlag] = 1;
        data.m_TriangleSquares.bytes[TTriangleRecord::kSecondFlag] = 1;
        std::copy(std::begin(node.squares), std::end(node.squares), pattern.board);
        node.heuristics |= SH_ZUGZWANGTRIANGLES;
        node.stateFlags |= kQueenMarked;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        // Runs on the node itself with all its half-moves, not on a relabelled copy. The first
        // flag, set above, now keeps further probes out, as the probe ply is clear.
        const int8_t w = Searches::Triangle(node);
        node.heuristics &= ~SH_ZUGZWANGTRIANGLES;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        data.m_TriangleSquares.bytes[TTriangleRecord::kFirstFlag] = 0;
        if (w == kNodeMate) {
            if (move != nullptr)
                *move = data.m_RecordedMove;
            return true;
        }
        // The second flag is cleared only on failure; after a proven mate it stays set for the
        // caller, while the first is cleared either way.
        data.m_TriangleSquares.bytes[TTriangleRecord::kSecondFlag] = 0;
        return false;
    }
    return false;
}

}  // namespace

// Walks from the queen towards the king one diagonal step at a time. With the queen on 24 and the
// king on 60 both differences are 4, the step is 9 and the squares visited are 33, 42 and 51; a
// rook must stand on 51.
bool IsQueenPinningRookOnDiagonal(const TChessboard& node)
{
    const int queen = node.whiteQueenSquare;
    const int king = node.BlackKingSquare();
    // The stored queen square is checked against the board too, so an out-of-range or outdated
    // value gives false.
    if (queen >= 64 || king >= 64 || node.squares[queen] != WHITE_QUEEN)
        return false;
    const int df = (king & 7) - (queen & 7);
    const int dr = (king >> 3) - (queen >> 3);
    // Equal non-zero distances put both pieces on one diagonal, which also guarantees that the
    // walk below meets the king and does not run off the board.
    if (df == 0 || std::abs(df) != std::abs(dr))
        return false;
    const int step = (dr > 0 ? 8 : -8) + (df > 0 ? 1 : -1);
    int lastRook = -1;
    for (int s = queen + step; s != king; s += step) {
        if (node.squares[s] == 0)
            continue;
        if (node.squares[s] != BLACK_ROOK)
            return false;
        lastRook = s;
    }
    // With no rook met, lastRook is still -1, which cannot equal the square before the king, as
    // that one is on the board.
    return lastRook == king - step;
}

bool ProbeMateWithPinnedBlackRook(TChessboard& node, TMove* move) { return ProbeWith<TPlainSearches>(node, move); }

bool ProbeMateWithPinnedBlackRookLevel2(TChessboard& node) { return ProbeWith<TMeasuringSearches>(node, nullptr); }
