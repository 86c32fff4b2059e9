#include "heuristics/setup/activity_balance.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

uint8_t LiftedFlights(TChessboard& node)
{
    const uint8_t king = node.squares[node.BlackKingSquare()];
    node.squares[node.BlackKingSquare()] = 0;
    const uint8_t flights = CountBlackKingFlights(node);
    node.squares[node.BlackKingSquare()] = king;
    return flights;
}

// Black's queen on a1 is shut in by its own pawns; the rook on d1 takes it and the b2 pawn takes
// back, promoting.
constexpr const char* kExchange = "Ke2 Rd1 kg8 pf7 pg7 ph7 be7 qa1 pa2 pb2";
// The same exchange next to the black king: Rxh1 gxh1=Q, the white king covering g2 and g3.
constexpr const char* kExchangeNearKing = "Kf2 Re1 kh3 pf3 pg2 ph2 qh1";

}  // namespace

TEST(CountLineReach, ScoresEachSquareUpToTheFirstPieceAndTheKingsNeighbours)
{
    // The rook on b7: a7; c7 to g7 and the knight on h7, both g7 and h7 next to h8; b6 down to
    // b3 (the own pawn on b2 stops the ray without scoring); b8.
    TestPosition p("Ka1 Rb7 Pb2 kh8 nh7", {.derive = Derive::SetUp});
    EXPECT_EQ(CountWhiteRookLineReach(p.Node(), 1, 6), 1 + (5 + 1) + (1 + 1) + 4 + 1);
    // The bishop on d3: c2, b1; e2, f1; c4 to a6; e4, f5 and the knight on g6.
    TestPosition bishop("Ka1 Bd3 kh8 ng6", {.derive = Derive::SetUp});
    EXPECT_EQ(CountWhiteBishopLineReach(bishop.Node(), 3, 2), 2 + 2 + 3 + 3);
    // Black's own pieces stop the ray without scoring.
    TestPosition black("Ka1 kh8 rd4 nd6", {.derive = Derive::SetUp});
    EXPECT_EQ(CountBlackRookLineReach(black.Node(), 3, 3), 3 + 4 + 3 + 1 + 0);
    // Up-right e5 to g7 (next to h8) and the king's own square, which scores nothing.
    EXPECT_EQ(CountBlackBishopLineReach(black.Node(), 3, 3), 3 + 3 + 3 + (3 + 1));
}

TEST(ScoreBlackActivity, AKingBehindAWhitePawnOnTheSeventhCountsNothing)
{
    TestPosition blocked("Ka1 Ph7 kh8", {.derive = Derive::SetUp});
    EXPECT_GT(LiftedFlights(blocked.Node()), 0);
    EXPECT_EQ(ScoreBlackActivity(blocked.Node()), 0);
    TestPosition open("Ka1 Pg6 kh8", {.derive = Derive::SetUp});
    EXPECT_EQ(ScoreBlackActivity(open.Node()), LiftedFlights(open.Node()));
    EXPECT_GT(ScoreBlackActivity(open.Node()), 0);
}

TEST(IsWhiteActivityDominant, ThreeHeavyPiecesAgainstMinorPiecesWinWithoutActivity)
{
    // White's queen and rooks are shut in: by activity Black would win easily.
    TestPosition p("Ka1 Qa2 Rb1 Rb2 Pa3 Pb3 Pc3 Pc2 Nc1 kh8 nf6 ng6 be5 bf5", {.derive = Derive::SetUp});
    ASSERT_LT(ScoreWhiteActivity(p.Node()), 5 * ScoreBlackActivity(p.Node()));
    EXPECT_TRUE(IsWhiteActivityDominant(p.Node()));
}

TEST(IsWhiteActivityDominant, InTheFavourableCaseNeedsMoreThanTwenty)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t white;
        bool dominant;
    };
    // Two rooks, black king on the edge, no black heavy piece: White needs only four times Black.
    const Case kCases[] = {
        {"Twenty", "Na1 Rb1 Rc1 Pb2 Pc2 Nd1 kh8 Bd5 Kd3", 20, false},
        {"TwentyOne", "Na1 Rb1 Rc1 Pb2 Pc2 Nd1 kh8 Bd5 Kd4", 21, true},
        // Not favourable with a black rook: five times Black is needed.
        {"BlackRook", "Na1 Rb1 Rc1 Pb2 Pc2 Nd1 kh8 rh7 Bd5 Kd4", 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        if (c.white != 0) {
            ASSERT_EQ(ScoreWhiteActivity(p.Node()), c.white);
            ASSERT_GE(c.white, 4 * ScoreBlackActivity(p.Node()));
        } else {
            ASSERT_LT(ScoreWhiteActivity(p.Node()), 5 * ScoreBlackActivity(p.Node()));
        }
        EXPECT_EQ(IsWhiteActivityDominant(p.Node()), c.dominant);
    }
}

TEST(FindForcedExchangeLine, TakesTheTrappedFigureAndTheOneSafeRecapture)
{
    TestPosition p(kExchangeNearKing, {.derive = Derive::SetUp});
    TChessboard& node = p.Node();
    node.heuristics = SH_DONTLETKINGOUTOFBAND;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    const uint32_t set = node.heuristics;
    const int32_t key = node.heuristicsKey;
    TChessboard* after = FindForcedExchangeLine(node);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->squares[Sq("h1")], BLACK_QUEEN);
    EXPECT_EQ(after->squares[Sq("e1")], 0);
    EXPECT_EQ(after->squares[Sq("g2")], 0);
    EXPECT_EQ(after->halfMovesLeft, node.halfMovesLeft - 2);
    EXPECT_EQ(node.heuristics, set);
    EXPECT_EQ(node.heuristicsKey, key);
    EXPECT_EQ(CountFlightsAfterForcedExchange(node), LiftedFlights(node));
}

TEST(FindForcedExchangeLine, FindsNoneWhenTheLineIsNotForced)
{
    struct Case {
        const char* name;
        const char* pieces;
    };
    const Case kCases[] = {
        // The knight on h1 is trapped as well.
        {"TwoTrappedFigures", "Ke2 Rd1 Bf3 Ph2 kg8 pf7 pg7 ph7 be7 qa1 pa2 pb2 nh1"},
        // After Rxa1 Black may take the a1 rook with the pawn or the d6 rook with the bishop.
        {"TwoSafeRecaptures", "Ke2 Rd1 Rd6 kg8 pf7 pg7 ph7 be7 qa1 pa2 pb2"},
        // Nothing to take back: the b2 pawn is gone.
        {"NoRecapture", "Ke2 Rd1 kg8 pf7 pg7 ph7 be7 qa1 pa2 bb1"},
        {"NoBlackOfficer", "Ke2 Rd1 kg8 pf7 pg7 ph7 pa2 pb2"},
        // The trapped queen on a1 is out of the black king's range.
        {"FarFromTheKing", kExchange},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        const uint32_t set = p.Node().heuristics;
        const int32_t key = p.Node().heuristicsKey;
        EXPECT_EQ(FindForcedExchangeLine(p.Node()), nullptr);
        EXPECT_EQ(CountFlightsAfterForcedExchange(p.Node()), 255);
        EXPECT_EQ(p.Node().heuristics, set);
        EXPECT_EQ(p.Node().heuristicsKey, key);
    }
}

TEST(ListTrappedBlackFigure, ListsFiguresLostWhereverTheyGo)
{
    TestPosition p("Ke2 Rd1 Bf3 Ph2 kg8 pf7 pg7 ph7 be7 qa1 pa2 pb2 nh1", {.derive = Derive::SetUp});
    TSquareList64 list;
    ASSERT_EQ(ListTrappedBlackFigure(p.Node(), list), 2);
    EXPECT_EQ(SquareName(list.squares[0]), "a1");
    EXPECT_EQ(SquareName(list.squares[1]), "h1");
    // With g3 no longer covered the knight escapes.
    TestPosition free("Ke2 Rd1 Bf3 kg8 pf7 pg7 ph7 be7 qa1 pa2 pb2 nh1", {.derive = Derive::SetUp});
    ASSERT_EQ(ListTrappedBlackFigure(free.Node(), list), 1);
    EXPECT_EQ(SquareName(list.squares[0]), "a1");
}
