/*
 * Tests the checks on whether a move frees a shut-in black figure, and the upkeep of the lists of
 * tracked figures. The tracked squares are kept in the thread's analysis data and in the node, so
 * a test first registers its figures with TrackFigures. The two tests about a last move play real
 * moves and ask the resulting node, because the answer depends on how that node was reached. The
 * others ask the root directly.
 */
#include "heuristics/position/blocked_figure_ordering_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "heuristics/heuristic_flags.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "support/tracked_figures.h"
#include "threads/thread_analysis_data.h"

// In the first row the bishop leaves b5, so the b6 pawn may step down and open b6 for the knight.
// The pawn must stand directly above the square left: with the bishop gone from c4, the pawn on c7
// is too far up. A capture on a4, or a black pawn on c6 attacking b5, also turns the answer to
// false.
TEST(HasLastWhiteMoveUnblockedBlackPawn, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // White to move; the knight on a8 is tracked, shut in by its pawns
        const char* white;
        const char* black;
        uint32_t heuristics;
        bool expected;
    };
    // The bishop keeps to the light squares and the black king to the dark ones: White has no check.
    const Case cases[] = {
        {"PawnMayStepDownBesideTheKnight", "Ke1 Bb5 kh8 na8 pb6 pc7", "b5a4", "h8g7", SH_DONTLETFIGUREUNBLOCK, true},
        {"WithoutTheHeuristic", "Ke1 Bb5 kh8 na8 pb6 pc7", "b5a4", "h8g7", 0, false},
        {"WhiteCaptured", "Ke1 Bb5 kh8 na8 pb6 pc7 pa4", "b5a4", "h8g7", SH_DONTLETFIGUREUNBLOCK, false},
        {"NoBlackPawnAboveTheFromSquare", "Ke1 Bc4 kh8 na8 pb6 pc7", "c4a2", "h8g7", SH_DONTLETFIGUREUNBLOCK, false},
        {"KnightWithOneWayOut", "Ke1 Bb5 kh8 na8 pb6", "b5a4", "h8g7", SH_DONTLETFIGUREUNBLOCK, true},
        {"BlackTakesOnTheFromSquare", "Ke1 Bb5 kh8 na8 pb6 pc7 pc6", "b5a4", "h8g7", SH_DONTLETFIGUREUNBLOCK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .problem = true});
        TrackFigures(p, {"a8"});
        // Two moves are played, so the node has Black's reply as its last move and the White move
        // in question belongs to its parent. The squares before that move are found in the
        // grandparent.
        TChessboard* node = PlayLine(*p.root, {c.white, c.black}, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        // The flag is set on the node that is asked. The second row has the same moves as the
        // first and differs only in this value.
        node->heuristics = c.heuristics;
        const TChessboard before = *node;
        EXPECT_EQ(HasLastWhiteMoveUnblockedBlackPawn(*node), c.expected);
        EXPECT_TRUE(SameBoardFields(*node, before));
    }
}

// The flag and the tracked knight are as in the rows that give true, but no move has been played.
// The function must notice the missing earlier nodes and answer false.
TEST(HasLastWhiteMoveUnblockedBlackPawn, FalseWithoutGrandparent)
{
    TestPosition p("Ke1 Bb5 kh8 na8 pb6 pc7", {.halfMoves = 9, .problem = true});
    TrackFigures(p, {"a8"});
    p.root->heuristics = SH_DONTLETFIGUREUNBLOCK;
    EXPECT_FALSE(HasLastWhiteMoveUnblockedBlackPawn(*p.root));
}

// A knight must go from an undefended edge square to a defended inner one: the c7 pawn guards b6,
// and a rook on b8 would already guard a8. For the bishop, free diagonal neighbours count: on d8
// only c7 is free, on b6 there are three. Without the e7 pawn it had two on d8, and the move gains
// nothing.
TEST(DidBlackFigureLeaveEdge, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // Black to move
        const char* move;
        bool expected;
    };
    const Case cases[] = {
        {"KnightToDefendedInnerSquare", "Kh1 kh8 na8 pc7", "a8b6", true},
        {"KnightLeftADefendedSquare", "Kh1 kh8 na8 pc7 rb8", "a8b6", false},
        {"KnightToUndefendedSquare", "Kh1 kh8 na8", "a8b6", false},
        {"KnightStaysOnTheEdge", "Kh1 kh8 nb8 pb7", "b8a6", false},
        {"BishopGainsFreeNeighbours", "Kh1 kh8 bd8 pa7 pe7", "d8b6", true},
        {"BishopHadTwoFreeNeighbours", "Kh1 kh8 bd8 pa7", "d8b6", false},
        {"RookNeverCounts", "Kh1 kh8 rb8 pc7", "b8b6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TChessboard* node = PlayMove(*p.root, c.move, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(DidBlackFigureLeaveEdge(*node), c.expected);
    }
}

// Exactly one officer may be untracked, and it must be a rook touching the king, also diagonally
// as from d7 to e8. Tracking that rook too makes the answer false, as does a second untracked
// rook, even beside the king.
TEST(AreBlackFiguresBlockedExceptRookAtKing, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::initializer_list<const char*> tracked;
        bool expected;
    };
    const Case cases[] = {
        {"RookNextToTheKing", "Kh1 ke8 rd8 nb8", {"b8"}, true},
        {"RookTwoSquaresAway", "Kh1 ke8 rc8 nb8", {"b8"}, false},
        {"BishopNextToTheKing", "Kh1 ke8 bd8 nb8", {"b8"}, false},
        {"EveryOfficerTracked", "Kh1 ke8 rd8 nb8", {"b8", "d8"}, false},
        {"TwoUntracked", "Kh1 ke8 rd8 rf8 nb8", {"b8"}, false},
        {"LoneRookAtTheKing", "Kh1 ke8 rd7", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        TrackFigures(p, c.tracked);
        EXPECT_EQ(AreBlackFiguresBlockedExceptRookAtKing(*p.root), c.expected);
    }
}

TEST(RestrictBlockedFiguresToSquare, KeepsTheThreeListsInStep)
{
    TestPosition p("Kh1 ka8 nb8 bc8 rh8");
    TrackFigures(p, {"b8", "c8", "h8"});
    // The node's list follows the figures: the rook now stands on h7.
    p.root->blockedFigures[2] = Sq("h7");
    // The square is looked up in the node's list, where the rook is on h7, not in the thread's
    // list, which still has h8. The three lists share their index, so the rook's entry must move
    // from index 2 to 0 in each of them.
    RestrictBlockedFiguresToSquare(*p.root, Sq("h7"));
    const TThreadAnalysisData& data = p.Data();
    EXPECT_EQ(data.m_ucTrackedFigureCount, 1);
    EXPECT_EQ(p.root->blockedFigures[0], Sq("h7"));
    EXPECT_EQ(data.m_aucTrackedFigureSquares[0], Sq("h8"));
    EXPECT_EQ(data.m_aucTrackedFigureInfo[0], 42);
    // Freed entries are overwritten with kNoSquare in all three lists, the info list included.
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(p.root->blockedFigures[i], kNoSquare) << i;
        EXPECT_EQ(data.m_aucTrackedFigureSquares[i], kNoSquare) << i;
        EXPECT_EQ(data.m_aucTrackedFigureInfo[i], kNoSquare) << i;
    }
}

TEST(RestrictBlockedFiguresToSquare, AnUnlistedSquareEmptiesTheLists)
{
    TestPosition p("Kh1 ka8 nb8 bc8");
    TrackFigures(p, {"b8", "c8"});
    // No tracked figure is on d4, so nothing is kept and the count falls to 0.
    RestrictBlockedFiguresToSquare(*p.root, Sq("d4"));
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 0);
    EXPECT_EQ(p.root->blockedFigures[0], kNoSquare);
    EXPECT_EQ(p.Data().m_aucTrackedFigureSquares[0], kNoSquare);
}
