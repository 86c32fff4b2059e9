/*
 * Checks the three set-up steps that fill a TFinalPassFacts from small hand-written positions, in
 * which capital letters are White's pieces and small letters Black's. The helpers run the steps in
 * a fixed order on one facts object: SetUpKingPawnPromotionFacts, then
 * SetUpEndingAndKingWalkFacts, then SetUpThreatFacts, since a later step reads what an earlier one
 * stored, such as the king-walk mode. Each helper also compares the squares with a copy taken
 * before the step it guards, so a step that changes the board while it looks has to restore it.
 * Tests that must preset a field, or call a step twice, bypass the helpers and keep their own
 * facts object.
 */
#include "heuristics/ordering/final_pass_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/black_mobility_tests.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Runs the first step on fresh facts. The copy of the node shows that a pawn lifted during the
// search is back on its square and counted again in blackPawnCount.
TFinalPassFacts FactsOf(TChessboard& node, uint8_t loneQueenClass)
{
    TFinalPassFacts facts;
    const TChessboard before = node;
    SetUpKingPawnPromotionFacts(node, loneQueenClass, facts);
    EXPECT_EQ(std::memcmp(node.squares, before.squares, sizeof node.squares), 0);
    EXPECT_EQ(node.blackPawnCount, before.blackPawnCount);
    return facts;
}

TEST(SetUpKingPawnPromotionFacts, NoPawnNearPromotionLeavesOnlyTheUnstoppablePawn)
{
    const char* positions[] = {"Ke1 kh8 Pa4", "Ke1 ka8 Ph4", "Ke1 kh8 Qd1 pa5"};
    for (const char* pieces : positions) {
        SCOPED_TRACE(pieces);
        TestPosition position(pieces, {.halfMoves = 9});
        const TFinalPassFacts facts = FactsOf(position.Node(), 0);
        EXPECT_FALSE(facts.m_bSafePromotion);
        EXPECT_EQ(facts.m_bWinningPawn, HasUnstoppablePassedWhitePawn(position.Node()));
    }
}

// The flag is set to 1 beforehand, so the 0 read afterwards can only have been written by the
// step. The flag lives in the thread's data, not in the returned facts, which is why the result is
// dropped.
TEST(SetUpKingPawnPromotionFacts, EndsTheThreadsPreliminaryPass)
{
    TestPosition position("Ke1 kh8 Pa4", {.halfMoves = 9});
    position.Data().m_bPreliminaryPass = 1;
    FactsOf(position.Node(), 0);
    EXPECT_EQ(position.Data().m_bPreliminaryPass, 0);
}

TEST(SetUpKingPawnPromotionFacts, WithoutRunningBlackPawnTheRaceFactsAreFalse)
{
    TestPosition position("Ke1 kh8 Nb1 pa6", {.halfMoves = 9});
    const TFinalPassFacts facts = FactsOf(position.Node(), 0);
    // The race facts below describe a running pawn, so the test stops here if a6 were taken for
    // one.
    ASSERT_EQ(facts.m_ucRunningPawn, kNoSquare);
    EXPECT_FALSE(facts.m_bPawnOutrunsKing);
    EXPECT_FALSE(facts.m_bNoOfficerReachesFile);
    EXPECT_FALSE(facts.m_bRunningPawnHeld);
    EXPECT_FALSE(facts.m_bRunningPawnAttacked);
}

// The black king on h1 is seven files from a8, too far to catch a pawn that needs one move.
TEST(SetUpKingPawnPromotionFacts, SeventhRankPawnPromotesSafely)
{
    TestPosition position("Ke1 kh1 Pa7", {.halfMoves = 9});
    const TFinalPassFacts facts = FactsOf(position.Node(), 0);
    EXPECT_TRUE(facts.m_bSafePromotion);
    EXPECT_TRUE(facts.m_bWinningPawn);
}

TEST(SetUpKingPawnPromotionFacts, KingMinorAndKnightFacts)
{
    // The second argument, a lone-queen class of 1, makes the step look for Black's single minor
    // piece. It finds the bishop on h5, which the king on a8 is too far away to defend. With no
    // black pawn there is no runaway pawn, hence no front square.
    TestPosition position("Ke1 Nc3 Nd3 ka8 bh5", {.halfMoves = 9});
    const TFinalPassFacts facts = FactsOf(position.Node(), 1);
    EXPECT_TRUE(facts.m_bBlackKingCornered);
    EXPECT_FALSE(facts.m_bTwoKnights);  // Black keeps a bishop
    EXPECT_EQ(facts.m_ucLoneMinor, Sq("h5"));
    EXPECT_TRUE(facts.m_bLoneMinorUndefended);
    EXPECT_EQ(facts.m_ucRunawayFront, kNoSquare);

    TestPosition knights("Ke1 Nc3 Nd3 kb8", {.halfMoves = 9});
    const TFinalPassFacts bare = FactsOf(knights.Node(), 0);
    EXPECT_TRUE(bare.m_bTwoKnights);
    EXPECT_FALSE(bare.m_bBlackKingCornered);
    EXPECT_EQ(bare.m_ucLoneMinor, kNoSquare);  // not looked for outside lone-queen positions
}

// The value 255 means not decided yet. Any other value, here 7, must survive the call, while 255
// is replaced by 1 or 0 according to the locked-position test. FactsOf cannot be used because it
// would start from new facts and lose the preset mode.
TEST(SetUpKingPawnPromotionFacts, KingWalkModeIsKeptOnceDecided)
{
    TestPosition position("Ke1 kh8 Pa4", {.halfMoves = 9});
    TFinalPassFacts facts;
    facts.m_ucKingWalkMode = 7;
    SetUpKingPawnPromotionFacts(position.Node(), 0, facts);
    EXPECT_EQ(facts.m_ucKingWalkMode, 7);
    facts.m_ucKingWalkMode = 255;
    SetUpKingPawnPromotionFacts(position.Node(), 0, facts);
    EXPECT_EQ(facts.m_ucKingWalkMode, IsLockedPositionWithSingleBlackFlight(position.Node()) ? 1 : 0);
}

// Held asks whether White guards the promotion square d1, attacked whether White hits the pawn on
// d2 itself, and the rows show that the two are independent. The rook on a2 hits d2 along the rank
// but does not reach d1, whereas the knight on b2 reaches d1 but not d2.
TEST(SetUpKingPawnPromotionFacts, RunningPawnOnTheSecondRank)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool held;
        bool attacked;
    };
    const Case cases[] = {
        {"NobodyGuardsThePromotionSquare", "Ka4 kh8 pd2", false, false},
        // The rook on the file guards the promotion square through the lifted pawn and attacks it.
        {"OneGuardHolds", "Ka4 kh8 Rd8 pd2", true, true},
        {"AttackerBesideDoesNotHold", "Ka4 kh8 Ra2 pd2", false, true},
        {"TwoGuardsHold", "Ka4 kh8 Rd8 Nb2 pd2", true, true},
        {"KnightGuardHolds", "Ka4 kh8 Nb2 pd2", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position(c.pieces, {.halfMoves = 9});
        const TFinalPassFacts facts = FactsOf(position.Node(), 0);
        EXPECT_EQ(facts.m_ucRunningPawn, Sq("d2"));
        // Without the expected pawn the file and rank say nothing, so the row ends here. An ASSERT
        // would end the whole test and hide the remaining rows.
        if (facts.m_ucRunningPawn != Sq("d2"))
            continue;
        // Files and ranks count from 0, so d2 is file 3 and rank 1.
        EXPECT_EQ(facts.m_ucRunningFile, 3);
        EXPECT_EQ(facts.m_ucRunningRank, 1);
        EXPECT_EQ(facts.m_bRunningPawnHeld, c.held);
        EXPECT_EQ(facts.m_bRunningPawnAttacked, c.attacked);
    }
}

}  // namespace

namespace {

// The first step has to run before the second, which continues from its facts. The board copy is
// taken between the two, so a difference in the squares can only come from the second step.
TFinalPassFacts EndingFactsOf(TestPosition& position, uint8_t flightClass = 0)
{
    TFinalPassFacts facts;
    SetUpKingPawnPromotionFacts(position.Node(), 0, facts);
    const TChessboard before = position.Node();
    SetUpEndingAndKingWalkFacts(position.Node(), flightClass, facts);
    EXPECT_EQ(std::memcmp(position.Node().squares, before.squares, sizeof before.squares), 0);
    return facts;
}

TEST(SetUpEndingAndKingWalkFacts, PawnEndingNeedsNoOfficers)
{
    TestPosition minor("Ke1 Bc1 Nb1 kh8 pa5", {.halfMoves = 9});
    EXPECT_FALSE(EndingFactsOf(minor).m_bPawnEnding);
    TestPosition pawns("Ke1 Pb2 kh8 pa5", {.halfMoves = 9});
    EXPECT_TRUE(EndingFactsOf(pawns).m_bPawnEnding);
}

// The distance is counted in king steps from the black king: a8 to h5 is 7 files and 3 ranks, and
// the larger number, 7, counts. The officer's square, code and distance are checked only in the
// row where the case holds.
TEST(SetUpEndingAndKingWalkFacts, LoneOfficerCase)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"FarUndefendedRook", "Ke1 Qd1 ka8 rh5", true},
        // Cornered with a black pawn beside the king: never.
        {"CorneredWithPawnBeside", "Ke1 Qd1 ka8 pb7 rh5", false},
        {"OfficerBesideTheKing", "Ke1 Qd1 ka8 rb8", false},
        {"WhiteHasPawns", "Ke1 Qd1 Pa2 ka8 rh5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position(c.pieces, {.halfMoves = 9});
        const TFinalPassFacts facts = EndingFactsOf(position);
        EXPECT_EQ(facts.m_bLoneOfficerCase, c.expected);
        if (c.expected) {
            EXPECT_EQ(facts.m_ucLoneOfficer, Sq("h5"));
            EXPECT_EQ(facts.m_ucLoneOfficerCode, BLACK_ROOK);
            EXPECT_EQ(facts.m_ucLoneOfficerDistance, 7);
        }
    }
}

TEST(SetUpEndingAndKingWalkFacts, MapsStayEmptyOutsideKingWalkMode)
{
    TestPosition position("Ke1 Pb2 kh8 pa5 pg5", {.halfMoves = 9});
    TFinalPassFacts facts;
    SetUpKingPawnPromotionFacts(position.Node(), 0, facts);
    // The mode must be 0 here, or the maps would rightly be filled and the checks below would mean
    // nothing.
    ASSERT_EQ(facts.m_ucKingWalkMode, 0);
    // Stale values of 7 prove that the step clears the walk map itself and does not rely on the
    // defaults of a new facts object.
    std::fill(std::begin(facts.m_aWalkMap), std::end(facts.m_aWalkMap), 7);
    SetUpEndingAndKingWalkFacts(position.Node(), 0, facts);
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(facts.m_aWalkMap[s], kNoSquare);
        EXPECT_EQ(facts.m_aDetourMap[s], kNoSquare);
    }
    EXPECT_EQ(facts.m_lstWalkTargetsA.count + facts.m_lstWalkTargetsB.count, 0);
}

// The pawn on c7 is file 2 and rank 6, counted from 0. The king on b7 touches both c7 and c8, so
// the pawn is attacked and its promotion square can be reached, yet c8 is empty and the pawn is
// not blocked.
TEST(SetUpEndingAndKingWalkFacts, FreestPawnOnTheSeventhRank)
{
    TestPosition position("Ke1 Pc7 kb7", {.halfMoves = 9});
    const TFinalPassFacts facts = EndingFactsOf(position);
    EXPECT_EQ(facts.m_ucFreestFile, 2);
    EXPECT_EQ(facts.m_ucFreestRank, 6);
    EXPECT_TRUE(facts.m_bPromotionSquareReachable);  // the black king stands next to c8
    EXPECT_FALSE(facts.m_bPromotionSquareCovered);
    EXPECT_TRUE(facts.m_bFreestAttackedByBlack);
    EXPECT_FALSE(facts.m_bFreestBlocked);
}

// The two pawns on c2 and c3 share a file and yield one entry, so three pawns give the two files 2
// (c) and 6 (g).
TEST(SetUpEndingAndKingWalkFacts, LoneRookAgainstSplitPawns)
{
    TestPosition position("Ke1 Ra1 kh8 pc2 pc3 pg4", {.halfMoves = 9});
    const TFinalPassFacts facts = EndingFactsOf(position);
    EXPECT_TRUE(facts.m_bLoneRookCase);
    EXPECT_EQ(facts.m_aRookCaseFiles[0], 2);
    EXPECT_EQ(facts.m_aRookCaseFiles[1], 6);
}

TEST(SetUpEndingAndKingWalkFacts, ChoosesTheCaptureKnightFactsByHeuristic)
{
    TestPosition position("Ke1 Qd1 ka8 rh5", {.halfMoves = 9});
    TFinalPassFacts facts;
    SetUpKingPawnPromotionFacts(position.Node(), 0, facts);
    // Set by hand so that the check after the call shows the step clearing a result left from
    // earlier use.
    facts.m_bMateLineFound = true;
    EXPECT_FALSE(SetUpEndingAndKingWalkFacts(position.Node(), 0, facts));
    EXPECT_FALSE(facts.m_bMateLineFound);
    // Position and facts object stay the same between the two calls; this bit alone turns the
    // returned value from false to true.
    position.Node().heuristics |= SH_CAPTUREKNIGHT;
    EXPECT_TRUE(SetUpEndingAndKingWalkFacts(position.Node(), 0, facts));
}

}  // namespace

namespace {

// Runs all three steps in order and guards the board around the last one. It takes a node, not a
// TestPosition, because the promotion test passes a position reached two half-moves later.
TFinalPassFacts ThreatFactsOf(TChessboard& node, uint8_t flightClass = 0)
{
    TFinalPassFacts facts;
    SetUpKingPawnPromotionFacts(node, 0, facts);
    SetUpEndingAndKingWalkFacts(node, flightClass, facts);
    const TChessboard before = node;
    SetUpThreatFacts(node, flightClass, facts);
    EXPECT_EQ(std::memcmp(node.squares, before.squares, sizeof before.squares), 0);
    return facts;
}

TEST(SetUpThreatFacts, ShortTaskSkipsTheLongSearch)
{
    TestPosition position("Ke1 kh8 Pa6 pb4", {.halfMoves = 13});
    const TFinalPassFacts facts = ThreatFactsOf(position.Node());
    EXPECT_EQ(facts.m_ucLongWinCount, 0);
    // No white pawn on the seventh rank: no stop square.
    EXPECT_EQ(facts.m_ucPromotionStopSquare, kNoSquare);
}

// Without the long search the stop square is the one black piece that guards the promotion
// square of a seventh-rank pawn; the finder's 0 (no piece but the king reaches it) is no square.
TEST(SetUpThreatFacts, PromotionStopSquareIsTheSingleGuard)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* stop;  // nullptr: none
    };
    // The rook on f8 sees b8 along the empty eighth rank and is the only guard in the first row.
    // The bishop on g7 defends that rook, and the knight on a6 is a second guard of b8; either one
    // is enough to leave no stop square.
    const Case cases[] = {
        {"LoneUndefendedRook", "Ke1 Pb7 kh1 rf8", "f8"},
        {"GuardDefended", "Ke1 Pb7 kh1 rf8 bg7", nullptr},
        {"TwoGuards", "Ke1 Pb7 kh1 rf8 na6", nullptr},
        {"NoGuardPromotesUnopposed", "Ke1 Pb7 kh1 pa5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position(c.pieces, {.halfMoves = 13});
        const TFinalPassFacts facts = ThreatFactsOf(position.Node());
        // The rule for the single guard applies only without long wins, so each row first makes
        // sure that there are none.
        ASSERT_EQ(facts.m_ucLongWinCount, 0);
        EXPECT_EQ(facts.m_ucPromotionStopSquare, c.stop ? Sq(c.stop) : kNoSquare);
    }
}

// The rook on d7 misses the king on e1, and a checker code of 0 stands for no check. From e7 it
// checks down the open file and is recorded with file 4 and rank 6.
TEST(SetUpThreatFacts, CheckerIsRecordedOnlyInCheck)
{
    TestPosition quiet("Ke1 kh8 rd7", {.halfMoves = 9});
    EXPECT_EQ(ThreatFactsOf(quiet.Node()).m_ucCheckerCode, 0);
    TestPosition check("Ke1 kh8 re7", {.halfMoves = 9});
    const TFinalPassFacts facts = ThreatFactsOf(check.Node());
    EXPECT_EQ(facts.m_ucCheckerCode, BLACK_ROOK);
    EXPECT_EQ(facts.m_ucCheckerFile, 4);
    EXPECT_EQ(facts.m_ucCheckerRank, 6);
}

// From d4 to f5 is 2 files and 1 rank: the distance is the larger number, 2, and the path length
// their sum, 3. The same board gives an empty census with flight class 0 and one attacker and one
// attacked piece with class 1.
TEST(SetUpThreatFacts, KingFactsAndCensusByFlightClass)
{
    TestPosition position("Kd4 kf5 pe5", {.halfMoves = 9});
    const TFinalPassFacts without = ThreatFactsOf(position.Node(), 0);
    EXPECT_EQ(without.m_ucKingDistance, 2);
    EXPECT_EQ(without.m_ucKingPathLength, 3);
    EXPECT_EQ(without.m_census.attacked, 0);
    const TFinalPassFacts with = ThreatFactsOf(position.Node(), 1);
    EXPECT_EQ(with.m_ucCensusAttackers, 1);
    EXPECT_EQ(with.m_census.attacked, 1);
    EXPECT_EQ(with.m_aDiagonalMobility[0], 255);
}

TEST(SetUpThreatFacts, AfterPromotionLevel)
{
    // The queen on a8 wins the undefended rook on d5 either way; only a queen promotion two
    // half-moves up gives level 1.
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        bool queenPromotion;
        uint8_t expected;
    };
    // The first and last rows end on the same board, Ka1 Qa8 kh6 rd5. Only the move played two
    // half-moves earlier separates level 1 from level 3.
    const Case cases[] = {
        {"QueenPromotionWinsMaterial", "Ka1 Pa7 kh7 rd5", "a7", "a8", true, 1},
        // Against the bare king the new queen has nothing to win.
        {"QueenPromotionNothingToWin", "Ka1 Pa7 kh7", "a7", "a8", true, 3},
        {"KingMoveBefore", "Kb1 Qa8 kh7 rd5", "b1", "a1", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position(c.pieces, {.halfMoves = 9});
        TChessboard& parent = position.PlayByHand(c.from, c.to, Derive::Reference);
        if (c.queenPromotion) {
            // The promotion is completed by hand: the queen replaces the pawn, the pawn count
            // drops by one and the last move is marked as a queen promotion, which the step must
            // be able to recognise later.
            PutPiece(parent, Sq(c.to), WHITE_QUEEN);
            --parent.whitePawnCount;
            parent.lastMove.flags = KIND_QUEEN;
        } else {
            PutPiece(parent, Sq(c.to), WHITE_KING);  // the king's coordinates follow the step
        }
        // Black's reply puts White's move two half-moves above the node under test, with White to
        // move again.
        TChessboard& node = position.PlayByHand("h7", "h6", Derive::Reference);
        PutPiece(node, Sq("h6"), BLACK_KING);
        EXPECT_EQ(ThreatFactsOf(node).m_ucAfterPromotionLevel, c.expected);
    }
}

}  // namespace
