#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/reply_fixture.h"
#include "heuristics/replies/reply_stages.h"
#include "problems/chess_problem.h"
#include "support/notation.h"

namespace {

struct PieceCase {
    const char* name;
    const char* position;  // Black to move
    const char* reply;
    uint16_t halfMoves;
    int8_t trackedValue;
    int whiteOfficers, blackOfficers;
    int coarse, fine;
};

}  // namespace

TEST(ScorePieceReplies, ScoresBishopKnightRookAndQueen)
{
    const PieceCase cases[] = {
        // A knight from b1 (centre distance 3) to c3 (1).
        {"KnightCentre", "Kh1 ka8 nb1", "b1c3", 20, 0, 0, 0, 0, -2},
        // A fork of the rook and the queen; the knight d5 and the pawn a6 count nothing.
        {"KnightFork", "Kh1 Rb5 Nd5 Qe6 Pa6 kh8 ne8 nh7", "e8c7", 20, 0, 2, 2, 0, -3},
        // Two attackers, one defender: +3, +2 for the check, +1 with 12 or more half-moves left.
        {"RookEnPriseCheck", "Ke1 Nd3 Bc3 ka8 ra5 pf6", "a5e5", 20, 0, 0, 0, 6, 0},
        {"RookEnPriseCheckLate", "Ke1 Nd3 Bc3 ka8 ra5 pf6", "a5e5", 10, 0, 0, 0, 5, 0},
        // The queen defended only by its king against two attackers counts as undefended.
        {"QueenUndefendedCheck", "Ke1 Ng1 kd3 qh5", "h5e2", 20, 0, 0, 0, 5, 6},
        // A bishop en prise: coarse +2, or fine +1 after a negative tracked-figure value.
        {"BishopEnPrise", "Kh1 Rd1 ka8 bf6", "f6d4", 20, 0, 0, 0, 2, 0},
        {"BishopEnPriseTracked", "Kh1 Rd1 ka8 bf6", "f6d4", 20, -1, 0, 0, 0, 1},
        // Corner knights: leaving one bishop square for the other, and reaching one.
        {"CornerKnightBothSquares", "Kh3 Na1 ka8 bd1", "d1a4", 20, 0, 0, 0, 0, 0},
        {"CornerKnightReached", "Kh3 Nh1 ka8 bd2", "d2e1", 20, 0, 0, 0, -2, 0},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        LateStageFixture f(c.position, c.reply, c.halfMoves);
        f.r.trackedValue = c.trackedValue;
        f.call.whiteOfficers = c.whiteOfficers;
        f.call.blackOfficers = c.blackOfficers;
        ScorePieceReplies(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
        EXPECT_EQ(f.r.fine, c.fine);
    }
}

TEST(ScorePieceReplies, ReplyBelowListedPawnGetsFinePlusOne)
{
    LateStageFixture f("Kh1 kd8 pe4", "d8e7");
    f.call.setup.listA.Add(Sq("e8"));
    ScorePieceReplies(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.fine, 1);
    EXPECT_EQ(f.r.coarse, 0);
}

TEST(QueenMobilityTerm, DividesByFourOrSix)
{
    struct Case {
        int sF, sT, coarse;
    };
    const Case cases[] = {{3, 7, -1}, {3, 6, 0}, {2, 5, -1}, {4, 10, -1}, {4, 9, -1}, {4, 8, 0}, {5, 11, -1},
        {8, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sF << " -> " << c.sT);
        EXPECT_EQ(QueenMobilityTerm(c.sF, c.sT), c.coarse);
    }
}

// A black pawn reaching c5 attacks a queen on b4 or d4, not on c4; the b6 pawn keeps it safe.
TEST(ScoreAttackOnWhiteQueen, PawnAttacksDiagonallyInFront)
{
    struct Case {
        const char* position;
        int fine;
    };
    const Case cases[] = {
        {"Kh1 Qb4 ka8 pc6 pb6", -2},
        {"Kh1 Qd4 ka8 pc6 pb6", -2},
        {"Kh1 Qc4 ka8 pc6 pb6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        LateStageFixture f(c.position, "c6c5", 20, true);
        ScoreAttackOnWhiteQueen(f.call, f.r);
        EXPECT_EQ(f.r.fine, c.fine);
        EXPECT_EQ(f.r.coarse, 0);
    }
}

TEST(ScoreAttackOnWhiteQueen, NothingWithoutKeptOfficerSquares)
{
    LateStageFixture f("Kh1 Qb4 ka8 pc6 pb6", "c6c5", 20, false);
    ScoreAttackOnWhiteQueen(f.call, f.r);
    EXPECT_EQ(f.r.fine, 0);
}

// The rook checks along the first rank from the queen's file, behind the e3 pawn: only the check
// term.
TEST(ScoreAttackOnWhiteQueen, RookCheckOnQueenFileCountsEvenWhenBlocked)
{
    LateStageFixture f("Kh1 Qe4 Pe3 Nc3 Bc2 kh8 ra1", "a1e1", 20, true);
    ScoreAttackOnWhiteQueen(f.call, f.r);
    EXPECT_EQ(f.r.coarse, -2);
    EXPECT_EQ(f.r.fine, 0);
}

// The knight leaves the diagonal between the a1 bishop and the cornered queen, and guards a1.
TEST(ScoreWhiteQueenUncovered, TrappedQueenCostsSevenWithoutWhiteRook)
{
    struct Case {
        const char* position;
        int coarse;
    };
    const Case cases[] = {
        {"Kg8 Qh8 Nh7 kf5 ba1 nd4", -7},
        {"Kg8 Qh8 Nh7 Rc2 kf5 ba1 nd4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        LateStageFixture f(c.position, "d4b3", 20, true);
        ScoreWhiteQueenUncovered(f.call, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}

// The key diagonal is held as second square x 256 + first.
TEST(ScorePieceReplies, BishopReachingTheKeyDiagonal)
{
    struct Case {
        const char* name;
        const char* position;
        const char* reply;
        const char* first;
        const char* second;
        uint32_t set;
        int8_t trackedValue;
        int coarse, fine;
    };
    const Case cases[] = {
        {"LongDiagonal", "Kh3 ka7 bb8", "b8e5", "a1", "h8", SH_KEYDIAGONAL, 0, -3, 0},
        {"OtherLongDiagonal", "Kh3 kb6 bf7", "f7d5", "h1", "a8", SH_KEYDIAGONAL, 0, -3, 0},
        {"OffTheDiagonal", "Kh3 ka7 bb8", "b8c7", "a1", "h8", SH_KEYDIAGONAL, 0, 0, 0},
        {"WithoutTheHeuristic", "Kh3 ka7 bb8", "b8e5", "a1", "h8", 0, 0, 0, 0},
        // En prise: only the en-prise term, whichever form it takes.
        {"EnPrise", "Kh3 Re1 ka7 bb8", "b8e5", "a1", "h8", SH_KEYDIAGONAL, 0, 2, 0},
        {"EnPriseTracked", "Kh3 Re1 ka7 bb8", "b8e5", "a1", "h8", SH_KEYDIAGONAL, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageFixture f(c.position, c.reply, 20, 0, c.set);
        f.pos.Problem().m_shKeyDiagonal = static_cast<int16_t>(Sq(c.second) * 256 + Sq(c.first));
        f.r.trackedValue = c.trackedValue;
        ScorePieceReplies(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
        EXPECT_EQ(f.r.fine, c.fine);
    }
}
