/*
 * Tests how many white moves a pawn needs to promote and whether Black can stop it on the way. The
 * run functions return a move count, or kNoPawnRun when there is no run; the stopping functions
 * return yes or no. The number of half-moves given to TestPosition sets both the side to move and
 * how long a line may be, so the same pieces can give different answers. Two of the tables also
 * require the node to come back unchanged.
 */
#include "heuristics/position/pawn_runs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_position.h"

namespace {

struct RunCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // odd: White to move
    // White moves up to and including the promotion: b7-b8 is 1, and e5-e6-e7-e8 is 3.
    uint8_t expected;
};

// A covered square does not always end a run: the king on a7 attacks b8, but the king on c7
// protects the pawn there. The knight on d4 covers e6, the first step from e5. When Black is
// already mated the answer is 1, although the only pawn stands on h2.
const RunCase kRunCases[] = {
    {"SeventhRankPawnPromotesAtOnce", "Kh1 Pb7 kh8", 9, 1},
    {"SeventhRankPushCoveredByKingOnly", "Kc7 Pb7 ka7", 9, 1},
    {"SeventhRankCaptureOfARook", "Kh1 Pb7 kh6 rc8 nb8", 9, 1},
    {"StraightRunFromTheFifthRank", "Kh1 Pe5 ka1", 9, 3},
    {"WhitePieceOnThePathDoesNotStopIt", "Kh1 Pe5 Be7 ka1", 9, 3},
    {"KnightCoversThePath", "Kh1 Pe5 ka1 nd4", 9, kNoPawnRun},
    {"RookStopsTheRun", "Kh1 Pe5 ka1 ra2", 9, kNoPawnRun},
    {"FourthRankNeverCounted", "Kh1 Pe4 ka1", 9, kNoPawnRun},
    {"BlackPassesFirst", "Kh1 Pb7 kh8", 8, 1},
    {"BlackMatedInCheck", "Kc6 Qb7 Ph2 ka8", 8, 1},
    {"NoWhitePawn", "Kh1 Qb7 ka8", 8, kNoPawnRun},
};

}  // namespace

TEST(WhitePawnMovesToPromotion, Cases)
{
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = p.Node();
        EXPECT_EQ(WhitePawnMovesToPromotion(p.Node(), true), c.expected);
        // Compares every byte of the node, so a field changed and not restored by the call fails
        // the row even when the count is right.
        EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
    }
}

TEST(WhitePawnMovesToPromotion, CaptureCarriesThePawnForward)
{
    // The knight covers e6; e5xd6 lands where no black man can retake, then d6-d8.
    TestPosition p("Kh1 Pe5 ka1 pd6 ng5", {.halfMoves = 9});
    EXPECT_EQ(WhitePawnMovesToPromotion(p.Node(), true), 3);
    // With false the same board has no run: the capture on d6 is not used, and the push to e6
    // meets the knight.
    EXPECT_EQ(WhitePawnMovesToPromotion(p.Node(), false), kNoPawnRun);
}

TEST(KingStepThenPawnMovesToPromotion, OnlyAgainstALoneFigure)
{
    {
        TestPosition p("Kd6 Pb6 ka1 ne6", {.halfMoves = 9});
        // The 2 covers the pushes b6-b7-b8 only; the king's own step is not in the number.
        EXPECT_EQ(KingStepThenPawnMovesToPromotion(p.Node(), Sq("e6")), 2);
    }
    {
        TestPosition p("Kd6 Pb6 ka1 ne6 nh8", {.halfMoves = 9});
        EXPECT_EQ(KingStepThenPawnMovesToPromotion(p.Node(), Sq("e6")), kNoPawnRun);
    }
    {
        // A pawn defends the knight.
        TestPosition p("Kd6 Pb6 ka1 ne6 pf7", {.halfMoves = 9});
        EXPECT_EQ(KingStepThenPawnMovesToPromotion(p.Node(), Sq("e6")), kNoPawnRun);
    }
}

TEST(CanBlackStopPawnOnSquare, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* pawn;
        bool stops;
    };
    // The answer can be true without a black move: in the first row White's own bishop on e8
    // blocks the pawn.
    const Case cases[] = {
        {"SquareAheadOccupied", "Kh1 Pe7 Be8 ka1", "e7", true},
        {"BlackTakesThePawn", "Kh1 Pd6 ka1 nb5", "d6", true},
        {"PhalanxNotExamined", "Kh1 Pc7 Pd7 Pe7 ka1", "d7", false},
        {"KingBlocksTheSquareAhead", "Kh1 Pd6 kd8", "d6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = p.Node();
        EXPECT_EQ(CanBlackStopPawnOnSquare(p.Node(), Sq(c.pawn)), c.stops);
        EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
    }
}

TEST(CanBlackStopEveryPawnStep, TriesThePushAndTheCaptures)
{
    // h6-h7 runs into the king on h8; a pawn on the h-file has no capture to the right.
    TestPosition stopped("Ka1 Ph6 kh8", {.halfMoves = 9});
    EXPECT_TRUE(CanBlackStopEveryPawnStep(stopped.Node(), Sq("h6")));
    // The king on h8 is too far away to reach b7 or b8 in time.
    TestPosition free("Ka1 Pb6 kh8", {.halfMoves = 9});
    EXPECT_FALSE(CanBlackStopEveryPawnStep(free.Node(), Sq("b6")));
}

TEST(CanBlackTakeOnSquareAfterAnyWhiteMove, FalseWithOneHalfMoveLeft)
{
    // The single half-move left is White's, so Black has no reply in which to take.
    TestPosition p("Kh1 Pd6 ka1 rd8", {.halfMoves = 1});
    EXPECT_FALSE(CanBlackTakeOnSquareAfterAnyWhiteMove(p.Node(), Sq("d6")));
    // The target may be empty: no move of the king or the b-pawn can close the rook's line from d8
    // to d6.
    TestPosition q("Kh1 Pb3 ka1 rd8", {.halfMoves = 5});
    EXPECT_TRUE(CanBlackTakeOnSquareAfterAnyWhiteMove(q.Node(), Sq("d6")));
}

TEST(CanBlackCheckThenTakeOnSquare, MatingCheckSucceeds)
{
    // ...Rb1 mates the white king on h1 behind its pawns.
    TestPosition p("Kh1 Pg2 Ph2 Pd6 ka8 rb8", {.halfMoves = 8});
    EXPECT_TRUE(CanBlackCheckThenTakeOnSquare(p.Node(), Sq("d7")));
    // Check, reply and capture take three half-moves, so with two left the answer is false even
    // though the mating check is on the board.
    TestPosition shortLine("Kh1 Pg2 Ph2 Pd6 ka8 rb8", {.halfMoves = 2});
    EXPECT_FALSE(CanBlackCheckThenTakeOnSquare(shortLine.Node(), Sq("d7")));
}
