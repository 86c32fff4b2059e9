#include "search/one_colour_switch.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/test_position.h"

namespace {

// Bishops of opposite colours (c1 dark, d5 light), the white king and knight on dark squares, the
// knight the only guard of f5 beside the black king: a line deep in a long task may switch to
// play on the dark squares without the black bishop.
constexpr const char* kSwitching = "Kc3 Bc1 Ne3 kf6 bd5";

// A root with the node's own analysis data, which the heuristics key reads.
struct SwitchingNode {
    explicit SwitchingNode(const char* pieces = kSwitching) : position(pieces, {.halfMoves = 26, .task = 34})
    {
        node.heuristics = SH_ONECOLORPLAYPOSSIBLE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
    TestPosition position;
    TChessboard& node = position.Node();
};

}  // namespace

TEST(SwitchToOneColourPlay, TakesTheBlackBishopOffAndPlaysOnTheWhiteBishopsColour)
{
    for (const TKnightColourRule rule : {TKnightColourRule::KeptKnightSquares, TKnightColourRule::EveryKnightOnBoard,
             TKnightColourRule::AtMostTwoKnights}) {
        SCOPED_TRACE(static_cast<int>(rule));
        SwitchingNode p;
        TChessboard& node = p.node;
        ASSERT_TRUE(SwitchToOneColourPlay(node, rule));
        EXPECT_EQ(node.colourMode & CM_ONECOLOUR_MASK, CM_BLACKFIELDSONLY);
        EXPECT_EQ(node.squares[Sq("d5")], 0);
        EXPECT_EQ(node.blackBishopCount, 0);
        EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
    }
}

TEST(SwitchToOneColourPlay, LeavesTheNodeAloneWhenATestFails)
{
    // The white king on a light square.
    SwitchingNode p("Kd3 Bc1 Ne3 kf6 bd5");
    TChessboard& node = p.node;
    const TChessboard before = node;
    EXPECT_FALSE(SwitchToOneColourPlay(node, TKnightColourRule::KeptKnightSquares));
    EXPECT_EQ(node.colourMode, before.colourMode);
    EXPECT_EQ(node.squares[Sq("d5")], BLACK_BISHOP);
    EXPECT_EQ(node.blackBishopCount, 1);
    EXPECT_EQ(node.heuristicsKey, before.heuristicsKey);
}

TEST(OneColourBlackBishop, AnswersTheBishopOnlyWhereTheSwitchMayApply)
{
    struct Case {
        const char* name;
        const char* pieces;
        void (*change)(TChessboard&);
        bool switches;
    };
    const Case cases[] = {
        {"Switches", kSwitching, [](TChessboard&) {}, true},
        {"WithoutTheHeuristic", kSwitching, [](TChessboard& n) { n.heuristics = 0; }, false},
        {"AtTheLinesRoot", kSwitching, [](TChessboard& n) { n.halfMovesLeft = n.taskHalfMoves; }, false},
        {"TwelveHalfMovesLeft", kSwitching, [](TChessboard& n) { n.halfMovesLeft = 12; }, false},
        {"ThirteenHalfMovesLeft", kSwitching, [](TChessboard& n) { n.halfMovesLeft = 13; }, true},
        {"ModeAlreadySet", kSwitching, [](TChessboard& n) { n.colourMode = CM_WHITEFIELDSONLY; }, false},
        {"WithoutKeptSquares", kSwitching, [](TChessboard& n) { n.officerSquaresKept = 0; }, false},
        {"BishopsOnOneColour", "Kc3 Bc1 Ne3 kf6 be5", [](TChessboard&) {}, false},
        {"BlackKnight", "Kc3 Bc1 Ne3 kf6 bd5 nh8", [](TChessboard&) {}, false},
        {"WhiteRook", "Kc3 Bc1 Ne3 Ra1 kf6 bd5", [](TChessboard&) {}, false},
        {"TwoBlackBishops", "Kc3 Bc1 Ne3 kf6 bd5 bh7", [](TChessboard&) {}, false},
        {"BlockedBishop", kSwitching,
            [](TChessboard& n) {
                n.heuristics |= SH_DONTLETFIGUREUNBLOCK;
                n.blockedFigures[3] = Sq("d5");
            },
            false},
        {"BlockedBishopWithoutTheHeuristic", kSwitching, [](TChessboard& n) { n.blockedFigures[3] = Sq("d5"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchingNode p(c.pieces);
        TChessboard& node = p.node;
        std::fill(std::begin(node.blockedFigures), std::end(node.blockedFigures), kNoSquare);
        c.change(node);
        EXPECT_EQ(OneColourBlackBishop(node), c.switches ? Sq("d5") : kNoSquare);
    }
}

// The rules part only beyond the two kept knight squares, on a board whose kept squares were set
// by hand with a third knight.
TEST(AreWhiteKnightsOnColour, EachRuleReadsItsOwnKnights)
{
    struct Case {
        const char* name;
        const char* knights;  // the first two are the kept knight squares
        bool kept, everyOnBoard, atMostTwo;
    };
    const Case cases[] = {
        {"NoKnights", "", true, true, true},
        {"OneOnColour", "Nd2", true, true, true},
        {"OneOffColour", "Ne2", false, false, false},
        {"TwoOnColour", "Nd2 Nf2", true, true, true},
        {"SecondOffColour", "Nd2 Ne2", false, false, false},
        {"ThirdOnColour", "Nd2 Nf2 Nh2", true, true, false},
        {"ThirdOffColour", "Nd2 Nf2 Ne2", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(std::string("Ka1 kh8 ") + c.knights);
        node.officerSquaresKept = 1;  // a third knight gave them up: set by hand
        const int dark = kDarkSquare;
        EXPECT_EQ(AreWhiteKnightsOnColour(node, dark, TKnightColourRule::KeptKnightSquares), c.kept);
        EXPECT_EQ(AreWhiteKnightsOnColour(node, dark, TKnightColourRule::EveryKnightOnBoard), c.everyOnBoard);
        EXPECT_EQ(AreWhiteKnightsOnColour(node, dark, TKnightColourRule::AtMostTwoKnights), c.atMostTwo);
    }
}
