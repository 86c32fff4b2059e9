#include "heuristics/position/edge_drive.h"

#include <gtest/gtest.h>

#include "support/notation.h"
#include "support/test_position.h"

TEST(CanWhiteDriveBlackKingToEdge, KingOnTheEdgeWithWhiteToMoveAnswersAtOnce)
{
    // No White move could help here (a bare king): the answer comes before any move is tried.
    TestPosition p("Ka1 kh5", {.halfMoves = 5});
    EXPECT_TRUE(CanWhiteDriveBlackKingToEdge(p.Node(), 2, false));
    // With the distance flag the kings must stand exactly two squares apart.
    EXPECT_FALSE(CanWhiteDriveBlackKingToEdge(p.Node(), 2, true));
    TestPosition near("Kf5 kh5", {.halfMoves = 5});
    EXPECT_TRUE(CanWhiteDriveBlackKingToEdge(near.Node(), 2, true));
    // Off the edge, a bare king cannot be driven.
    TestPosition inside("Ka1 kd5", {.halfMoves = 5});
    EXPECT_FALSE(CanWhiteDriveBlackKingToEdge(inside.Node(), 2, false));
}

TEST(CanWhiteDriveBlackKingToEdge, OnlyStepsIntoTheInnerSquaresAreExamined)
{
    // The black king on a1 can go to a2, b1 (edge squares) and b2; White has nothing but its
    // king, so b2 must not be reachable for the answer to be yes.
    TestPosition guarded("Kc3 ka1", {.halfMoves = 4});
    EXPECT_TRUE(CanWhiteDriveBlackKingToEdge(guarded.Node(), 2, false));
    // With b2 free the inner step is examined and cannot be answered.
    TestPosition open("Kh8 ka1", {.halfMoves = 4});
    EXPECT_FALSE(CanWhiteDriveBlackKingToEdge(open.Node(), 2, false));
}

TEST(CanWhiteDriveBlackKingToEdgeAfterReplies, WithoutALegalReplyMateIsYesAndStalemateNo)
{
    TestPosition mate("Kb6 Qb7 ka8", {.halfMoves = 4});
    EXPECT_TRUE(CanWhiteDriveBlackKingToEdgeAfterReplies(mate.Node(), 1, false));
    TestPosition stalemate("Kh1 Qb6 ka8", {.halfMoves = 4});
    EXPECT_FALSE(CanWhiteDriveBlackKingToEdgeAfterReplies(stalemate.Node(), 1, false));
}

// Only checks are followed: Rh2+ (the rook on g3 holding rank 3) leaves the king a1, b1 and c1
// only. Without the rook on g3 the king steps back up and the check does not drive it; a quiet
// position with no check at all is never driven, however near the king stands to the edge.
TEST(CanWhiteDriveBlackKingToEdge, DrivesByChecksOnly)
{
    struct Case {
        const char* pieces;
        bool expected;
    } cases[] = {
        {"Kh8 Rg3 Rh1 kb2", true},
        {"Kh8 Rh1 kb2", false},
        {"Kh8 Pd2 kb3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = 5});
        EXPECT_EQ(CanWhiteDriveBlackKingToEdge(p.Node(), 1, false), c.expected);
    }
}
