#include "heuristics/replies/reply_setup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

PositionOptions BlackToMove(uint16_t halfMoves = 20)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.keepOfficers = false;
    return o;
}

bool SameBoard(const TChessboard& a, const TChessboard& b) { return std::memcmp(a.squares, b.squares, 64) == 0; }

}  // namespace

TEST(FindPromotingBlackPawn, FirstPawnWhiteCannotStopInScanOrder)
{
    struct Case {
        const char* position;
        const char* expected;  // "" for none
    };
    const Case cases[] = {
        {"Kh8 kd5 pb2", "b2"}, {"Kh8 kd5 pa2 pb2", "a2"}, {"Kh8 Rb8 kd5 pb2", ""},  // the rook reaches b1
        {"Kh8 Bd1 kh5 pe2", "e2"},      // pinned: the push is refused, taking the pinner is not
        {"Kh8 Ra1 Bd1 kh5 pe2", ""},    // and the rook covers the pinner's square
        {"Kh8 Ra1 Bd1 kh6 pe2", "e2"},  // unpinned, the push goes
        {"Kh8 Na8 kh6 pe3", "e3"},      // a second-rank step that leaves White helpless
        {"Kh8 Nc5 kh6 pe3", ""},        // the knight gets to d3 and covers e1
        {"Kh8 Bd1 kh6 pe3", ""},        // the bishop covers e2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TestPosition pos(c.position, BlackToMove());
        const TChessboard before = pos.Node();
        const Square found = FindPromotingBlackPawn(pos.Node());
        EXPECT_EQ(found == kNoSquare ? std::string() : SquareName(found), c.expected);
        EXPECT_TRUE(SameBoard(pos.Node(), before));
    }
}

TEST(FindPromotingBlackPawn, InCheckOnlyTheCaptureOfTheCheckerCounts)
{
    struct Case {
        const char* position;
        const char* expected;
    };
    const Case cases[] = {
        {"Kh8 Rc1 kc5 pb2 pd2", "b2"},    // b2 is looked at first
        {"Kh8 Rc1 Rh1 kc5 pb2 pd2", ""},  // the second rook reaches c1
        {"Kh8 Rc1 kc5 pe2", ""},          // not beside the checker
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TestPosition pos(c.position, BlackToMove());
        ASSERT_TRUE(IsCheckCode(pos.Node().blackKingCheck));
        const Square found = FindPromotingBlackPawn(pos.Node());
        EXPECT_EQ(found == kNoSquare ? std::string() : SquareName(found), c.expected);
    }
}

TEST(ClassifySoleBlackOfficer, ByAttackersDefendersAndKingDistances)
{
    struct Case {
        const char* position;
        uint8_t expected;
    };
    const Case cases[] = {
        {"Ke3 kd6 nd4", 2},          // only the white king attacks it, its own king two away
        {"Ke3 kd5 nd4", 0},          // the same knight next to its own king
        {"Ka1 Rd1 kd6 nd4", 2},      // attacked, undefended
        {"Ka1 Rd1 kd6 nd4 pc5", 1},  // attacked, defended by a pawn
        {"Ka1 Rd1 kd5 nd4", 1},      // only its king defends it against one attacker
        {"Ka1 Rd1 Bf2 kd5 nd4", 2},  // and against two
        {"Ka1 kd6 nd4", 0},          // nobody attacks it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TestPosition pos(c.position, BlackToMove());
        EXPECT_EQ(ClassifySoleBlackOfficer(pos.Node(), Sq("d4")), c.expected);
    }
}

TEST(AnalyseReplySetup, MinimalModeLooksAtNoPawn)
{
    TestPosition pos("Kh8 Nb8 kd5 pb2 pc3", BlackToMove());
    TReplySetup setup;
    AnalyseReplySetup(pos.Node(), true, true, 1, 0, setup);
    EXPECT_EQ(setup.promotingPawn, kNoSquare);
    EXPECT_EQ(setup.listA.count, 0);
    EXPECT_EQ(setup.listB.count, 0);
    EXPECT_FALSE(setup.pawnListFlag);
    AnalyseReplySetup(pos.Node(), false, false, 1, 0, setup);
    EXPECT_EQ(setup.promotingPawn, Sq("b2"));
    EXPECT_TRUE(setup.fewWhite);
    EXPECT_TRUE(setup.codesValid);
    EXPECT_GT(setup.listA.count, 0);
    EXPECT_TRUE(setup.pawnListFlag);
    for (int i = 0; i < setup.listA.count; ++i)
        EXPECT_NE(setup.codes[i], 1);  // few white officers: code 1 reads as 0
}

TEST(AnalyseReplySetup, ReducedModeGivesNoOfficerClassAndNoCodes)
{
    TestPosition pos("Ke3 kd6 nd4", BlackToMove());
    TReplySetup setup;
    AnalyseReplySetup(pos.Node(), false, false, 0, 1, setup);
    EXPECT_EQ(setup.soleOfficer, Sq("d4"));
    EXPECT_EQ(setup.soleOfficerClass, 2);
    AnalyseReplySetup(pos.Node(), false, true, 0, 1, setup);
    EXPECT_EQ(setup.soleOfficerClass, 0);
    EXPECT_FALSE(setup.codesValid);
}

TEST(AnalyseReplySetup, ForcedMateSetLeavesThePawnListsEmpty)
{
    TestPosition pos("Kh8 Nb8 kd5 pc3", BlackToMove());
    pos.Node().heuristics = SH_FINDFORCEDMATE;
    TReplySetup setup;
    AnalyseReplySetup(pos.Node(), false, false, 1, 0, setup);
    EXPECT_EQ(setup.listA.count + setup.listB.count, 0);
    EXPECT_FALSE(setup.codesValid);
}
