#include "heuristics/setup/ffm_parameter_choice.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/ffm_choice_stages.h"
#include "heuristics/setup/ffm_setup_probes.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

PositionOptions RootOptions(uint16_t halfMoves = 9)
{
    return {.derive = Derive::SetUp, .halfMoves = halfMoves, .problem = true};
}

}  // namespace

TEST(ApplyFfmChoice, TypeAndWideningCountByCode)
{
    struct Case {
        uint16_t code;
        bool open;  // the black king's zone
        uint8_t type;
        uint8_t count;
    };
    const Case kCases[] = {
        {1, false, 2, 0},
        {1, true, 2, 0},
        {2, false, 2, 1},
        {2, true, 3, 1},
        {3, false, 2, 3},
        {3, true, 3, 3},
        {4, false, 2, 4},
        {4, true, 3, 3},
        {5, false, 2, 5},
        {5, true, 3, 5},
        {kFfmCodeDeepMateChoice, false, 7, 2},
        {kFfmCodeDeepMateChoice, true, 8, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.open ? " open" : " closed"));
        // A queen and no black man within two squares of the king opens its zone.
        TestPosition p(c.open ? "Ka1 Qd1 kh8" : "Ka1 Qd1 kh8 ph7", RootOptions());
        ASSERT_EQ(IsBlackKingZoneOpen(p.Node()), c.open);
        p.Data().FfmWithOtherHeuristics = 1;
        p.Data().m_bFfmAddKingAreaCaptures = 0;
        ApplyFfmChoice(p.Node(), c.code);
        EXPECT_EQ(p.Data().FfmType, c.type);
        EXPECT_EQ(p.Data().m_ucFfmBaseType, c.type);
        EXPECT_EQ(p.Data().m_ucFfmRelaxCount, c.count);
        EXPECT_EQ(p.Data().FfmWithOtherHeuristics, -1);
        EXPECT_EQ(p.Data().m_bFfmAddKingAreaCaptures, 1);
    }
}

TEST(FloodBlackKingRegion, GrowsOverUnattackedSquaresWithoutTheStart)
{
    // The rook g1, guarded by its king, holds the g-file and the first rank: the black king can
    // walk down the h-file to h2.
    TestPosition p("Kf2 Rg1 kh8", RootOptions());
    TSquareList64 region;
    FloodBlackKingRegion(p.Node(), Sq("h8"), region);
    EXPECT_EQ(region.count, 6);
    for (const char* s : {"h7", "h6", "h5", "h4", "h3", "h2"})
        EXPECT_TRUE(region.Contains(Sq(s))) << s;
    EXPECT_FALSE(region.Contains(Sq("h8")));
    EXPECT_EQ(p.Node().squares[Sq("h8")], BLACK_KING);
}

TEST(FloodBlackKingRegion, KingWalledInByItsOwnMenGivesNothing)
{
    TestPosition p("Ka1 kh8 rg8 pg7 ph7", RootOptions());
    TSquareList64 region;
    FloodBlackKingRegion(p.Node(), Sq("h8"), region);
    EXPECT_EQ(region.count, 0);
}

TEST(IsRookIneffective, WellPlacedRookNeedsEighteenMenBeforeTheCrowdCounts)
{
    // The rook f1 reaches the seventh rank next to the king; the king is crowded by its own men.
    const std::string crowd = "Ka1 Rf1 kg8 rf8 bh8 pf7 pg7 ph7 pe6";
    TestPosition few(crowd, RootOptions());
    EXPECT_FALSE(IsRookOutOfPlay(few.Node(), Sq("f1")));
    EXPECT_FALSE(IsRookIneffective(few.Node(), Sq("f1")));
    TestPosition many(crowd + " Pa2 Pb2 Pc2 Pd2 Pe2 pa7 pb7 pc7 pd7", RootOptions());
    EXPECT_TRUE(IsRookIneffective(many.Node(), Sq("f1")));
    // A rook shut in by its own men is out of play with few men too.
    TestPosition boxed("Kb1 Ra1 Pa2 kg8", RootOptions());
    EXPECT_TRUE(IsRookOutOfPlay(boxed.Node(), Sq("a1")));
    EXPECT_TRUE(IsRookIneffective(boxed.Node(), Sq("a1")));
    EXPECT_EQ(boxed.Node().squares[Sq("a1")], WHITE_ROOK);
}

TEST(CountOccupiedAroundBlackKing, KingNotCounted)
{
    TestPosition p("Ka1 kg8 rf8 pg7 pe6", RootOptions());
    EXPECT_EQ(CountOccupiedAroundBlackKing(p.Node(), 1), 2);
    EXPECT_EQ(CountOccupiedAroundBlackKing(p.Node(), 2), 3);
}

TEST(AdjustedMaterial, SecondRankPawnsThatMoveOrTake)
{
    // b2 steps to b1, d2 takes on c1, f2 is blocked by the white rook on f1.
    TestPosition p("Ka8 Bc1 Rf1 kh8 pb2 pd2 pf2 pa5", RootOptions());
    EXPECT_EQ(AdjustedBlackMaterial(p.Node(), 10), 14);
    EXPECT_EQ(AdjustedWhiteMaterial(p.Node(), 8), 8);
}

TEST(ChooseFfmCodeWithMajorPieces, WhiteMaterialAheadAnswersAtOnce)
{
    // W = 4, one black pawn on the second rank; otherwise the minor-piece code answers 1 for the lone king in
    // the corner.
    struct Case {
        const char* name;
        const char* pieces;
        int16_t wm;
        int16_t bm;
        uint16_t code;
    };
    const Case kCases[] = {
        {"EqualToBlackPlusTwicePawns", "Ka1 Qd1 Rc1 Bb1 Nb3 kh8 pa2", 10, 8, 1},
        {"AboveBlackPlusTwicePawns", "Ka1 Qd1 Rc1 Bb1 Nb3 kh8 pa2", 11, 8, 0},
        // With one white officer the pawns do not count.
        {"OneOfficerNoPawnCredit", "Ka1 Qd1 kh8 pa2", 9, 8, 0},
        // Three pawns about to promote against two officers.
        {"ThreePawnsOnTheSecondRank", "Kh1 Rd1 Bc1 ke8 pa2 pb2 pc2", 5, 3, 1},
        {"ThreePawnsNotBelowNine", "Kh1 Rd1 Bc1 ke8 pa2 pb2 pc2", 6, 3, 0},
        {"TwoPawnsOnTheSecondRank", "Kh1 Rd1 Bc1 ke8 pa2 pb2", 5, 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(ChooseFfmCodeWithMajorPieces(p.Node(), c.wm, c.bm, 0), c.code);
    }
}

TEST(ChooseFfmCodeWithMajorPieces, PawnConditionOfTheDeepMateStartsOnB6)
{
    struct Case {
        const char* pieces;
        bool answer;
    };
    const Case kCases[] = {{"Ka1 Pa6 kh8", false}, {"Ka1 Pb6 kh8", true}, {"Ka1 Ph7 kd8", true},
        {"Ka1 Ph5 kh8", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pieces);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(HasWhitePawnFromB6(p.Node()), c.answer);
    }
}

TEST(ChooseFfmParameters, FirstStageAnswersAreShifted)
{
    TestPosition p("Ka1 Qd1 Rc1 Bb1 Nb3 kh8 pa2", RootOptions());
    EXPECT_EQ(ChooseFfmParameters(p.Node(), 10, 8, 0), 3);
}

TEST(ChooseFfmParameters, OfficersBelowTheRootsBlockedCountWrapRound)
{
    // Four black officers. With wm 10 against bm 22 the choice goes on to the bishop's second
    // stage (1 + 2) unless the free officers, taken as a byte, number fewer than three.
    const char* pieces = "Kg1 Qd1 Bf1 Pa2 Pb2 Pc2 Pf2 Pg2 Ph2 ke8 ra8 rh8 bc8 ng8 pa7 pb7 pc7 pf7 pg7 ph7";
    struct Case {
        uint8_t blockedAtRoot;
        uint16_t code;
    };
    const Case kCases[] = {{0, 3}, {2, 0}, {4, 0}, {5, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.blockedAtRoot));
        TestPosition p(pieces, RootOptions());
        p.Data().m_ucListedFigureCount = c.blockedAtRoot;
        EXPECT_EQ(ChooseFfmParameters(p.Node(), 10, 22, 1), c.code);
    }
}

TEST(ChooseFfmParameters, TurnedBoardTestsLeaveTheNodeAlone)
{
    // White ahead with a lone queen: the choice turns the board over to ask whether Black could
    // mate (the turned-mate test), then finds no reason for FindForcedMate.
    TestPosition p("Kg1 Qd1 Pa2 Pb2 Pc2 Pf2 Pg2 Ph2 ke8 ra8 rh8 bc8 ng8 pa7 pb7 pc7 pf7 pg7 ph7", RootOptions());
    TChessboard& node = p.Node();
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    const TChessboard before = node;
    EXPECT_EQ(ChooseFfmParameters(node, 20, 22, 2), 0);
    EXPECT_TRUE(std::equal(std::begin(before.squares), std::end(before.squares), std::begin(node.squares)));
    EXPECT_EQ(node.heuristics, before.heuristics);
    EXPECT_EQ(node.heuristicsKey, before.heuristicsKey);
    EXPECT_EQ(node.stateFlags, before.stateFlags);
    EXPECT_EQ(node.halfMovesLeft, before.halfMovesLeft);
    EXPECT_EQ(node.whiteQueenCount, 1);
    EXPECT_EQ(node.blackRookCount, 2);
    EXPECT_EQ(node.whiteKingFile, before.whiteKingFile);
    EXPECT_EQ(node.blackKingRank, before.blackKingRank);
}

TEST(ChooseFfmCodeWithMinorPieces, ThreeWithoutQueenAgainstMuchMaterial)
{
    struct Case {
        const char* name;
        const char* pieces;
        int16_t v;
        int16_t w;
        uint8_t code;
    };
    const Case kCases[] = {
        {"TwoRooks", "Ka1 Rc1 Rd1 kh8", 10, 23, 3},
        {"Queen", "Ka1 Qd1 kh8", 9, 23, 2},
        // Four officers: the material test does not answer; the black value is too high for the next one.
        {"FourOfficers", "Ka1 Rc1 Rd1 Bb1 Nb2 kh8", 16, 33, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(ChooseFfmCodeWithMinorPieces(p.Node(), c.v, c.w, false), c.code);
    }
}

TEST(ChooseFfmCodeWithMinorPieces, SumAroundTheKingFromThirtyFiveToThirtySix)
{
    struct Case {
        const char* pieces;
        int16_t w;
        uint8_t code;
    };
    // The queen b1 reaches h7 alone of the squares round h8 (sum 1); on h6 with the rook a7 it
    // and the rook reach four squares round e8.
    const Case kCases[] = {
        {"Ka1 Qb1 kh8", 34, 0},
        {"Ka1 Qb1 kh8", 35, 1},
        {"Ka1 Qb1 kh8", 36, 1},
        {"Ka1 Qb1 kh8", 37, 1},
        {"Ka1 Qh6 Ra7 ke8", 36, 0},
        {"Ka1 Qh6 Ra7 ke8", 37, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pieces) + " w=" + std::to_string(c.w));
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(ChooseFfmCodeWithMinorPieces(p.Node(), 20, c.w, false), c.code);
    }
}

TEST(CountWhiteAttackersNearBlackKing, KnightsWithinFiveAndTheKingWithinFour)
{
    TestPosition p("Ke4 Nh1 Na8 Bb1 kh8", RootOptions());
    // Bb1, Nh1 (seven ranks off: out), Na8 (seven files off: out), the king four away: in.
    EXPECT_EQ(CountWhiteAttackersNearBlackKing(p.Node()), 2);
}

TEST(FindApproachSquare, ByPieceKind)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        Square answer;
    };
    const Case kCases[] = {
        {"King", "Ka1 Nc3 kh8", "a1", "h8", Sq("b2")},
        {"KnightTwoRanksAway", "Ka1 kh8 nd5", "d5", "d3", Sq("c3")},
        {"KnightDiagonallyBeside", "Ka1 kh8 nd5", "d5", "e4", Sq("e3")},
        {"KnightFarOff", "Ka1 kg6 nh8", "h8", "a1", kNoSquare},
        {"RookAlongFile", "Ka1 kh8 rc8", "c8", "d2", Sq("c2")},
        {"RookBlockerOneShort", "Ka1 kh8 rc8 pc3", "c8", "d2", Sq("c3")},
        {"RookBlockedFar", "Ka1 kh8 rc8 pc6", "c8", "d2", kNoSquare},
        {"BishopDiagonal", "Ka1 kh8 bh7", "h7", "b2", Sq("c2")},
        {"BishopBlocked", "Ka1 kh8 bh7 pf5", "h7", "b2", kNoSquare},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(FindApproachSquare(p.Node(), Sq(c.from), Sq(c.to)), c.answer);
    }
}

TEST(CanRookReachBlackKingLine, EmptyWayToTheKingsRankOrFile)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* rook;
        bool answer;
    };
    const Case kCases[] = {
        {"BothWaysBlocked", "Ka1 kh8 rb2 pb5 nd2", "b2", false},
        {"FileOpen", "Ka1 kh8 rb2 nd2", "b2", true},
        {"RankOpen", "Ka1 kh8 rb2 pb5", "b2", true},
        {"NextToKing", "Ka1 kh8 rg7", "g7", true},
        {"OnTheKingsFile", "Ka1 kh8 rh1", "h1", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(CanRookReachBlackKingLine(p.Node(), Sq(c.rook)), c.answer);
    }
}

TEST(CanBlackRookDefendCorner, RookOnTheWayAndAPawnOnTheKingsWing)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    // The rook b5 reaches the eighth rank's b-file; d6 (or c6) holds the a-file king's wing.
    const Case kCases[] = {
        {"PawnOnD6", "Kh1 Rc1 ka8 rb5 nb8 pd6", true},
        {"PawnOnTheOtherWing", "Kh1 Rc1 ka8 rb5 nb8 pe6", false},
        // The rook c5: c7 bars its file, b5 its rank.
        {"RookWaysBlocked", "Kh1 Rc1 ka8 rc5 nb8 pc7 pb5 pd6", false},
        {"KingOffTheCorner", "Kh1 Rc1 kb8 rb5 nc8 pd6", false},
        {"KingsNear", "Kc6 Rc1 ka8 rb5 nb8 pd6", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(CanBlackRookDefendCorner(p.Node()), c.answer);
    }
    TestPosition h8("Ka1 kh8 pe6", RootOptions());
    EXPECT_TRUE(TestBlackCentralPawns(h8.Node()));
}

TEST(CanWhitePawnsStopApproach, PawnBelowASquareOnTheWay)
{
    // The rook a5 goes for e5: on c5 the pawn c4 blocks, as d4 could take there.
    TestPosition p("Kh1 Pc4 Pd4 ke8 ra5", RootOptions());
    EXPECT_TRUE(CanWhitePawnsStopApproach(p.Node(), Sq("a5"), Sq("e5")));
    // With the c4 pawn pinned to its king on c1 by the rook c8 the way stays open.
    TestPosition pinned("Kc1 Pc4 Pd4 ke8 ra5 rc8", RootOptions());
    EXPECT_FALSE(CanWhitePawnsStopApproach(pinned.Node(), Sq("a5"), Sq("e5")));
    // A knight is no line piece: only its own square counts.
    TestPosition knight("Kh1 Pc4 Pd4 ke8 na5", RootOptions());
    EXPECT_FALSE(CanWhitePawnsStopApproach(knight.Node(), Sq("a5"), Sq("e5")));
    EXPECT_FALSE(CanWhitePawnsStopApproach(p.Node(), kNoSquare, Sq("e5")));
}

TEST(WantsFfmWithOtherHeuristics, EdgeMaterialAndFreeOfficers)
{
    struct Case {
        const char* name;
        const char* pieces;
        int16_t wm;
        int16_t bm;
        uint8_t flights;
        bool answer;
    };
    const Case kCases[] = {
        {"KingOnTheEdge", "Ka1 Rh1 ke8", 5, 10, 1, false},
        {"WhiteAhead", "Ka1 Rh1 ke6", 11, 10, 1, false},
        {"OneFlight", "Ka1 Rh1 ke6", 5, 10, 1, true},
        {"NoFlight", "Ka1 Rh1 ke6", 5, 10, 0, true},
        {"FourFlights", "Ka1 Rh1 ke6", 5, 10, 4, false},
        {"ThreeOfficers", "Ka1 Rh1 Bb1 Nc1 ke6", 5, 10, 1, false},
        {"TwoFlightsOneOfficerKingsFar", "Ka1 Rh1 ke6", 5, 10, 2, false},
        {"TwoFlightsOneOfficerKingsNear", "Kc4 Rh1 ke6", 5, 10, 2, true},
        {"TwoFlightsTwoOfficers", "Ka1 Rh1 Bb1 ke6", 5, 10, 3, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(WantsFfmWithOtherHeuristics(p.Node(), c.wm, c.bm, c.flights), c.answer);
    }
}

TEST(IsBlackRookNearlyStuck, OneFreeDirectionBesideABlackOfficer)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    // The rook a8: b8 taken by its own bishop, a7 free.
    const Case kCases[] = {
        {"TwoHeavyPieces", "Ka1 kg8 ra8 bb8 rh6", true},
        {"NoOfficerBeside", "Ka1 kg8 ra8 rh6", false},
        {"TwoFreeDirections", "Ka1 kg8 ra8 bb7 rh6", false},
        {"ThreeHeavyPiecesOneBeside", "Ka1 kg8 ra8 bb8 rb7 rh6", true},
        {"ThreeHeavyPiecesFreeElsewhere", "Ka1 kg8 ra8 bb8 rd4 rh6", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(IsBlackRookNearlyStuck(p.Node(), Sq("a8")), c.answer);
        EXPECT_EQ(HasNearlyStuckBlackHeavyPiece(p.Node()), c.answer);
    }
}

TEST(ProbeFfmShortMate, DepthZeroWithSurroundAsksMateInOneAndTheKeyField)
{
    // Ra8 mates at once; with the rooks a1 and b2 the mate takes two moves (Rb7, then Ra8).
    TestPosition mateInOne("Kg6 Ra1 kh8", RootOptions());
    EXPECT_TRUE(ProbeFfmShortMate(mateInOne.Node(), 0, true));
    TestPosition mateInTwo("Kc3 Ra1 Rb2 kh8", RootOptions());
    TChessboard& node = mateInTwo.Node();
    const uint32_t set = node.heuristics;
    const int32_t key = node.heuristicsKey;
    EXPECT_FALSE(ProbeFfmShortMate(node, 0, true));
    EXPECT_TRUE(ProbeFfmShortMate(node, 1, true));
    EXPECT_EQ(node.heuristics, set);
    EXPECT_EQ(node.heuristicsKey, key);
    // A key field in the set answers at once.
    node.heuristics = set | SH_KEYFIELD;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    const int32_t keyWithField = node.heuristicsKey;
    mateInTwo.Data().m_bFigureUnblockActive = 1;
    EXPECT_TRUE(ProbeFfmShortMate(node, 0, true));
    EXPECT_EQ(node.heuristics, set | SH_KEYFIELD);
    EXPECT_EQ(node.heuristicsKey, keyWithField);
    EXPECT_EQ(mateInTwo.Data().m_bFigureUnblockActive, 1);
}

TEST(ProbeFfmShortMate, NoReplyIsMadeWithoutHalfMovesLeft)
{
    // One half-move left: after White's move Black has none, so only a mate counts.
    TestPosition twoMoves("Kc3 Ra1 Rb2 kh8", RootOptions(1));
    EXPECT_FALSE(ProbeFfmShortMate(twoMoves.Node(), 3, true));
    EXPECT_FALSE(ProbeFfmShortMate(twoMoves.Node(), 3, false));
    TestPosition oneMove("Kg6 Ra1 kh8", RootOptions(1));
    EXPECT_TRUE(ProbeFfmShortMate(oneMove.Node(), 3, false));
}

TEST(ProbeFfmShortMate, ReplyRepeatingThePositionFailsTheWhiteMove)
{
    // Kf7 leaves Black only Kh7, and Rh1 mates: White's one way to mate in two.
    TestPosition alone("Kf6 Rg1 kh8", RootOptions(3));
    EXPECT_TRUE(ProbeFfmShortMate(alone.Node(), 1, true));
    // Reached by Kf7-f6 Kh7-h8, the same Kf7 Kh7 repeats the position two moves back: the reply
    // that is mated next fails the White move all the same.
    TestPosition line("Kf7 Rg1 kh7", RootOptions(5));
    TChessboard* node = PlayLine(line.Node(), {"f7f6", "h7h8"});
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(ProbeFfmShortMate(*node, 1, true));
}

TEST(SwitchBandToSurrounded, OnlyAStrictBandWithQueenAndBishop)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool strict;
        uint8_t forbidden;
        uint32_t set;
        bool switched;
    };
    const uint32_t band = SH_DONTLETKINGOUTOFBAND | SH_FINDFORCEDMATE;
    const Case kCases[] = {
        {"QueenAndBishop", "Ka1 Qd1 Bc1 kh8", true, 0, band, true},
        {"AndRook", "Ka1 Qd1 Bc1 Rb1 kh8", true, 0, band, false},
        {"AndKnight", "Ka1 Qd1 Bc1 Nb1 kh8", true, 0, band, false},
        {"TwoBishops", "Ka1 Qd1 Bc1 Bb1 kh8", true, 0, band, false},
        {"BandNotStrict", "Ka1 Qd1 Bc1 kh8", false, 0, band, false},
        {"SwitchForbidden", "Ka1 Qd1 Bc1 kh8", true, 1, band, false},
        {"NoBand", "Ka1 Qd1 Bc1 kh8", true, 0, SH_FINDFORCEDMATE, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        TChessboard& node = p.Node();
        p.Data().m_bKingBandStrict = c.strict ? 1 : 0;
        p.Data().m_bFfmSurroundedSwitch = c.forbidden;
        node.heuristics = c.set;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        const int32_t key = node.heuristicsKey;
        EXPECT_EQ(SwitchBandToSurrounded(node), c.switched);
        if (c.switched) {
            EXPECT_EQ(node.heuristics, (c.set & ~SH_DONTLETKINGOUTOFBAND) | SH_ASSERTBLACKKINGSURROUNDED);
            EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
        } else {
            EXPECT_EQ(node.heuristics, c.set);
            EXPECT_EQ(node.heuristicsKey, key);
        }
    }
}
