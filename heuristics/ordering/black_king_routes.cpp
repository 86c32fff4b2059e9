/*
 * Judges what the black king can reach: a square two steps off, a band farther from the edges, or
 * the listed black pawns. The first two tests lift the king, so that white line pieces see through
 * the square it leaves. The pawn rating turns route lengths into 0, 1 or 255, and the spoiling
 * test reruns it after a white king step with the black king advanced to path[0]. The board edits
 * are scoped and end with the routine.
 */
#include "heuristics/ordering/black_king_routes.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/king_route_tests.h"
#include "board/node_restore.h"
#include "board/position_tests.h"
#include "heuristics/ordering/board_test_helpers.h"
#include "search/probes/king_routes.h"

using ordering_tests::ScopedLiftedPiece;

uint8_t CanBlackKingApproachSquare(TChessboard& node, Square square)
{
    const Square king = node.BlackKingSquare();
    const int d = KingDistance(king, square);
    if (d > 2)
        return 0;
    // On the square or next to it the answer is 1 without an attack test; only distance 2 needs a
    // square in between.
    if (d < 2)
        return 1;
    TSquareList common;
    ListCommonNeighbours(square, king, common);
    ScopedEmptySquare lifted(node, king);
    for (int i = 0; i < common.count; ++i)
        if (!IsSquareAttackedByWhiteScan(node, FileOf(common.squares[i]), RankOf(common.squares[i])))
            return 1;
    return 0;
}

uint8_t CanBlackKingLeaveBand(TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int kingClass = std::min(EdgeDistance(kf), EdgeDistance(kr));
    ScopedEmptySquare lifted(node, node.BlackKingSquare());
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsSquareAttackedByWhiteScan(node, f, r))
                continue;
            // Taking an unattacked white piece counts whatever band it stands in; an empty square
            // must lie strictly farther from the edges.
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (IsWhitePiece(c))
                return 1;
            if (c == 0 && std::min(EdgeDistance(f), EdgeDistance(r)) > kingClass)
                return 1;
        }
    return 0;
}

uint8_t RateBlackKingPawnRoutesWithPath(TChessboard& node, const TSquareList& list, uint8_t* path)
{
    const int officers = node.whiteBishopCount + node.whiteRookCount + node.whiteQueenCount + node.whiteKnightCount;
    Square lone = kNoSquare;
    if (officers == 1)
        for (Square s = 0; s < 64 && lone == kNoSquare; ++s)
            if (IsWhitePiece(node.squares[s]) && node.squares[s] >= WHITE_BISHOP)
                lone = s;
    const bool blackOfficers =
        node.blackBishopCount + node.blackRookCount + node.blackQueenCount + node.blackKnightCount > 0;
    if (blackOfficers || officers > 1)
        return 0;
    // The lone white officer is off the board while the routes are searched, so it neither blocks
    // nor guards.
    ScopedLiftedPiece lifted(node, lone);
    int sum = 0, routes = 0, longest = 0;
    uint8_t route[64];
    for (int i = 0; i < list.count; ++i) {
        const Square s = list.squares[i];
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const uint8_t d = FindBlackKingRoute(node, node.BlackKingSquare(), s, path ? route : nullptr);
        // One pawn without a route settles the result at 1; `path` then keeps the route to the
        // last pawn reached before it, if any.
        if (d == kNoRoute)
            return 1;
        if (path)
            std::copy(route, route + 64, path);
        sum += d;
        longest = std::max<int>(longest, d);
        ++routes;
    }
    if (routes == 0)
        return 1;
    const int average = sum / routes;
    // The division rounds down: routes of 8 and 3 average 5 and, as 8 exceeds 7, give 255; routes
    // of 6 and 5 also average 5 but give 0.
    return average > 5 || (average > 4 && longest > 7) ? 255 : 0;
}

uint8_t DoesWhiteKingStepSpoilBlackRoute(TChessboard& node, const TSquareList& list, const uint8_t* path)
{
    const Square whiteKing = node.WhiteKingSquare();
    if (KingDistance(whiteKing, path[1]) != 2)
        return 0;
    TSquareList common{};
    ListCommonNeighbours(whiteKing, path[1], common);
    for (int i = 0; i < common.count; ++i) {
        const Square step = common.squares[i];
        if (IsSquareAttackedByBlack(node, FileOf(step), RankOf(step)))
            continue;
        uint8_t rating;
        {
            TNodeRestore restore(node);
            node.squares[node.BlackKingSquare()] = 0;
            node.squares[path[0]] = BLACK_KING;
            node.blackKingFile = static_cast<uint8_t>(FileOf(path[0]));
            node.blackKingRank = static_cast<uint8_t>(RankOf(path[0]));
            if (node.squares[step] != 0) {
                // Lifting keeps the piece counts in step, which the rating reads. If the only
                // listed pawn is taken here, no route is left and the rating is 1.
                TLiftedPiece taken;
                LiftPieceScoped(taken, node, step);
            }
            node.squares[whiteKing] = 0;
            node.squares[step] = WHITE_KING;
            node.whiteKingFile = static_cast<uint8_t>(FileOf(step));
            node.whiteKingRank = static_cast<uint8_t>(RankOf(step));
            rating = RateBlackKingPawnRoutes(node, list);
        }
        if (rating != 0)
            return 1;
    }
    return 0;
}
