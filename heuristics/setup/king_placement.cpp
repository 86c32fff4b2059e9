/*
 * Finds squares for the white king and prepares the sea snake's region. The triangle search and
 * the pendulum partner search only read the board, while the two stepping rules share one body
 * that moves the king directly on the given node. The region builder first completes the snake
 * squares, then puts them in order and tests them, and only then builds the square map and the
 * route over it. It can stop early, leaving the map at its start value and the route length at 0.
 */
#include "heuristics/setup/king_placement.h"

#include <cstring>
#include <utility>

#include "board/attack_sets.h"
#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/ordering/region_tables.h"

namespace {

// The square map value the region starts from before the region table is built.
constexpr uint8_t kRegionUnbuilt = 254;

// The one body of the two stepping rules.
bool StepWhiteKingAside(TChessboard& node, int file, int rank, bool away)
{
    const Square given = MakeSquare(file, rank), king = node.WhiteKingSquare();
    if (away ? KingDistance(king, given) > 1 : king != given)
        return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.whiteKingFile + df, r = node.whiteKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const Square s = MakeSquare(f, r);
            if (node.squares[s] != 0 || (away && (s == given || KingDistance(s, given) <= 1)))
                continue;
            bool attacked = false;
            {
                // With the king still in place, a square behind it would look shielded: a black
                // rook on e8 attacks e3 through a king on e4. The inner block ends the lift before
                // the king is written to its new square.
                const ScopedEmptySquare lifted(node, king);
                attacked = IsSquareAttackedByBlack(node, f, r);
            }
            if (attacked)
                continue;
            // The loops take the king's coordinates from the node, so the function must return as
            // soon as these are changed. If no square fits, nothing has been written.
            node.squares[king] = 0;
            node.squares[s] = WHITE_KING;
            node.whiteKingFile = static_cast<uint8_t>(f);
            node.whiteKingRank = static_cast<uint8_t>(r);
            return true;
        }
    return false;
}

}  // namespace

Square FindWhiteKingTriangleSquare(const TChessboard& node)
{
    const Square blackKing = node.BlackKingSquare();
    if (KingDistance(node.WhiteKingSquare(), blackKing) > 3)
        return kNoSquare;
    // Computed once for the whole board, with the white king on its present square; the neighbour
    // test below reuses it.
    bool safe[64];
    for (int s = 0; s < 64; ++s)
        safe[s] = !IsSquareAttackedByBlack(node, FileOf(s), RankOf(s));
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r) {
            const Square s = MakeSquare(f, r);
            if (node.squares[s] != 0 || !safe[s] || KingDistance(s, blackKing) <= 3)
                continue;
            Square neighbours[8];
            int count = 0;
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr)
                    if ((df || dr) && IsOnBoard(f + df, r + dr) && safe[MakeSquare(f + df, r + dr)])
                        neighbours[count++] = MakeSquare(f + df, r + dr);
            // Two adjacent neighbours close a three-move circuit back to the same square, which is
            // what loses the tempo. For a1 with a2 and b1 unattacked, the king can go a1, a2, b1,
            // a1. The neighbours may be occupied; only the square itself must be empty.
            for (int i = 0; i < count; ++i)
                for (int j = i + 1; j < count; ++j)
                    if (KingDistance(neighbours[i], neighbours[j]) == 1)
                        return s;
        }
    return kNoSquare;
}

bool StepWhiteKingAwayFrom(TChessboard& node, int file, int rank) { return StepWhiteKingAside(node, file, rank, true); }

bool StepWhiteKingOffSquare(TChessboard& node, int file, int rank)
{
    return StepWhiteKingAside(node, file, rank, false);
}

Square FindSnakePendulumPartner(const TChessboard& node, Square pendulum2, const TSquareList& excluded,
    TSquareList& work)
{
    work.Clear();
    if (pendulum2 >= 64)
        return kNoSquare;
    CollectSquaresAttackedByPiece(node, pendulum2, work);
    Square partner = kNoSquare;
    for (int i = 0; i < work.count; ++i) {
        const Square s = work.squares[i];
        if (node.squares[s] != 0 || excluded.Contains(s))
            continue;
        // A second candidate makes the partner ambiguous, so the search gives up instead of
        // keeping the first.
        if (partner != kNoSquare)
            return kNoSquare;
        partner = s;
    }
    return partner;
}

void BuildSnakeRegionAndRoute(TChessboard& node, TSnakeRegionRecord& region, TSeaSnakeRecord& snake,
    const TSquareList& held, const TSquareList& loose, const TSquareList& stored, RouteCache& routes)
{
    // A fresh record.
    std::memset(region.squareMap, kRegionUnbuilt, sizeof region.squareMap);
    region.routeLength = 0;
    region.squares = stored;
    uint8_t* squares = snake.squares;
    // Kept because the swap below may change this slot, while the later reach test must still
    // recognise the piece by its original square.
    const Square pendulum2AsGiven = squares[kSnakePendulum2];

    // The missing squares.
    if (squares[kSnakePendulum1] >= 64) {
        TSquareList excluded = held, work;
        excluded.Merge(loose);
        squares[kSnakePendulum1] = FindSnakePendulumPartner(node, squares[kSnakePendulum2], excluded, work);
    }
    if (squares[kSnakeApproach] >= 64) {
        // The target search ends with its own fallback, a free square by the black king; past
        // that there is no other approach square.
        squares[kSnakeApproach] =
            FindSeaSnakeKingTarget(node, squares[kSnakePendulum2], squares[kSnakePendulum1], snake);
        if (squares[kSnakeApproach] >= 64) {
            squares[kSnakePendulum2] = kNoSquare;
            return;
        }
    }
    const Square approach = squares[kSnakeApproach];

    // The approach square belongs next to pendulum square 1.
    if (squares[kSnakePendulum2] < 64 && KingDistance(approach, squares[kSnakePendulum2]) <= 1)
        std::swap(squares[kSnakePendulum2], squares[kSnakePendulum1]);

    // Next to the approach square, pendulum square 1 may be reached by the snake piece alone.
    const Square pendulum1 = squares[kSnakePendulum1];
    if (pendulum1 < 64 && KingDistance(pendulum1, approach) == 1) {
        uint8_t entries[kMaxReachEntries];
        const uint8_t count =
            CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(pendulum1), RankOf(pendulum1), entries);
        // Counts the men reaching pendulum square 1, leaving out one on the approach square. None
        // passes, and so does a single one on the original pendulum square 2. That piece together
        // with the black king gives 2, and the snake is dropped.
        int left = 0;
        Square other = kNoSquare;
        for (uint8_t i = 0; i < count; ++i) {
            const Square s = entries[i] & ReachSquareMask;
            if (s == approach)
                continue;
            ++left;
            other = s;
        }
        if (left > 1 || (left == 1 && other != pendulum2AsGiven)) {
            squares[kSnakePendulum2] = kNoSquare;
            return;
        }
    }

    // The region table of the snake squares.
    uint8_t table[64];
    BuildRegionSquareTable(node, table, snake, routes);
    // The copy takes its length from the record's map, so `table` must be at least that large.
    std::memcpy(region.squareMap, table, sizeof region.squareMap);
    region.squares = stored;

    // The king's route from the turn-back square to the approach square.
    const Square turnBack = squares[kSnakeTurnBack];
    // Without a turn-back square the route length stays 0. `region.route` is not cleared at the
    // start, so readers must go by the length, which can also be kNoRoute after a failed search.
    if (turnBack < 64) {
        region.routeLength = FindKingRoute(node, FileOf(turnBack), RankOf(turnBack), FileOf(approach), RankOf(approach),
            region.squareMap, region.route, 0, &routes, kNoRoute);
    }
}
