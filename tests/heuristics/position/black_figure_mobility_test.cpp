/*
 * Checks functions that measure how freely Black's pieces can move, and one that finds the
 * cheapest piece able to reach a square. The blocked-figure sum needs a full TestPosition, because
 * its squares lie in the node and their count in the thread data; the other tests work on a bare
 * board built from piece text.
 */
#include "heuristics/position/black_figure_mobility.h"

#include <gtest/gtest.h>

#include <set>

#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

// In the corner only up and right exist. A white knight on b1 counts as a free direction even when
// the rook on b8 guards it.
TEST(CountFreeBlackRookDirections, NeighboursCapturesAndWalks)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        int expected;
    } cases[] = {
        {"CornerHeldByOwnMen", "Kh1 kh8 ra1 pa2 nb1", "a1", 0},
        {"UndefendedWhiteKnightBeside", "Kh1 kh8 ra1 pa2 Nb1", "a1", 1},
        {"DefendedWhiteKnightBeside", "Kh1 kh8 ra1 pa2 Nb1 Rb8", "a1", 1},
        {"OpenBoard", "Kh1 kh8 rd4", "d4", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        const TChessboard before = b;
        EXPECT_EQ(CountFreeBlackRookDirections(b, Sq(c.square)), c.expected);
        EXPECT_EQ(b.squares[Sq(c.square)], before.squares[Sq(c.square)]);
    }
}

// The pawns on a7 and b7 close the file and the diagonal, so the eighth rank alone decides. An
// attacked empty square does not end the walk: going past b8 and c8 to d8 gives 1.
TEST(CountFreeBlackQueenDirections, WalkPastAttackedSquares)
{
    struct Case {
        const char* name;
        const char* pieces;
        int expected;
    } cases[] = {
        // b8 and c8 are attacked by the knights; d8 is not.
        {"WayOutAlongTheRank", "Kh1 kh5 qa8 pa7 pb7 Na6 Nd6", 1},
        {"WayEndsAtOwnPiece", "Kh1 kh5 qa8 pa7 pb7 Na6 Nd6 bd8", 0},
        {"WhiteQueenToTake", "Kh1 kh5 qa8 pa7 pb7 Qb8", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(CountFreeBlackQueenDirections(b, Sq("a8")), c.expected);
    }
}

TEST(CheapestPieceReaching, LeastValuableCapturer)
{
    const TChessboard b = BoardOf("Kh1 kh8 Qd1 Nc3 pd5");
    // The arguments are zero-based file and rank: 3, 4 is d5, which queen and knight both reach;
    // 0, 6 is a7, which no white piece reaches.
    EXPECT_EQ(CheapestPieceReaching(b, 3, 4), WHITE_KNIGHT);
    EXPECT_EQ(CheapestPieceReaching(b, 0, 6), 0);
}

TEST(SumBlockedFiguresAttackingSquare, ListedFiguresNextToTheSquare)
{
    TestPosition position("Kh1 kh8 rg7 bg6 nf7 qe4");
    TChessboard& node = position.Node();
    const uint8_t listed[4] = {Sq("g7"), Sq("g6"), Sq("f7"), Sq("e4")};
    std::copy(listed, listed + 4, node.blockedFigures);
    // The count must match the four squares copied into the node.
    position.Data().m_ucTrackedFigureCount = 4;
    node.heuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(SumBlockedFiguresAttackingSquare(node, Sq("h7")), 0);
    node.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    // The rook and the bishop touch h7; the knight stands next to it without attacking it and the
    // queen, which attacks it, is too far.
    EXPECT_EQ(SumBlockedFiguresAttackingSquare(node, Sq("h7")), 8);
}

TEST(ListFreeBlackFiguresOfStrongestKind, StrongestKindFirst)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::set<Square> expected;
    } cases[] = {
        {"QueenAlone", "Kh1 kh8 qd4 rd5", {Sq("d4")}},
        {"Rooks", "Kh1 kh8 rd5 ra5 bc3", {Sq("d5"), Sq("a5")}},
        {"BoxedKnightLeftOut", "Kh1 kh8 na8 pb6 pc7 nd4 be4", {Sq("d4"), Sq("e4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        TSquareList64 list;
        EXPECT_EQ(ListFreeBlackFiguresOfStrongestKind(b, list), c.expected.size());
        // The set ignores list order, while the count check above would show a duplicate.
        EXPECT_EQ(std::set<Square>(list.squares, list.squares + list.count), c.expected);
    }
}
