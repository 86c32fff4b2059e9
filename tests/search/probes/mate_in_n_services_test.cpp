#include "search/probes/mate_in_n_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_position.h"

namespace {

// White's rook takes the pawn on b2, Black's king steps out and back while the rook returns: the
// start position less the pawn.
struct StartCase {
    const char* name;
    const char* pawn;       // the captured pawn's square
    bool returnRook;        // the rook goes back to b5
    uint8_t blackCaptures;  // Black's capture counter
    PieceCode taken;        // the piece of the first white capture record
    bool expected;
};

const StartCase kStartCases[] = {
    {"PawnTakenOnSecondRank", "b2", true, 0, BLACK_PAWN, true},
    {"PawnTakenOnThirdRank", "b3", true, 0, BLACK_PAWN, false},
    {"BlackHasCapturedToo", "b2", true, 1, BLACK_PAWN, false},
    {"TakenPieceNotAPawn", "b2", true, 0, BLACK_KNIGHT, false},
    {"AnotherSquareDiffers", "b2", false, 0, BLACK_PAWN, false},
};

class IsStartPositionLessCapturedBlackPawnTest : public testing::TestWithParam<StartCase> {};

}  // namespace

TEST_P(IsStartPositionLessCapturedBlackPawnTest, Answers)
{
    const StartCase& c = GetParam();
    const std::string pieces = std::string("Ka1 Rb5 kh8 p") + c.pawn;
    TestPosition p(pieces.c_str(), {.halfMoves = 9, .task = 9});
    p.PlayByHand("b5", c.pawn);
    p.PlayByHand("h8", "g8");
    p.PlayByHand(c.pawn, c.returnRook ? "b5" : "b6");
    TChessboard& node = p.PlayByHand("g8", "h8");
    node.colourMode = static_cast<uint8_t>((1 << CM_WHITECAPTURES_SHIFT) | (c.blackCaptures << CM_BLACKCAPTURES_SHIFT));
    p.Data().m_aucCaptureSquares[1][0] = Sq(c.pawn);
    p.Data().m_aucCaptureSquares[3][0] = c.taken;
    EXPECT_EQ(IsStartPositionLessCapturedBlackPawn(node), c.expected);
}

INSTANTIATE_TEST_SUITE_P(MateInNServices, IsStartPositionLessCapturedBlackPawnTest, testing::ValuesIn(kStartCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IsStartPositionLessCapturedBlackPawn, FalseWithoutExactlyOneWhiteCapture)
{
    TestPosition p("Ka1 Rb5 kh8 pb2", {.halfMoves = 9, .task = 9});
    p.Data().m_aucCaptureSquares[1][0] = Sq("b2");
    p.Data().m_aucCaptureSquares[3][0] = BLACK_PAWN;
    TChessboard& node = p.Node();
    node.squares[Sq("b2")] = 0;
    for (const int white : {0, 2, 3}) {
        node.colourMode = static_cast<uint8_t>(white << CM_WHITECAPTURES_SHIFT);
        EXPECT_FALSE(IsStartPositionLessCapturedBlackPawn(node)) << white;
    }
    node.colourMode = 1 << CM_WHITECAPTURES_SHIFT;
    EXPECT_TRUE(IsStartPositionLessCapturedBlackPawn(node));
}

namespace {

// White's rook takes the black piece on d5; `left` is what Black keeps.
struct OfficerCase {
    const char* name;
    const char* left;
    PieceCode taken;
    bool expected;
};

// The rook h8 and the bishop g8 are shut in by their own pawns, which White's pawns hold.
constexpr const char* kWalledIn = "rh8 bg8 ph7 pf7 Ph6 Pf6";

const OfficerCase kOfficerCases[] = {
    {"LastOfficerTaken", "", BLACK_KNIGHT, true},
    {"OfficersLeftWalledIn", kWalledIn, BLACK_KNIGHT, true},
    {"AnOfficerLeftFree", "rh8 bg8 ph7 pf7 Ph6 Pf6 ra4", BLACK_KNIGHT, false},
    {"PawnTaken", "", BLACK_PAWN, false},
};

class LastMoveCapturedBlackOfficerTest : public testing::TestWithParam<OfficerCase> {};

}  // namespace

TEST_P(LastMoveCapturedBlackOfficerTest, Answers)
{
    const OfficerCase& c = GetParam();
    const std::string pieces = std::string("Kb1 Rd1 kc8 ") + c.left;
    TestPosition p(pieces.c_str(), {.halfMoves = 9, .task = 9});
    p.Node().squares[Sq("d5")] = c.taken;
    TChessboard& node = p.PlayByHand("d1", "d5", Derive::Reference);
    EXPECT_EQ(LastMoveCapturedBlackOfficer(node), c.expected);
}

INSTANTIATE_TEST_SUITE_P(MateInNServices, LastMoveCapturedBlackOfficerTest, testing::ValuesIn(kOfficerCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(BlackOfficerCanMove, AnswersForTheFreeOfficersOnly)
{
    struct Case {
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"Ka1 kc8 ph7", false},                      // no officer
        {"Ka1 kc8 rh8 bg8 ph7 pf7 Ph6 Pf6", false},  // walled in
        {"Ka1 kc8 rh8 bg8 ph7 pf7 Ph6 Pf6 nd4", true},
    };
    for (const Case& c : cases) {
        TestPosition p(c.pieces, {.halfMoves = 8, .task = 8});
        EXPECT_EQ(BlackOfficerCanMove(p.Node()), c.expected) << c.pieces;
    }
}

TEST(CountInnerBlackOfficers, SkipsEdgeSquaresAndListedFigures)
{
    TestPosition p("Ka1 kh8 qd4 rb2 bg7 nc5 ra8 nh4 pd5", {.halfMoves = 8, .task = 8});
    TChessboard& node = p.Node();
    EXPECT_EQ(CountInnerBlackOfficers(node), 4);
    std::memset(node.blockedFigures, kNoSquare, sizeof node.blockedFigures);
    node.blockedFigures[0] = Sq("c5");
    node.blockedFigures[1] = Sq("a8");
    p.Data().m_ucTrackedFigureCount = 2;
    EXPECT_EQ(CountInnerBlackOfficers(node), 3);
    // Only the thread's count of entries is read.
    p.Data().m_ucTrackedFigureCount = 0;
    EXPECT_EQ(CountInnerBlackOfficers(node), 4);
}
