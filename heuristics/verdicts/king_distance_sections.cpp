// The sections that judge a reply by the distance between the kings and by the black king's
// distance from a corner.

#include <algorithm>
#include <cstdlib>

#include "board/king_flights.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/pawn_rectangle.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/pawn_race_checks.h"
#include "heuristics/verdicts/verdict_sections.h"

namespace {

// 0 on the a/h files and the first/eighth ranks, 3 in the middle.

// The kings-near row: White's queens and officers leave the distance test to run.
bool NeedsKingsNear(TChessboard& node)
{
    if (node.whiteQueenCount == 0)
        return true;
    if (node.whiteQueenCount == 1 && node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount == 0)
        return !HasSafeSeventhRankPromotion(node);
    return false;
}

}  // namespace

int8_t VerdictAreKingsNear(TVerdictCall& call)
{
    TChessboard& node = call.node;
    // The frame's gate has read the parent's last move: it was no promotion.
    // White's material.
    if (!NeedsKingsNear(node))
        return kSectionPasses;
    // The kings near enough for the moves left.
    const int extra = node.analysisData ? node.analysisData->m_ashQuickerMateBounds[1] : 0;
    if (KingsDistance(node) <= MovesLeft(node) + extra + 1 || CanPromoteAgainstBareKingSoon(node))
        return kSectionPasses;
    // A pawn shelter in front of a black king on the edge.
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    if (node.BlackKingEdgeDistance() == 0 && kr >= 2 &&
        IsWhitePawnInRectangle(node, std::max(kf - 1, 0), kr < 6 ? 1 : kr - 3, std::min(kf + 1, 7), kr - 1) &&
        CollectWhiteGuardsOfBlackKingZone(node) >= 3)
        return kSectionPasses;
    // A queen against a lone rook (and pawns): -1 undecided, 0 no mate, 1 mate or other material.
    const bool corner = IsBlackKingInCorner(node);
    int mate = 1;
    if (node.whiteQueenCount > 0 && node.blackRookCount == 1 &&
        node.blackQueenCount + node.blackBishopCount + node.blackKnightCount == 0) {
        mate = -1;
        bool decided = false;
        if (!corner) {
            if (node.BlackKingEdgeDistance() != 0)
                decided = true;
            else {
                mate = IsMateInOne(node) ? 1 : 0;
                decided = mate == 0;
            }
        }
        if (!decided) {
            const Square rook = FirstSquareOf(node, BLACK_ROOK);
            if (rook != kNoSquare && KingDistance(rook, node.BlackKingSquare()) <= 1) {
                if (mate == 1)
                    return kSectionAccepts;
                if (mate == -1)
                    return kSectionPasses;
            }
        }
    }
    // The decision; a king in its corner is not asked for flights.
    if (mate == 0)
        return kVerdictHopeless;
    if (!corner && BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
        return kVerdictHopeless;
    return IsMateInOne(node) ? kSectionAccepts : kVerdictHopeless;
}

int8_t VerdictKeepKingNearCorner(TVerdictCall& call)
{
    TChessboard& node = call.node;
    const int limit = node.analysisData ? node.analysisData->m_cKingNearCorner : 0;
    const int f = EdgeDistance(node.blackKingFile), g = EdgeDistance(node.blackKingRank);
    // A positive limit bounds the sum of the two edge distances, any other the larger one.
    const bool outOfBounds = limit >= 1 ? f + g > limit : std::max(f, g) > -limit;
    if (outOfBounds && !IsMateInOne(node))
        return kVerdictHopeless;
    return kSectionPasses;
}
