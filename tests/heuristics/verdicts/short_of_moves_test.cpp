/*
 * Pins down when Black counts as nearly out of moves, and whether White can bring that about or
 * Black's last move was forced. Small positions are asked about directly, or after a Black capture
 * has been played to reach the node. An even half-move count means Black is to move, an odd one
 * White. The graded answers are 0, 1 or 2, not yes or no, so they are compared by value.
 */
#include "heuristics/verdicts/short_of_moves.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/play_move.h"
#include "support/test_position.h"

TEST(CanWhiteLeaveBlackShortOfMoves, RecaptureLeavesBlackOneMove)
{
    // e6xd5 takes the queen; Rxd5 leaves Black only Kg8.
    TestPosition p("Kh1 Qd5 Rd1 Ph6 kh8 ph7 pe6", {.halfMoves = 8});
    TChessboard* node = PlayMove(p.Node(), "e6d5");
    ASSERT_NE(node, nullptr);
    const TChessboard before = *node;
    EXPECT_EQ(CanWhiteLeaveBlackShortOfMoves(*node), 1);
    // Compared byte for byte, so whatever is tried on the node must be fully taken back.
    EXPECT_EQ(std::memcmp(&before, node, sizeof before), 0);
}

TEST(CanWhiteLeaveBlackShortOfMoves, CheckFromElsewhereAfterARookCapture)
{
    // exd5 takes the rook and uncovers the rook's check from e8 on the king on e1.
    TestPosition p("Ke1 Rd5 Rd1 Ph6 kh8 ph7 pe6 re8", {.halfMoves = 8});
    TChessboard* node = PlayMove(p.Node(), "e6d5");
    ASSERT_NE(node, nullptr);
    // Makes sure the check really comes from e8: Rxd5 would leave it standing, so the recapture is
    // not available.
    ASSERT_EQ(node->whiteKingCheck, Sq("e8"));
    EXPECT_EQ(CanWhiteLeaveBlackShortOfMoves(*node), 0);
}

TEST(CanWhiteLeaveBlackShortOfMoves, AfterAWhitePass)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // The king on c7 and pawn on b6 take a7, b7 and b8 from the black king, leaving only pawn
    // moves to count. The g7 pawn has two, g6 and g5. From c6 the white king no longer covers b8,
    // which makes three moves and gives 0.
    const Case cases[] = {
        {"NoLegalMoveAtAll", "Kc7 Pb6 ka8", 1},
        {"OneLegalMove", "Kc7 Pb6 ka8 ph3", 1},
        {"TwoPawnMovesOnTheEdge", "Kc7 Pb6 ka8 pg7", 2},
        {"TwoPawnMovesAndAKingMove", "Kc6 Pb6 ka8 pg7", 0},
        {"ThreeMoves", "Kc7 Pb6 ka8 pg7 ph3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(CanWhiteLeaveBlackShortOfMoves(p.Node()), c.expected);
    }
}

TEST(IsBlackShortOfMoves, MateCountsAndStalemateDoesNot)
{
    TestPosition mate("Kc6 Qb7 ka8", {.halfMoves = 8});
    EXPECT_EQ(IsBlackShortOfMoves(mate.Node()), 1);
    TestPosition stalemate("Kc7 Pb6 ka8", {.halfMoves = 8});
    // With Black to move this position gives 0, though the same pieces give 1 above with White to
    // move.
    EXPECT_EQ(IsBlackShortOfMoves(stalemate.Node()), 0);
    TestPosition two("Kc7 Pb6 ka8 pg7", {.halfMoves = 8});
    EXPECT_EQ(IsBlackShortOfMoves(two.Node()), 2);
}

TEST(WasBlackMoveForced, QuietLinePieceMovesDoNotCount)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool forced;
    };
    // Black plays e4-e3; its king is shut in and its a-pawn blocked.
    const Case cases[] = {
        {"OnlyQuietRookMoves", "Kc7 Pa6 ka8 pa7 pe4 rh5", true},
        {"RookCanTakeAKnight", "Kc7 Pa6 Nh2 ka8 pa7 pe4 rh5", false},
        {"AnotherPawnPush", "Kc7 Pa6 ka8 pa7 pe4 pg4", false},
        {"KnightMove", "Kc7 Pa6 ka8 pa7 pe4 ng8", false},
        {"KingFlight", "Kd7 Pa6 ka8 pa7 pe4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(WasBlackMoveForced(p.Node(), MoveFromText("e4e3")), c.forced);
    }
    // The queen checks along the eighth rank, and the answer is false even though Black has no
    // other move.
    TestPosition check("Kc7 Pa6 Qh8 ka8 pa7 pe4", {.halfMoves = 8});
    EXPECT_FALSE(WasBlackMoveForced(check.Node(), MoveFromText("e4e3")));
}

TEST(CanWhiteKingCloseInOnBlackKing, Cases)
{
    TestPosition far("Ke4 ka8", {.halfMoves = 9});
    EXPECT_FALSE(CanWhiteKingCloseInOnBlackKing(far.Node()));
    // Kc6 leaves the king only b8, and Black has no check.
    TestPosition close("Kd6 Rh7 ka8", {.halfMoves = 9});
    const TChessboard before = close.Node();
    EXPECT_TRUE(CanWhiteKingCloseInOnBlackKing(close.Node()));
    EXPECT_EQ(std::memcmp(&before, &close.Node(), sizeof before), 0);
    // A black rook can check the king on either square two steps from the black king.
    TestPosition checked("Kd6 Rh7 ka8 rb1", {.halfMoves = 9});
    // Both c6 and c7 lie on the open c-file, so Rb1-c1 checks after either step.
    EXPECT_FALSE(CanWhiteKingCloseInOnBlackKing(checked.Node()));
}
