#include "heuristics/verdicts/three_moves_to_mate.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/setup_patterns.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/position/black_king_ring_counts.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/white_promotion_tests.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "threads/thread_analysis_data.h"

namespace {

// The parent of the node on which the thread's latest quicker-mate deepening started; null when
// none started or it has no parent.
const TChessboard* DeepeningStartParent(const TChessboard& node)
{
    const TChessboard* start = node.analysisData ? node.analysisData->m_pQuickerMateStartNode : nullptr;
    return start ? start->parent : nullptr;
}

// Half-moves played from the root down to R, as an unsigned difference.
unsigned PliesPlayed(const TChessboard& r) { return static_cast<uint16_t>(r.taskHalfMoves - r.halfMovesLeft); }

// A black pawn on the black king's file above it, up to the seventh rank.
bool HasBlackPawnAboveKing(const TChessboard& node)
{
    for (int r = node.blackKingRank + 1; r <= 6; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(node.blackKingFile, r)]))
            return true;
    return false;
}

// Black men in the 5 x 5 box round the black king, the king lifted.
uint8_t CountBlackMenInBoxWithoutKing(TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const ScopedEmptySquare lifted(node, node.BlackKingSquare());
    uint8_t count = 0;
    for (int f = std::max(kf - 2, 0); f <= std::min(kf + 2, 7); ++f)
        for (int r = std::max(kr - 2, 0); r <= std::min(kr + 2, 7); ++r)
            if (IsBlackPiece(node.squares[MakeSquare(f, r)]))
                ++count;
    return count;
}

// Some of the squares two steps from the black king lie off the board.
bool IsRingTwoCutByEdge(const TChessboard& node)
{
    return std::min(EdgeDistance(node.blackKingFile), EdgeDistance(node.blackKingRank)) < 2;
}

// Part one: five half-moves left and a black king with many flights, also before Black's reply.
bool IsRoomyKingWithFiveHalfMovesLeft(TChessboard& node, TChessboard& parent, int heavy, int e)
{
    // The flights are counted only where the edge distance lets them decide, the parent's only
    // after the node's own passed: most calls end before either count.
    if (heavy == 0 ? (e < 1 || e > 3) : (e < 1 || (e == 1 && node.whiteQueenCount != 0)))
        return false;
    if (HasWhitePawnNearPromotion(node))
        return false;
    // The flights are counted only up to the number that decides.
    const uint8_t needed = heavy == 0 ? (e == 1 ? 6 : 5) : (e == 1 ? 7 : 6);
    return BlackKingHasMoreFlightsThan(node, static_cast<uint8_t>(needed - 1)) &&
        BlackKingHasMoreFlightsThan(parent, heavy == 0 ? 4 : 5);
}

}  // namespace

int8_t VerdictThreeMovesToMate(TVerdictCall& call)
{
    TChessboard& node = call.node;
    const unsigned h = node.halfMovesLeft;
    const int heavy = node.whiteRookCount + node.whiteQueenCount;
    const int minor = node.whiteBishopCount + node.whiteKnightCount;
    if (heavy > 1)
        return kSectionPasses;
    const int e = node.BlackKingEdgeDistance();
    // Part one reads the position before Black's reply; without it the section does not apply.
    if (h == 5 && node.officerSquaresKept != 0) {
        TChessboard* parent = node.parent;
        if (!parent)
            return kSectionPasses;
        if (IsRoomyKingWithFiveHalfMovesLeft(node, *parent, heavy, e))
            return kVerdictHopeless;
    }
    // Part two.
    if (h >= 15)
        return kSectionPasses;
    const unsigned n = static_cast<unsigned>(MovesLeft(node));
    const unsigned kingDistance = static_cast<unsigned>(KingsDistance(node));
    const TChessboard* r = DeepeningStartParent(node);
    if ((heavy == 0 && minor <= 2) || minor == 0) {
        // A deepening that started near the root with few men on the board.
        if (r && PliesPlayed(*r) <= 5 && CountOccupiedSquares(node) < 8)
            return kSectionPasses;
        if (e == 0) {
            // The king on the edge, against at most one white officer.
            if (minor + heavy > 1 || kingDistance < n + 2 || (r && PliesPlayed(*r) <= 7) ||
                CountBlackPiecesWithinTwoOfBlackKing(node) != 0 || HasBlackPawnAboveKing(node) ||
                CountWhitePawnsInWideKingBox(node) != 0)
                return kSectionPasses;
            return node.whitePawnCount == 0 || MinWhitePawnPromotionDistance(node) > n + 1 ? kVerdictHopeless
                                                                                           : kSectionPasses;
        }
        // The king off the edge, with room round it: at least 12 free squares two steps away,
        // which a king one step from the edge never has (five of the 16 lie off the board).
        if (kingDistance + e - 2 < n || IsRingTwoCutByEdge(node) || CountBlackKingNeighbours(node) > 1 ||
            CountWhitePawnsInKingBox(node) > 1 || !BlackKingHasMoreFlightsThan(node, 4) ||
            CountFreeSquaresTwoFromBlackKing(node, 11) <= 11)
            return kSectionPasses;
        return node.whitePawnCount == 0 || MinWhitePawnPromotionDistance(node) + 3u > n ? kVerdictHopeless
                                                                                        : kSectionPasses;
    }
    // One minor piece beside the heavy one, with few half-moves left.
    if (minor != 1 || h >= 9)
        return kSectionPasses;
    if (static_cast<int>(kingDistance) - 2 < static_cast<int>(n) || static_cast<unsigned>(e) < n ||
        CountBlackKingNeighbours(node) != 0 || MinWhitePawnPromotionDistance(node) < n)
        return kSectionPasses;
    return CountBlackMenInBoxWithoutKing(node) <= 1 ? kVerdictHopeless : kSectionPasses;
}
