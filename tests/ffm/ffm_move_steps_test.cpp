#include "ffm/ffm_move_steps.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// The mate length the problem's register holds for `node`, 0 when none.
uint16_t StoredMate(TChessProblem& problem, const TChessboard& node)
{
    TRegisterItemValue value{0, 0};
    problem.m_regTemporary.FindEntry(node.squares, PositionHash(node.squares), value);
    return value.MovesMate;
}

int KeepAll(TChessboard& /*child*/, int count, TMove* /*replies*/) { return count; }
int RejectAll(TChessboard& /*child*/, int /*count*/, TMove* /*replies*/) { return -1; }

}  // namespace

// A long task is one of kRegisterTaskMinimum half-moves or more: in a shorter one a node is not
// registered, whatever it has left.
TEST(FfmMoveSteps, RegistrationNeedsALongTaskRoomAndAnEligibleNode)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        uint16_t task;
        uint16_t stored;
    };
    const Case cases[] = {
        {"Stored", 3, 11, 3},
        {"CappedByTheBudget", 9, 11, 5},
        {"ShortTask", 7, kRegisterTaskMinimum - 1, 0},
        {"ShortTaskThreeLeft", 3, kRegisterTaskMinimum - 1, 0},
        {"ShortestLongTask", 7, kRegisterTaskMinimum, 5},
        {"ShortestLongTaskThreeLeft", 3, kRegisterTaskMinimum, 3},
        {"OneHalfMoveLeft", 1, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kg6 Ra1 kh8", {.halfMoves = c.halfMoves, .task = c.task, .markedLine = false, .problem = true});
        EXPECT_TRUE(RegisterLoopMate(p.Node(), 5));
        EXPECT_EQ(StoredMate(p.Problem(), p.Node()), c.stored);
    }
}

// After a black double step beside a white pawn the position cannot be registered; with the
// pawn two files away it can.
TEST(FfmMoveSteps, RegistrationSkipsAPossibleEnPassantCapture)
{
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside);
        TestPosition p(beside ? "Ke1 Pe5 Ra1 ke8 pd7" : "Ke1 Pf5 Ra1 ke8 pd7",
            {.halfMoves = 10, .task = 11, .markedLine = false, .problem = true});
        TChessboard& node = p.PlayByHand("d7", "d5", Derive::Reference);
        ASSERT_TRUE(node.IsWhiteToMove());
        RegisterLoopMate(node, 9);
        EXPECT_EQ(StoredMate(p.Problem(), node) != 0, !beside);
    }
}

TEST(FfmMoveSteps, BlackRepliesGoThroughTheBuilderOnlyAboveOneReplyAndFourHalfMoves)
{
    TestPosition p("Ka1 Rb7 kh8 pa7", {.halfMoves = 6, .problem = true});
    TMove replies[kMaxSideMoves];
    const int all = ListBlackReplies(p.Node(), replies, 5, KeepAll);
    ASSERT_GT(all, 1);
    EXPECT_EQ(ListBlackReplies(p.Node(), replies, 5, RejectAll), -1);
    EXPECT_EQ(ListBlackReplies(p.Node(), replies, 3, RejectAll), all);
}

// More black men than a game has (as a .cp file may hold) give more replies than the lists keep.
TEST(FfmMoveSteps, TooManyRepliesThrowMoveListOverflow)
{
    TestPosition p("q3qqqk/q1q4q/q4q2/3q4/1q4q1/4q3/qqq4q/K2qqq1q b - -", {.halfMoves = 6, .problem = true});
    TMove replies[kMaxSideMoves];
    ASSERT_GT(GenerateAllBlackMoves(p.Node(), replies), kMaxMoves);
    EXPECT_THROW(ListBlackReplies(p.Node(), replies, 5, KeepAll), ChessException);
}

TEST(FfmMoveSteps, EndOfRepliesMatesUnlessStalemate)
{
    TestPosition free("Kg6 Rb1 kh8");
    TestPosition checked("Kg6 Rb8 kh8", {.halfMoves = 8});
    EXPECT_TRUE(EndOfRepliesMates(free.Node(), true));
    EXPECT_FALSE(EndOfRepliesMates(free.Node(), false));
    EXPECT_TRUE(EndOfRepliesMates(checked.Node(), false));
}

// The fallback after Rxc6 Ke7: a lone rook with the kings three apart (1 + 1 = 2, below 3) does
// not run it; with a queen beside the rook it searches the reply without the FindForcedMate
// heuristic.
TEST(FfmMoveSteps, OfficerCaptureFallbackNeedsEnoughWhiteForce)
{
    for (const bool queen : {false, true}) {
        SCOPED_TRACE(queen);
        TestPosition p(queen ? "Kd4 Qh1 Rb6 kd7 nc6" : "Kd4 Rb6 kd7 nc6",
            {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        TChessboard& node = p.Node();
        node.heuristics = SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        TMove move = MoveFromText("b6c6");
        TChessboard& child = NextNodeSlot(node);
        ASSERT_EQ(MakeWhiteMove(child, move), kMoveMade);
        TChessboard* g = PlayMove(child, "d7e7");
        ASSERT_NE(g, nullptr);
        TryOfficerCaptureFallback(node, child, *g, move);
        EXPECT_EQ((g->heuristics & SH_FINDFORCEDMATE) == 0, queen);
    }
}
