#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/losable_white_pieces.h"
#include "heuristics/replies/reply_fixture.h"
#include "heuristics/replies/reply_stages.h"
#include "support/notation.h"
#include "threads/thread_analysis_data.h"

TEST(ScoreFreestWhitePawn, CapturedFreestPawn)
{
    struct Case {
        const char* name;
        const char* position;
        const char* reply;
        const char* pawn;
        int coarse;
    };
    const Case cases[] = {
        {"OnlyPawn", "Kh1 Rh2 Pe5 ka8 rd5", "d5e5", "e5", -10},
        // From the promotion square while White still attacks e7: no change.
        {"FromPromotionSquareAttacked", "Kh1 Pe7 Pa2 Nd5 ka8 re8", "e8e7", "e7", 0},
        {"SeventhFromElsewhere", "Kh1 Pe7 Pa2 Nd5 kh8 ra7", "a7e7", "e7", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateStageFixture f(c.position, c.reply);
        f.pos.Node().stateFlags |= SF_FEWBLACKNEIGHBOURS;
        f.pass.freestPawn = Sq(c.pawn);
        ScoreFreestWhitePawn(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}

// A black king step towards the square in front of the pawn, on a square no white piece attacks.
TEST(ScoreFreestWhitePawn, KingComingNearerGetsFineMinusOne)
{
    LateStageFixture f("Kh1 Pb4 kf7", "f7e6");
    f.pos.Node().stateFlags |= SF_FEWBLACKNEIGHBOURS;
    f.pass.freestPawn = Sq("b4");
    ScoreFreestWhitePawn(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.fine, -1);
}

TEST(ScoreWhitePromotionRetest, NoPromotionLeftAfterTheReply)
{
    struct Case {
        const char* position;
        int coarse;
    };
    const Case cases[] = {
        {"Kh1 Qd1 ka8 pa6", -5},  // a white queen in the child
        {"Kh1 Rd1 ka8 pa6", -6},  // none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        LateStageFixture f(c.position, "a6a5", 20);
        f.pass.whitePromotion = true;
        f.call.whiteOfficers = 3;
        ScoreWhitePromotionRetest(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
        EXPECT_EQ(f.r.fine, -2);
    }
    LateStageFixture f("Kh1 Qd1 ka8 pa6", "a6a5", 20);
    ScoreWhitePromotionRetest(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.coarse, 0);  // no promotion before the reply
}

TEST(ScoreBandNextToBlackKing, PieceLeavingTheLineInsideTheBand)
{
    struct Case {
        const char* name;
        const char* position;
        const char* reply;
        uint32_t set;
        uint32_t edgeClass;
        int coarse;
    };
    const Case cases[] = {
        {"LeavesD7", "Kh1 ke8 nd7", "d7b6", SH_DONTLETKINGOUTOFBAND, 0, -1},
        {"LeavesD8", "Kh1 ke8 nd8", "d8c6", SH_DONTLETKINGOUTOFBAND, 0, 0},
        {"TwoLeavesD6", "Kh1 ke7 nd6", "d6b5", SH_DONTLETKINGOUTOFBAND_TWO, 1, -1},
        {"TwoEdgeClassZero", "Kh1 ke7 nd6", "d6b5", SH_DONTLETKINGOUTOFBAND_TWO, 0, 0},
        {"FarFromKing", "Kh1 ke8 nc6", "c6a5", SH_DONTLETKINGOUTOFBAND, 0, 0},
        {"NoBandHeuristic", "Kh1 ke8 nd7", "d7b6", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateStageFixture f(c.position, c.reply);
        TChessboard& node = f.pos.Node();
        node.heuristics = c.set;
        node.stateFlags =
            (node.stateFlags & ~SF_BLACKKINGEDGEDISTANCE) | (c.edgeClass << SF_BLACKKINGEDGEDISTANCE_SHIFT);
        ScoreBandNextToBlackKing(f.call, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}

TEST(SwingWithSliders, CountsTheBetterOfSwingAndUncoveredPiece)
{
    struct Case {
        int swing, best, term;
    };
    const Case cases[] = {{2, 3, 3}, {-1, 3, 3}, {-4, 3, -1}, {4, 3, 4}, {2, 0, 2}, {-3, 0, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swing << ", " << c.best);
        EXPECT_EQ(SwingWithSliders(c.swing, c.best), c.term);
    }
}

TEST(ScoreSoleOfficerAndMaterialSwing, SoleOfficerMadeSafe)
{
    struct Case {
        const char* name;
        const char* position;
        int coarse;
    };
    const Case cases[] = {
        {"UnreachedMinorRaised", "Kh1 ka8 nd4", -3},
        {"UnreachedWithRook", "Kh1 Rh2 ka8 nd4", -2},
        {"RookAttacksDefended", "Kh1 Rb1 ka8 pa6 nd4", -2},
        {"PawnAttacksDefended", "Kh1 Pa4 ka8 pa6 nd4", 0},
        {"RookAttacksUndefended", "Kh1 Rb1 ka8 nd4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateStageFixture f(c.position, "d4b5");
        f.call.setup.soleOfficerClass = 2;
        f.call.setup.soleOfficer = Sq("d4");
        ScoreSoleOfficerAndMaterialSwing(f.call, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}

// The knight on f2 is pinned by the c5 bishop and attacks the d3 knight, which attacks it too.
TEST(GetLosableWhitePieceValue, PinnedPieceNextToTheKing)
{
    struct Case {
        const char* name;
        const char* position;
        uint8_t value, byLinePiece;
    };
    const Case cases[] = {
        {"PinnedKnight", "Kg1 Nf2 ka8 bc5 nb4", 3, 3},
        {"GuardedKnight", "Kg1 Nf2 Be1 ka8 bc5 nb4", 0, 0},
        {"NothingNextToTheKing", "Kg1 Nf4 ka8 bc5 nb4", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateStageFixture f(c.position, "b4d3");
        EXPECT_EQ(GetLosableWhitePieceValue(*f.r.child), c.value);
        EXPECT_EQ(GetLosableWhitePieceValueByLinePiece(*f.r.child), c.byLinePiece);
    }
}

TEST(ScoreLateTerms, LosablePieceToALinePieceCostsCoarseTwo)
{
    LateStageFixture f("Kg1 Nf2 ka8 bc5 nb4", "b4d3");
    ScoreLateTerms(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.coarse, -2);
    EXPECT_EQ(f.r.fine, 0);
    LateStageFixture g("Kg1 Nf2 ka8 bc5 nb4", "b4d3");
    g.call.reduced = true;
    ScoreLateTerms(g.call, g.pass, g.r);
    EXPECT_EQ(g.r.coarse, 0);
}

// White keeps only its king and a blocked pawn: no check at all, and no white piece can reach c4.
TEST(ScoreLateTerms, NoSafeCheckNeedsFfmTypeBelowThreeAndNoKingMove)
{
    // White has no checking move (coarse -1) and no move threatening mate in one; the candidate
    // dispatch of every type finds nothing either, which costs 3 more.
    struct Case {
        const char* name;
        const char* reply;
        uint8_t ffmType;
        int fine;
        int coarse;
    };
    const Case cases[] = {
        {"Type2", "b6c4", 2, -14, -4},
        {"Type0", "b6c4", 0, -14, -4},
        {"Type3", "b6c4", 3, 0, -4},
        {"KingMove", "a8b8", 2, 0, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateStageFixture f("Kh1 Pa2 pa3 ka8 nb6", c.reply, 22);
        f.pos.Node().heuristics = SH_FINDFORCEDMATE;
        f.pos.Data().FfmType = c.ffmType;
        ScoreLateTerms(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.fine, c.fine);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}

TEST(ScoreLateTerms, MaterialWinningReplyCountsOnce)
{
    LateStageFixture f("Kh1 Pa2 pa3 ka8 nb6", "b6c4");
    f.pass.materialWinning[0] = MoveFromText("b6c4");
    f.pass.materialWinning[1] = MoveFromText("b6c4");
    f.pass.materialWinning[2] = MoveFromText("b6d5");
    f.pass.materialWinningCount = 3;
    ScoreLateTerms(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.coarse, -5);
    f.r.coarse = 0;
    f.pass.materialWinningCount = 1;
    f.pass.materialWinning[0] = MoveFromText("b6d5");
    ScoreLateTerms(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.coarse, 0);
}

// After the rook leaves d4, Qa8 mates: with 16 or more half-moves left the reply costs coarse +6.
TEST(ScoreLateTerms, ForcedMateReplyAllowingMateInOne)
{
    struct Case {
        uint16_t halfMoves;
        int coarse;
    };
    for (const Case c : {Case{18, 6}, Case{14, 0}}) {
        SCOPED_TRACE(c.halfMoves);
        LateStageFixture f("Kg6 Qa2 kh8 rd4", "d4h4", c.halfMoves);
        f.pos.Node().heuristics = SH_FINDFORCEDMATE;
        ScoreLateTerms(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}

// The black bishop on d5 is threatened and undefended: a swing of 3 (a minor with no heavy piece
// on the board). A Black node has an even number of half-moves left: 34 is the first that runs it.
TEST(ScoreSoleOfficerAndMaterialSwing, SwingRunsAboveThirtyThreeHalfMovesOutsideMinimalMode)
{
    struct Case {
        uint16_t halfMoves;
        bool minimal;
        int coarse;
    };
    const Case cases[] = {{34, false, 3}, {32, false, 0}, {34, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.halfMoves << (c.minimal ? " minimal" : ""));
        LateStageFixture f("Kh1 ka8 bd5 pa6", "a6a5", c.halfMoves);
        const uint8_t squares[] = {Sq("d5")};
        const uint8_t flags[] = {0};
        f.call.threatenedCount = 1;
        f.call.threatenedSquares = squares;
        f.call.threatenedFlags = flags;
        f.call.minimal = c.minimal;
        ScoreSoleOfficerAndMaterialSwing(f.call, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
    }
}
