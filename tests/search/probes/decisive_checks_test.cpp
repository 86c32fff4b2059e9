#include "search/probes/decisive_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "board/make_move.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct CheckCase {
    const char* name;
    const char* pieces;
    const char* from;
    const char* to;
    uint16_t halfMoves;
    bool mateOnly;  // IsMatingMove
    bool forcing;   // IsCheckMatingOrForcing
    bool decisive;  // IsDecisiveCheck
};

// Rd2-d8+ can be taken by the rook on a8, and Rxd8 then mates: forcing, not decisive.
constexpr const char* kTakableCheck = "Kg1 Rd2 Rd1 kh8 ra8 pg7 ph7";
// Nd5-c7+ is a double check; the king's only step, Kb8, is met by Na6 mate. The rook on e7 could
// take the knight but may not.
constexpr const char* kDoubleCheckPosition = "Kh2 Bh1 Nd5 Rc1 ka8 pa7 re7";
// Rd1-d8 mates.
constexpr const char* kBackRank = "Kg1 Rd1 kh8 pg7 ph7";

const CheckCase kCheckCases[] = {
    {"QuietMove", kTakableCheck, "d2", "d3", 3, false, false, false},
    {"TakableCheckIsForcingOnly", kTakableCheck, "d2", "d8", 3, false, true, false},
    {"TakableCheckWithOneHalfMove", kTakableCheck, "d2", "d8", 1, false, false, false},
    {"DoubleCheckIsDecisive", kDoubleCheckPosition, "d5", "c7", 3, false, true, true},
    {"DoubleCheckWithOneHalfMove", kDoubleCheckPosition, "d5", "c7", 1, false, false, false},
    {"MateWithOneHalfMove", kBackRank, "d1", "d8", 1, true, true, true},
    {"MateWithMore", kBackRank, "d1", "d8", 5, true, true, true},
    {"IllegalMove", kBackRank, "d1", "e2", 3, false, false, false},
};

class DecisiveCheckTest : public testing::TestWithParam<CheckCase> {};

}  // namespace

TEST_P(DecisiveCheckTest, EachMemberAcceptsItsKind)
{
    const CheckCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .task = c.halfMoves});
    TChessboard& node = p.Node();
    const Square from = Sq(c.from), to = Sq(c.to);
    const int ff = FileOf(from), fr = RankOf(from), tf = FileOf(to), tr = RankOf(to);
    EXPECT_EQ(IsMatingMove(node, ff, fr, tf, tr), c.mateOnly);
    EXPECT_EQ(IsCheckMatingOrForcing(node, from, to, 0), c.forcing);
    EXPECT_EQ(IsDecisiveCheck(node, ff, fr, tf, tr), c.decisive);

    const TMove marker = MakeMove(Sq("a1"), Sq("a2"));
    p.Data().m_RecordedMove = marker;
    EXPECT_EQ(IsDecisiveCheckStoreMove(node, ff, fr, tf, tr), c.decisive);
    const TMove recorded = p.Data().m_RecordedMove;
    const TMove expected = c.decisive ? MakeMove(from, to) : marker;
    EXPECT_EQ(recorded.from, expected.from);
    EXPECT_EQ(recorded.to, expected.to);
    EXPECT_EQ(recorded.flags, expected.flags);
}

INSTANTIATE_TEST_SUITE_P(DecisiveChecks, DecisiveCheckTest, testing::ValuesIn(kCheckCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IsDecisiveCheckByPromotion, CountsTheKindPromotedTo)
{
    TestPosition p("Kg1 Pd7 kh8 pg7 ph7", {.halfMoves = 3, .task = 3});
    const Square d7 = Sq("d7"), d8 = Sq("d8");
    EXPECT_TRUE(IsDecisiveCheckByPromotion(p.Node(), d7, d8, KIND_QUEEN));
    EXPECT_TRUE(IsDecisiveCheckByPromotion(p.Node(), d7, d8, KIND_ROOK));
    EXPECT_FALSE(IsDecisiveCheckByPromotion(p.Node(), d7, d8, KIND_BISHOP));  // no check
    EXPECT_FALSE(IsDecisiveCheckByPromotion(p.Node(), d7, d8, KIND_KNIGHT));
    EXPECT_TRUE(IsCheckMatingOrForcing(p.Node(), d7, d8, KIND_QUEEN));
}

TEST(DecisiveCheckTest, DoubleCheckFixtureHasATakableChecker)
{
    TestPosition p(kDoubleCheckPosition, {.halfMoves = 3, .task = 3});
    TChessboard& child = NextNodeSlot(p.Node());
    TMove move = MakeMove(Sq("d5"), Sq("c7"));
    ASSERT_EQ(MakeWhiteMove(child, move), kMoveMade);
    EXPECT_EQ(child.blackKingCheck, kDoubleCheck);
    EXPECT_TRUE(CanBlackCaptureOn(child, FileOf(Sq("c7")), RankOf(Sq("c7"))));
}

TEST(IsDecisiveCheckByCastling, CastlingIntoAMate)
{
    // O-O brings the rook to f1 against the king on f8, whose neighbours are all held.
    TestPosition p("Ke1 Rh1 kf8 re8 rg8 pe7 pg7", {.halfMoves = 1, .task = 1});
    EXPECT_TRUE(IsDecisiveCheckByCastling(p.Node(), Sq("g1")));
    EXPECT_TRUE(IsCheckMatingOrForcingByCastling(p.Node(), Sq("g1")));
    EXPECT_FALSE(IsDecisiveCheckByCastling(p.Node(), Sq("c1")));  // no rook on a1
}

TEST(IsDecisiveCheckByEnPassant, CaptureUncoveringAMate)
{
    // After d7-d5, e5xd6 opens the e-file from the rook on e1 to the king on e8; the rook on b7
    // holds the seventh rank and the black rooks fill the king's other squares.
    TestPosition p("Kg1 Re1 Pe5 Rb7 ke8 rd8 rf8 pd7", {.halfMoves = 2, .task = 2});
    TChessboard& node = p.PlayByHand("d7", "d5", Derive::Reference);
    EXPECT_TRUE(IsDecisiveCheckByEnPassant(node, Sq("e5"), Sq("d6")));
    EXPECT_TRUE(IsCheckMatingOrForcingByEnPassant(node, Sq("e5"), Sq("d6")));
}
