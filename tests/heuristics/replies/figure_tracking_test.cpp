#include "heuristics/replies/figure_tracking.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "heuristics/heuristic_flags.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Tracks the figures on `squares` from the root, which is also the current position.
void Track(TestPosition& p, std::initializer_list<const char*> squares, bool perNode)
{
    TThreadAnalysisData& data = p.Data();
    data.m_ucTrackedFigureCount = 0;
    for (const char* s : squares) {
        data.m_aucTrackedFigureSquares[data.m_ucTrackedFigureCount] = Sq(s);
        p.Node().blockedFigures[data.m_ucTrackedFigureCount] = Sq(s);
        ++data.m_ucTrackedFigureCount;
    }
    data.m_bFigureUnblockEff = perNode ? 1 : 0;
}

}  // namespace

TEST(IsBlockedFigure, CountsFreeWays)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool blocked;
    };
    const Case cases[] = {
        {"BishopOneFreeDiagonal", "Kh1 kh8 bc1 pb2", "c1", true},
        {"BishopTwoFreeDiagonals", "Kh1 kh8 bd4 pc3 pc5", "d4", false},
        {"BishopSecondSquareTaken", "Kh1 kh8 bd4 pc3 pc5 Pf6", "d4", true},
        {"RookCornered", "Kh1 kh8 ra8 nb8 pa7", "a8", true},
        {"RookOneWayOpen", "Kh1 kh8 ra8 pa7", "a8", true},
        {"QueenTwoWays", "Kh1 kh8 qa8 pa7", "a8", false},
        {"KnightWhitePiecesAreWays", "Kh1 kh8 na8 Pb6 Pc7", "a8", false},
        {"KnightBlackPiecesAreNot", "Kh1 kh8 na8 pb6 Pc7", "a8", true},
        {"PawnHasNoWays", "Kh1 kh8 pe5", "e5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBlockedFigure(BoardOf(c.pieces), Sq(c.square)), c.blocked);
    }
}

TEST(CheckBlockedFigureMobility, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* figure;
        const char* from;
        const char* to;
        uint8_t expected;
    };
    const Case cases[] = {
        // A rook in the corner, the knight beside it on its rank leaves.
        {"RookNeighbourLeavesBeyondEmpty", "Kh1 kh3 ra8 nb8 pa7", "a8", "b8", "c6", 2},
        {"RookNeighbourLeavesBeyondWhite", "Kh1 kh3 ra8 nb8 pa7 Bc8", "a8", "b8", "c6", 2},
        {"RookNeighbourLeavesBeyondBlack", "Kh1 kh3 ra8 nb8 pa7 bc8", "a8", "b8", "c6", 1},
        {"RookNeighbourLeavesBeyondOffBoard", "Kh1 kh3 rb8 na8 pb7 bc8", "b8", "a8", "c7", 1},
        // The figure's own move, and a figure with two free ways, count for nothing.
        {"FigureMovesItself", "Kh1 kh3 ra8 nb8 pa7", "a8", "a8", "a7", 0},
        {"FigureNotBlocked", "Kh1 kh3 rd8 nc8", "d8", "c8", "b6", 0},
        // A bishop gets nothing from an orthogonal neighbour.
        {"BishopOrthogonalNeighbour", "Kh1 kh3 bc8 pb7 pd7 nc7", "c8", "c7", "e6", 0},
        {"BishopDiagonalNeighbour", "Kh1 kh3 bc8 pb7 pd7 nc7", "c8", "d7", "d6", 2},
        // A knight counts a reply from one of its jumps.
        {"KnightJumpSquareVacated", "Kh1 kh3 na8 pb6 pc7", "a8", "b6", "b5", 2},
        {"KnightOtherSquare", "Kh1 kh3 na8 pb6 pc7 pd7", "a8", "d7", "d6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        Track(p, {c.figure}, false);
        EXPECT_EQ(CheckBlockedFigureMobility(p.Node(), Sq(c.from), Sq(c.to)), c.expected);
    }
}

TEST(CheckBlockedFigureMobility, NothingTracked)
{
    TestPosition p("Kh1 kh3 ra8 nb8 pa7", {.halfMoves = 8});
    Track(p, {}, false);
    EXPECT_EQ(CheckBlockedFigureMobility(p.Node(), Sq("b8"), Sq("c6")), 0);
}

TEST(CheckBlockedFigureMobility, FollowsTheNodeList)
{
    // The rook has moved from a8 to b8 (the node's list says so); a gone figure is skipped.
    TestPosition p("Kh1 kh3 rb8 pb7 nc8", {.halfMoves = 8});
    Track(p, {"a8"}, true);
    p.Node().blockedFigures[0] = Sq("b8");
    // The knight beside it leaves for a square farther from the rook.
    EXPECT_EQ(CheckBlockedFigureMobility(p.Node(), Sq("c8"), Sq("d6")), 2);
    p.Node().blockedFigures[0] = kNoSquare;
    EXPECT_EQ(CheckBlockedFigureMobility(p.Node(), Sq("c8"), Sq("d6")), 0);
    // Without the per-node list the empty origin square is asked about, which gives nothing.
    p.Data().m_bFigureUnblockEff = 0;
    EXPECT_EQ(CheckBlockedFigureMobility(p.Node(), Sq("c8"), Sq("d6")), 0);
}

TEST(CheckBlockedFigureMobility, TwoStepPathWithTheNodeList)
{
    // The rook on its origin square; a piece two squares out on its file leaves, the square
    // between is empty: only with the per-node list.
    TestPosition p("Kh1 kh3 ra8 nb8 pa6", {.halfMoves = 8});
    Track(p, {"a8"}, true);
    EXPECT_EQ(CheckBlockedFigureMobility(p.Node(), Sq("a6"), Sq("a5")), 2);
    EXPECT_EQ(CheckBlockedFigureMobility(p.Node(), Sq("a6"), Sq("a7")), 0);
    Track(p, {"a8"}, false);
    EXPECT_EQ(CheckBlockedFigureMobility(p.Node(), Sq("a6"), Sq("a5")), 0);
}

TEST(FindTrackedFigureIndex, NeedsTheHeuristic)
{
    TestPosition p("Kh1 kh3 ra8 nb8 pa7", {.halfMoves = 8});
    Track(p, {"b8", "a8"}, true);
    p.Node().heuristics = 0;
    EXPECT_EQ(FindTrackedFigureIndex(p.Node(), Sq("a8")), kNoSquare);
    EXPECT_FALSE(IsTrackedFigureSquare(p.Node(), Sq("a8")));
    p.Node().heuristics = SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(FindTrackedFigureIndex(p.Node(), Sq("a8")), 1);
    EXPECT_TRUE(IsTrackedFigureSquare(p.Node(), Sq("a8")));
    EXPECT_EQ(FindTrackedFigureIndex(p.Node(), Sq("a7")), kNoSquare);
    EXPECT_FALSE(IsTrackedFigureSquare(p.Node(), Sq("a7")));
}

TEST(DoesMoveUnblockFigure, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // after the reply
        const char* figure;
        const char* target;
        bool expected;
    };
    const Case cases[] = {
        // A piece came next but one to the cornered rook on its rank, the square beyond is free.
        {"OnTheRookLine", "Kh1 kh3 ra8 pa7 qc8", "a8", "c8", true},
        {"BeyondAndAroundHeld", "Kh1 kh3 ra8 pa7 qb8 nc8 pb7 pc7", "a8", "b8", false},
        {"OffTheRookLine", "Kh1 kh3 ra8 pa7 nb8 qc6", "a8", "c6", false},
        {"TargetThreeStepsAway", "Kh1 kh3 ra8 pa7 nb8 qd8", "a8", "d8", false},
        {"FigureNotBlocked", "Kh1 kh3 rd8 qd6", "d8", "d6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        Track(p, {c.figure}, true);
        EXPECT_EQ(DoesMoveUnblockFigure(p.Node(), Sq(c.target)), c.expected);
    }
}

TEST(TrackMovedFigureAndTestUnblock, FollowsTheMovedFigure)
{
    // The tracked rook went a8-a6; the node's entry still says a8, where nothing stands now.
    TestPosition p("Kh1 kh3 ra6", {.halfMoves = 9});
    Track(p, {"a8"}, true);
    p.Node().lastMove = MoveFromText("a8a6");
    const TChessboard before = p.Node();
    // The plain test reads the stale entry as a figure the reply freed.
    EXPECT_TRUE(DoesMoveUnblockFigure(p.Node(), Sq("a6")));
    EXPECT_TRUE(SameBoardFields(p.Node(), before));
    // The tracking form moves the entry along and passes over the figure itself.
    EXPECT_FALSE(TrackMovedFigureAndTestUnblock(p.Node(), Sq("a6")));
    EXPECT_EQ(p.Node().blockedFigures[0], Sq("a6"));
}

TEST(CheckListedFigureMobility, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        uint8_t expected;
    };
    // The tracked bishop on h1 is passed over; the listed rook on a8 is the one asked about.
    const Case cases[] = {
        {"NeighbourLeavesBeyondEmpty", "Kh3 kh5 bh1 pg2 ra8 nb8 pa7", "b8", "c6", 2},
        {"NeighbourLeavesBeyondBlack", "Kh3 kh5 bh1 pg2 ra8 nb8 pa7 bc8", "b8", "c6", 1},
        {"ReplyFarAway", "Kh3 kh5 bh1 pg2 ra8 nb8 pa7 pe5", "e5", "e4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        Track(p, {"h1"}, false);
        TThreadAnalysisData& data = p.Data();
        data.m_ucListedFigureCount = 2;
        data.m_aucListedFigureSquares[0] = Sq("h1");
        data.m_aucListedFigureSquares[1] = Sq("a8");
        EXPECT_EQ(CheckListedFigureMobility(p.Node(), Sq(c.from), Sq(c.to)), c.expected);
        // As many listed as tracked: no answer at all.
        data.m_ucListedFigureCount = 1;
        EXPECT_EQ(CheckListedFigureMobility(p.Node(), Sq(c.from), Sq(c.to)), 0);
    }
}

TEST(CheckListedFigureMobility, ReadsAtMostSixteenListed)
{
    // A count above the list's room reads only its sixteen squares: the last one decides, and
    // with none deciding the walk ends there (the sanitizers see a read past the list).
    TestPosition p("Kh3 kh5 ra8 nb8 pa7", {.halfMoves = 8});
    Track(p, {}, false);
    TThreadAnalysisData& data = p.Data();
    data.m_ucListedFigureCount = 200;
    std::fill(std::begin(data.m_aucListedFigureSquares), std::end(data.m_aucListedFigureSquares), Sq("h8"));
    EXPECT_EQ(CheckListedFigureMobility(p.Node(), Sq("b8"), Sq("c6")), 0);
    data.m_aucListedFigureSquares[15] = Sq("a8");
    EXPECT_EQ(CheckListedFigureMobility(p.Node(), Sq("b8"), Sq("c6")), 2);
}

TEST(CheckListedFigureMobility, WithTheTrackedListFlag)
{
    // With the flag a listed officer counts only while it stands untouched on its root square;
    // then a reply two squares out on its file frees it too.
    TestPosition p("Kh3 kh5 bh1 pg2 ra8 nb8 pa6", {.halfMoves = 8});
    Track(p, {"h1"}, true);
    TThreadAnalysisData& data = p.Data();
    data.m_ucListedFigureCount = 2;
    data.m_aucListedFigureSquares[0] = Sq("h1");
    data.m_aucListedFigureSquares[1] = Sq("a8");
    EXPECT_EQ(CheckListedFigureMobility(p.Node(), Sq("a6"), Sq("a5")), 2);
    EXPECT_EQ(CheckListedFigureMobility(p.Node(), Sq("a6"), Sq("a7")), 0);

    // A rook that came to a8 during the line is not the listed one.
    TestPosition q("Kh3 kh5 bh1 pg2 rb8 nc8 pa6", {.halfMoves = 8});
    Track(q, {"h1"}, true);
    q.Data().m_ucListedFigureCount = 2;
    q.Data().m_aucListedFigureSquares[0] = Sq("h1");
    q.Data().m_aucListedFigureSquares[1] = Sq("a8");
    TChessboard* child = PlayMove(q.Node(), "b8a8");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(CheckListedFigureMobility(*child, Sq("a6"), Sq("a5")), 0);
}
