/*
 * Compares a node with a target board and checks what reaches the move set. A target with an extra
 * queen or with two men out of place must be refused before a trial move is written, while a
 * single white rook move must be found and inserted. Both tests start from a set holding h1g1, so
 * its size shows whether something was added.
 */
#include "heuristics/setup/target_position_move.h"

#include <gtest/gtest.h>

#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kSlotMark = 577;

TestPosition Root(const char* pieces)
{
    return TestPosition(pieces, {.derive = Derive::SetUp, .halfMoves = 15, .problem = true});
}

// Marks the node slot the trial moves would fill.
TChessboard& MarkTrialSlot(TestPosition& p)
{
    // The slot is looked up by the node's own halfMovesLeft, and a trial board written there would
    // replace the mark.
    TChessboard& slot = p.Data().ChildSlot(p.Node().halfMovesLeft);
    slot.halfMovesLeft = kSlotMark;
    return slot;
}

}  // namespace

TEST(FindMoveTowardTargetPosition, FarTargetsAnswerFalseBeforeAnyMove)
{
    struct Case {
        const char* name;
        const char* node;
        const char* target;
    };
    const Case kCases[] = {
        // A promotion still to come: the target holds a queen the node lacks.
        {"OneMoreWhiteQueen", "Kh1 Rd1 ke5 pa5", "Kh1 Qd8 Rd1 ke5 pa5"},
        {"TwoBlackMenAway", "Kh1 Rd1 ke5 pa5 nb8", "Kh1 Rd1 ke6 pa5 nc6"},
        {"TwoWhiteMenAway", "Kh1 Rd1 Bc1 ke5 pa5", "Kh2 Rd8 Bc1 ke5 pa5"},
        {"OneOfEachColour", "Kh1 Rd1 ke5 pa5", "Kh1 Rd8 ke6 pa5"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root(c.node);
        const TChessboard target = BoardOf(c.target, {.derive = Derive::SetUp});
        const TChessboard& slot = MarkTrialSlot(p);
        TMoveSet moves;
        InsertMoveIntoSet(moves, MoveFromText("h1g1"));
        EXPECT_FALSE(FindMoveTowardTargetPosition(p.Node(), target, TSquareList{}, moves));
        EXPECT_EQ(moves.size(), 1u);
        // slot is a reference into the thread data, so this reads the slot as the call left it.
        EXPECT_EQ(slot.halfMovesLeft, kSlotMark);
    }
}

TEST(FindMoveTowardTargetPosition, InsertsTheMoveThatReachesTheTargetOnce)
{
    // One white man away: the rook's move to d8 reaches the target.
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        TestPosition p = Root("Kh1 Rd1 ke5 pa5");
        const TChessboard target = BoardOf("Kh1 Rd8 ke5 pa5", {.derive = Derive::SetUp});
        TMoveSet moves;
        InsertMoveIntoSet(moves, MoveFromText("h1g1"));
        // The set grows from one move to two when d1d8 is new and stays at two when it is already
        // held, so both rounds expect the same size.
        if (held)
            InsertMoveIntoSet(moves, MoveFromText("d1d8"));
        EXPECT_TRUE(FindMoveTowardTargetPosition(p.Node(), target, TSquareList{}, moves));
        EXPECT_EQ(moves.size(), 2u);
        EXPECT_EQ(moves.count(MoveFromText("d1d8")), 1u);
        // The node itself is not changed.
        EXPECT_EQ(p.Node().squares[Sq("d1")], WHITE_ROOK);
    }
}
