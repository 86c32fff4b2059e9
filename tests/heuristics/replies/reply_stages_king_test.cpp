#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/reply_stages.h"
#include "support/notation.h"
#include "support/reply_stage_fixture.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(ScoreBlackKingReply, EdgeDeltaUnderTheLongTaskBit)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        int edgeValue;
        int captureWeight;
        int fine;
    };
    const Case cases[] = {
        // Into the corner with E0 = 12: c = 8, d = 16.
        {"Corner", "Kh1 Bh2 kb7", "b7a8", 12, 0, 16},
        // The same move capturing a knight: d = 0.
        {"CornerCapturingAKnight", "Kh1 Bh2 Pg2 kb7 na8", "b7a8", 12, 2, 0},
        // On the edge, c = 3: d = 3 (3 / 4 truncates to 0); c = -5: d = -13.
        {"SmallPositive", "Kh1 Bh2 kb7", "b7c8", 9, 0, 3},
        {"Negative", "Kh1 Bh2 kb7", "b7c8", 17, 0, -13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageFixture f(c.position, c.move, 20, SF_LONGTASKMARGIN);
        f.pass.edgeValue = static_cast<int8_t>(c.edgeValue);
        f.pass.blackKingFlights = 3;
        f.r.captureWeight = static_cast<int8_t>(c.captureWeight);
        ScoreBlackKingReply(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.fine, c.fine);
        EXPECT_EQ(f.pass.kingReplies, 1);
    }
}

TEST(ScoreBlackKingReply, BandFlagLeavesOnlyTheCounter)
{
    StageFixture f("Kh1 Bh2 kb7", "b7a8", 20, SF_LONGTASKMARGIN);
    f.pass.edgeValue = 12;
    f.r.kingBand = true;
    ScoreBlackKingReply(f.call, f.pass, f.r);
    EXPECT_EQ(f.pass.kingReplies, 1);
    EXPECT_EQ(f.r.fine, 0);
    EXPECT_EQ(f.r.coarse, 0);
}

// Lone white pawn on e4, the king from a8 to b7 (q = e5): D(a8) = 11, D(b7) = 8.
TEST(ScoreBlackKingReply, LoneWhitePawn)
{
    StageFixture f("Kh1 Pe4 ka8", "a8b7", 20, SF_BAREBLACKKING);
    ScoreBlackKingReply(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.fine, -3);
    EXPECT_EQ(f.r.coarse, 0);
}

// Under SH_ASSERTBLACKKINGSURROUNDED a non-negative delta counts only towards the edge.
TEST(ScoreBlackKingReply, SurroundedKingAddsNoInnerDelta)
{
    for (const auto& [to, fine] : {std::pair{"e5", 0}, std::pair{"h5", 1}}) {
        SCOPED_TRACE(to);
        const std::string move = std::string(to[0] == 'e' ? "e4" : "h4") + to;
        StageFixture f(to[0] == 'e' ? "Ka1 Ra2 Rb1 ke4" : "Ka1 Ra2 Rb1 kh4", move.c_str(), 20, 0,
            SH_ASSERTBLACKKINGSURROUNDED);
        // Flights are not compared here: the pass value stands for the child's.
        f.pass.blackKingFlights = 0;
        f.call.minimal = true;  // no flight term, no neighbourhood
        // The neither-flag delta: cls != 0 gives 1 - cls; pick E0 to make it +1.
        const int cls = f.r.child->BlackKingEdgeDistance();
        f.pass.edgeValue = static_cast<int8_t>(cls != 0 ? -cls : 4 * 1 - 1);
        ScoreBlackKingReply(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.fine, fine);
    }
}

TEST(ScoreKingNeighbourhood, PawnRaceAgainstListB)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        int fine;
    };
    const Case cases[] = {
        // List B = {b2}, weight 8: Dist 8 -> 0, Adj 0 -> 8, Front 0 -> 8: -2 - 4 - 4.
        {"OntoTheFrontSquare", "Kh8 Nh6 kd3", "d3c2", -10},
        // From d4 to c3: Front stays 0 (b1 is two steps from c3): -2 - 0 - 4.
        {"BesideThePawn", "Kh8 Nh6 kd4", "d4c3", -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageFixture f(c.position, c.move);
        f.call.setup.listB.Add(Sq("b2"));
        int applied = 0;
        ScoreKingNeighbourhood(f.call, f.r, applied);
        EXPECT_EQ(f.r.fine, c.fine);
        EXPECT_EQ(f.r.coarse, 0);
    }
}

TEST(ScoreKingNeighbourhood, UnprotectedWhitePieceNewlyTouched)
{
    // The knight on e6 was two squares from the king on e8 and is next to it on d7 or f7.
    StageFixture f("Kh1 Ra1 Ne6 ke8", "e8d7");
    int applied = 0;
    ScoreKingNeighbourhood(f.call, f.r, applied);
    EXPECT_EQ(f.r.coarse, -1);
    // Already next to the king before the move: nothing.
    StageFixture g("Kh1 Ra1 Ne7 kd8", "d8c7");
    ScoreKingNeighbourhood(g.call, g.r, applied);
    EXPECT_EQ(g.r.coarse, 0);
}

TEST(CountUnmarkedReachers, WalksTheMarks)
{
    const uint8_t pinnedBattery[] = {64 + 128 + 3, 128 + 4, 5};
    EXPECT_EQ(CountUnmarkedReachers(pinnedBattery, 3), 0);
    const uint8_t plain[] = {1, 2, 3};
    EXPECT_EQ(CountUnmarkedReachers(plain, 3), 3);
    // A pinned piece without a battery behind it: only itself.
    const uint8_t pinned[] = {64 + 3, 128 + 4, 5};
    EXPECT_EQ(CountUnmarkedReachers(pinned, 3), 2);
    // The chain ends at the first entry after an unmarked one.
    const uint8_t broken[] = {64 + 128 + 3, 4, 128 + 5};
    EXPECT_EQ(CountUnmarkedReachers(broken, 3), 1);
}

TEST(ScoreBlackKingReply, ForcedMateWithoutSafeCheck)
{
    // No white check at all, and no pawn check: coarse -3. The handed list is cleared after.
    StageFixture f("Kh1 Bb1 Pa2 kd5", "d5e6", 20, 0, SH_FINDFORCEDMATE);
    ScoreBlackKingReply(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.coarse, -3);
    EXPECT_EQ(f.pos.Data().m_ucHandedMoveCount, 0);
    EXPECT_EQ(f.pos.Data().m_pHandedMoves, nullptr);
}

TEST(ScoreBlackKingReply, ForcedMateCountsSafeChecks)
{
    // After Ke7 White's safe checks are Re3+, Re2+, Rg7+ and Rf7+ (the bishop covers f7); none
    // takes anything.
    StageFixture f("Kh1 Rf3 Rg2 Bc4 ke8", "e8e7", 20, 0, SH_FINDFORCEDMATE);
    ScoreBlackKingReply(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.coarse, 4);
    EXPECT_EQ(f.pos.Data().m_pHandedMoves, nullptr);
}

// The king leaves the bishop's pin line of the listed pawn on d2 and stands beside its path:
// d1 is next to c2 and no square lies below it, so x = 2 and fine -4. The pawn race against list
// A adds -1 (Front 0 -> 8, divided by 8 without White's heavy pieces).
TEST(ScoreKingNeighbourhood, UnpinnedListedPawn)
{
    StageFixture f("Kh8 Be1 Pa2 kc3 pd2", "c3c2");
    f.call.setup.listA.Add(Sq("d2"));
    int applied = 3;
    ScoreKingNeighbourhood(f.call, f.r, applied);
    EXPECT_EQ(f.r.fine, -4 - 1);
    EXPECT_EQ(applied, 3);  // White copes with the promotion: the edge delta stays
}
