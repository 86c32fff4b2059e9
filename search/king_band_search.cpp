#include "search/king_band_search.h"

#include "board/attackers.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "search/analysis_nodes.h"
#include "search/king_band_pass.h"
#include "search/level2_nodes.h"
#include "search/probes/quicker_mate.h"
#include "threads/thread_analysis_data.h"

namespace {

using TNodeRoutine = int8_t (*)(TChessboard&, bool);
using TQuickerMateRoutine = bool (*)(TChessboard&);

// The rerun's node routine, with the set, key, band flag and nesting counter handed back on
// every exit.
template <TNodeRoutine Node>
int8_t SearchWithKingBand(TChessboard& node)
{
    const TKingBandState restore(node);
    uint32_t added = SH_DONTLETKINGOUTOFBAND;
    if (node.whiteQueenCount == 0 && node.whiteRookCount == 0 && node.whiteBishopCount + node.whiteKnightCount <= 2) {
        TSquareList near;
        if (CollectWhitePiecesReachingKingBox(node, near) != 0)
            added |= SH_AREKINGSNEAR;
    }
    EnterKingBand(node, added);
    const int8_t result = Node(node, true);
    return result >= kNodeMate ? result : kNodeNoMate;
}

template <TNodeRoutine Node, TQuickerMateRoutine QuickerMate>
bool TestColourBoundBishop(TChessboard& node)
{
    // The node goes back as it came, also when a search throws.
    struct Restore {
        TChessboard& node;
        const TChessboard original;
        ~Restore() { node = original; }
    } restore{node, node};

    const uint8_t m = static_cast<uint8_t>(node.colourMode & CM_ONECOLOUR_MASK);
    node.colourMode = static_cast<uint8_t>(node.colourMode & ~CM_ONECOLOUR_MASK);
    node.heuristicsKey = ComputeHeuristicsKey(node);
    const TChessboard cleared = node;
    for (int i = 0; i < 32; ++i) {
        node = cleared;
        const Square s = ColourBoundBishopSquare(m, i);
        node.lastMove = MakeMove(s, s);
        if (node.squares[s] != 0)
            continue;
        PutPiece(node, s, BLACK_BISHOP);
        // A bishop that checks the white king must be answered as a check.
        node.whiteKingCheck = FindBlackAttackers(node, node.whiteKingFile, node.whiteKingRank);
        if (node.halfMovesLeft > 2 && !(node.heuristics & SH_ZUGZWANGTRIANGLES) && QuickerMate(node))
            continue;
        if (Node(node, true) < kNodeMate)
            return false;
    }
    return true;
}

}  // namespace

bool CanRetryWithKingBandHeuristic(TChessboard& node)
{
    // The fallback is on, and the node has a parent.
    if (!node.analysisData->m_bHeuristicFallback || !node.parent)
        return false;
    // The black king has just stepped from an inner square onto the edge.
    const Square king = node.BlackKingSquare();
    if (node.lastMove.to != king || IsEdgeSquare(node.lastMove.from) || !IsEdgeSquare(king))
        return false;
    // No queens, no rooks.
    if (node.whiteQueenCount + node.blackQueenCount + node.whiteRookCount + node.blackRookCount != 0)
        return false;
    // Black has one bishop, or no minor piece in one-colour play.
    if (node.blackKnightCount != 0 || node.blackBishopCount > 1)
        return false;
    if (node.blackBishopCount == 0 &&
        (!(node.heuristics & SH_ONECOLORPLAYPOSSIBLE) || (node.colourMode & CM_ONECOLOUR_MASK) == 0))
        return false;
    // White has at most one bishop, and its officer squares are kept.
    if (node.whiteBishopCount > 1 || !node.officerSquaresKept)
        return false;
    // A black bishop runs on the other colour than White's; without a white bishop there is
    // no colour to differ from.
    if (node.blackBishopCount == 1) {
        const Square black = FirstSquareOf(node, BLACK_BISHOP);
        if (node.whiteBishopCount == 0 || black == kNoSquare ||
            SquareColour(black) == SquareColour(node.whiteBishopSquares[0]))
            return false;
    }
    // The black king has no flight.
    return !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);
}

int8_t SearchWithKingBandHeuristic(TChessboard& node) { return SearchWithKingBand<&AnalyzeWhiteToMove>(node); }
int8_t SearchWithKingBandHeuristicLogged(TChessboard& node)
{
    return SearchWithKingBand<&AnalyzeWhiteToMoveLogged>(node);
}
int8_t SearchWithKingBandHeuristicLevel2(TChessboard& node)
{
    return SearchWithKingBand<&AnalyzeWhiteToMoveLevel2>(node);
}

bool TestColourBoundBlackBishop(TChessboard& node)
{
    return TestColourBoundBishop<&AnalyzeWhiteToMove, &LookForQuickerMateAdaptive>(node);
}
bool TestColourBoundBlackBishopLogged(TChessboard& node)
{
    return TestColourBoundBishop<&AnalyzeWhiteToMoveLogged, &LookForQuickerMateAdaptive>(node);
}
bool TestColourBoundBlackBishopLevel2(TChessboard& node)
{
    return TestColourBoundBishop<&AnalyzeWhiteToMoveLevel2, &DeepenForQuickerMate>(node);
}
