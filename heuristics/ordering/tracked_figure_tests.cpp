/*
 * Looks up the thread's tracked black figures, where slot i of the node's blockedFigures belongs
 * with slot i of the thread's origin squares. The figure count is capped at eight before the slots
 * are read. The tests change nothing, and without analysis data they answer no square or false.
 */
#include "heuristics/ordering/tracked_figure_tests.h"

#include <algorithm>

#include "board/attacks.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

uint8_t FindMostValuableTrackedBlackFigure(const TChessboard& node)
{
    if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || !node.analysisData)
        return kNoSquare;
    const uint8_t n = std::min<uint8_t>(node.analysisData->m_ucTrackedFigureCount, 8);
    Square best = kNoSquare;
    for (int i = 0; i < n; ++i) {
        const Square s = node.blockedFigures[i];
        // A set high bit means the slot holds no board square, so it is skipped before it can
        // index the board.
        if (s & 0x80)
            continue;
        // Only a strictly higher value replaces the best, so the earlier slot wins a tie.
        if (best == kNoSquare || PieceValue(node.squares[s]) > PieceValue(node.squares[best]))
            best = s;
    }
    return best;
}

namespace {

// The target list entries of the blocked figures: the origin of figure i is in the set-up's
// target-square list.
bool HasTargetOrigin(const TThreadAnalysisData& data, int i)
{
    return data.m_BlockingSquares.Contains(data.m_aucTrackedFigureSquares[i]);
}

int BlockedFigureCount(const TChessboard& node)
{
    return node.analysisData ? std::min<int>(node.analysisData->m_ucTrackedFigureCount, 8) : 0;
}

}  // namespace

bool IsBlockedFigureOnTargetList(const TChessboard& node, Square square)
{
    const int n = BlockedFigureCount(node);
    for (int i = 0; i < n; ++i)
        if (node.blockedFigures[i] == square && HasTargetOrigin(*node.analysisData, i))
            return true;
    return false;
}

bool IsUndefendedTargetFigureNear(const TChessboard& node, Square square)
{
    const int n = BlockedFigureCount(node);
    for (int i = 0; i < n; ++i) {
        const Square c = node.blockedFigures[i];
        // The range test comes first because the later tests need a real square. Distance 0 counts
        // too, so a figure on the square itself qualifies.
        if (c < 64 && KingDistance(c, square) <= 1 && HasTargetOrigin(*node.analysisData, i) &&
            !IsSquareAttackedByBlack(node, FileOf(c), RankOf(c)))
            return true;
    }
    return false;
}
