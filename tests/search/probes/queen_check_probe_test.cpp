#include "search/probes/queen_check_probe.h"

#include <gtest/gtest.h>

#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_item.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// Ra7-a8 mates at once: the probe finds it, so the heuristic is dropped when the probe runs.
constexpr const char* kProbeMates = "Ra7 Kc7 Bf7 kh8 pg7 ph7 qg1";

PositionOptions RootOptions(uint16_t halfMoves)
{
    return {.derive = Derive::SetUpClear, .halfMoves = halfMoves, .task = halfMoves, .problem = true};
}

}  // namespace

TEST(AssessBlackQueenChecks, KeepsOrDropsTheHeuristic)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool whiteAnalysis;
        uint8_t answer;
    };
    const Case cases[] = {
        {"NoBlackQueen", "Ra7 Kc7 Bf7 kh8 pg7 ph7", 16, false, 0},
        // Black: queen and rook, 14; White: two rooks, 10 = 2 x (14 - 9). The material test
        // passes, and the short task keeps the heuristic.
        {"MaterialAtTheBound", "Kc1 Ra1 Rb1 kh8 qd8 rc8", 17, false, 1},
        {"OneWhitePawnMore", "Kc1 Ra1 Rb1 Pa2 kh8 qd8 rc8", 17, false, 0},
        {"SixteenHalfMovesKeepWithoutProbe", kProbeMates, 16, false, 1},
        {"SeventeenHalfMovesProbe", kProbeMates, 17, false, 0},
        // Without the black pawns the lifted king has g7 and h7.
        {"TwoFlights", "Ra7 Kc7 Bf7 kh8 qg1", 17, false, 1},
        // One flight (g8), and the queen off the white king's lines.
        {"OneFlightQueenOffTheKingsLines", "Ra7 Kc7 kh8 pg7 ph7 qg1", 17, false, 1},
        {"NoWhitePieceNearTheBlackKing", "Ra1 Kc1 Bb1 kh8 pg7 ph7 qg1", 17, false, 1},
        {"WhiteAnalysisRunning", kProbeMates, 17, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions(c.halfMoves));
        p.Problem().m_bWhiteAnalysis = c.whiteAnalysis ? 1 : 0;
        EXPECT_EQ(AssessBlackQueenChecks(p.Node()), c.answer);
    }
}

// The probe runs on a register of its own: the problem's register keeps its entries and its
// size, and the thread's root node and band strictness come back.
TEST(AssessBlackQueenChecks, ProbeLeavesTheProblemsRegisterAndThreadAsTheyWere)
{
    TestPosition p(kProbeMates, RootOptions(17));
    TChessboard& root = p.Node();
    TRegister& reg = p.Problem().m_regTemporary;
    TestPosition other("Kc1 Rb1 kh8");
    reg.Insert(9, other.Node().squares, false);
    reg.InsertIntoSubregisterEx(7, root.squares, root.heuristics, root.heuristicsKey, false);
    const uint32_t slots = reg.HashTableSize();
    const int64_t elements = reg.GetElementsIn();
    TThreadAnalysisData& data = p.Data();
    TChessboard* const rootNode = data.m_pRootNode;
    data.m_bKingBandStrict = 0;

    EXPECT_EQ(AssessBlackQueenChecks(root), 0);

    EXPECT_EQ(reg.HashTableSize(), slots);
    EXPECT_EQ(reg.GetElementsIn(), elements);
    TRegisterItemValue value{};
    ASSERT_TRUE(reg.FindEntry(other.Node().squares, PositionHash(other.Node().squares), value));
    EXPECT_EQ(value.MovesNoMate, 9);
    EXPECT_EQ(reg.Lookup(7, root.squares, root.heuristics, root.heuristicsKey), TRegister::kUnknown);
    // The probe's own entries (its node's set) are gone with the probe register.
    EXPECT_EQ(reg.Lookup(13, root.squares, kQueenCheckProbeSet, 0), TRegister::kUnknown);
    EXPECT_EQ(data.m_pRootNode, rootNode);
    EXPECT_EQ(data.m_bKingBandStrict, 0);
}

// A Black node without a legal reply is White's success, in check or not, with the reply list
// built (4 half-moves or more) or not.
TEST(ProbeMateWithQueenCheckRule, BlackNodes)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool mate;
    };
    const Case cases[] = {
        {"Stalemated", "Kf7 Pg6 kh8", 2, true},
        {"StalematedWithTheReplyList", "Kf7 Pg6 kh8", 4, true},
        {"Mated", "Kf7 Qg7 kh8", 2, true},
        {"MatedWithTheReplyList", "Kf7 Qg7 kh8", 4, true},
        {"KingEscapes", "Kf6 Rb1 kh8", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUpClear, .halfMoves = c.halfMoves, .task = 11, .problem = true});
        EXPECT_EQ(ProbeMateWithQueenCheckRule(p.Node()), c.mate);
    }
}

// Kf2-g1 Qh6-g7+ Kg1-f1: the pinned queen's only move, Qxf6+, is a second consecutive queen
// check. White cannot win the queen, so the reply is passed over and the node counts as mated;
// without the first check (or out of the rule) White has no mate in one after it.
TEST(ProbeMateWithQueenCheckRule, PassesOverASecondQueenCheck)
{
    for (const bool firstCheck : {true, false}) {
        SCOPED_TRACE(firstCheck ? "SecondCheck" : "FirstCheck");
        TestPosition p("Kf2 Bf6 Ne7 Nf8 kh8 qh6",
            {.derive = Derive::SetUpClear, .halfMoves = 5, .task = 11, .problem = true});
        p.PlayByHand("f2", "g1", Derive::SetUp);
        TChessboard& checked = p.PlayByHand("h6", "g7", Derive::SetUp);
        ASSERT_EQ(checked.whiteKingCheck, Sq("g7"));
        if (!firstCheck)
            checked.whiteKingCheck = kNoCheck;
        TChessboard& node = p.PlayByHand("g1", "f1", Derive::SetUp);
        ASSERT_EQ(node.halfMovesLeft, 2);
        EXPECT_EQ(ProbeMateWithQueenCheckRule(node), firstCheck);
    }
}
