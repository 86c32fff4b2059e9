/*
 * Checks helpers that look at a node together with the line leading to it, the problem's settings
 * or the thread's data. Some tests fill the problem's move set or tracked squares first and then
 * query; others play a line with PlayLine and ask where a piece from the root ended up. The last
 * test runs two implementations of the same mate question and requires the same answer from both.
 */
#include "heuristics/position/loop_node_tests.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/board_predicates.h"
#include "heuristics/position/reply_mate_tests.h"
#include "problems/chess_problem.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

TMove Promotion(const char* text, uint8_t kind)
{
    TMove move = MoveFromText(text);
    // Clears the promotion bits before setting the new kind, so a kind already in the flags cannot
    // mix with it; the other flag bits stay.
    move.flags = static_cast<uint8_t>((move.flags & ~MOVE_PROMOTION_MASK) | kind);
    return move;
}

}  // namespace

TEST(IsMoveInAllowedMoveSet, EmptySetAllowsEveryMove)
{
    TestPosition p("Ka1 Pe7 kh8", {.problem = true});
    EXPECT_TRUE(IsMoveInAllowedMoveSet(*p.root, MoveFromText("a1b1")));
    EXPECT_TRUE(IsMoveInAllowedMoveSet(*p.root, Promotion("e7e8", KIND_KNIGHT)));
}

TEST(IsMoveInAllowedMoveSet, SetKeysOnFromToAndPromotion)
{
    TestPosition p("Ka1 Pe7 kh8", {.problem = true});
    TMove queen = Promotion("e7e8", KIND_QUEEN);
    queen.score = 77;  // the score is no part of the key
    // Only the queen promotion is stored, so the same from and to squares with a knight must be
    // refused below.
    p.Problem().m_setSeaSnakeMoves.insert(queen);
    EXPECT_TRUE(IsMoveInAllowedMoveSet(*p.root, Promotion("e7e8", KIND_QUEEN)));
    EXPECT_FALSE(IsMoveInAllowedMoveSet(*p.root, Promotion("e7e8", KIND_KNIGHT)));
    EXPECT_FALSE(IsMoveInAllowedMoveSet(*p.root, MoveFromText("a1b1")));
}

TEST(IsFfmTypeAboveThree, NeedsTheFlagAndTypeFour)
{
    TestPosition p("Ka1 kh8");
    p.Data().FfmType = 4;
    EXPECT_FALSE(IsFfmTypeAboveThree(*p.root));
    // With the type already at 4, adding this flag alone turns the answer to true; lowering the
    // type to 3 turns it back.
    p.root->heuristics |= SH_FINDFORCEDMATE;
    EXPECT_TRUE(IsFfmTypeAboveThree(*p.root));
    p.Data().FfmType = 3;
    EXPECT_FALSE(IsFfmTypeAboveThree(*p.root));
}

TEST(TraceSquareForward, FollowsTheLineAfterItsFirstMove)
{
    TestPosition p("Ka1 Rc1 kh8 pa7", {.halfMoves = 9});
    // The rook goes c1, c2, c6. Mode 0 follows both steps to c6; mode 1 skips c1c2, finds no later
    // move starting on c1 and so returns c1.
    const TChessboard* node = PlayLine(*p.root, {"c1c2", "a7a6", "c2c6"});
    ASSERT_NE(node, nullptr);
    // The first move of the line is left out in mode 1 only.
    EXPECT_EQ(TraceSquareForward(*node, Sq("c1"), 1), Sq("c1"));
    EXPECT_EQ(TraceSquareForward(*node, Sq("c1"), 0), Sq("c6"));
    EXPECT_EQ(TraceSquareForward(*node, Sq("a7"), 1), Sq("a6"));
    // The rook captures the pawn on a6, so tracing a7 now ends in 255, the result for a piece no
    // longer on the board.
    const TChessboard* taken = PlayLine(*const_cast<TChessboard*>(node), {"h8g8", "c6a6"});
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(TraceSquareForward(*taken, Sq("a7"), 1), 255);
    EXPECT_EQ(TraceSquareForward(*p.root, Sq("a7"), 1), Sq("a7"));
}

TEST(CollectTrackedPieceSquares, FollowsMarkedPiecesOnceEach)
{
    TestPosition p("Ka1 Rc1 kh8 pa7 pb7", {.halfMoves = 9, .problem = true});
    // The subscript alone creates the entry; the key marks the square and no value is assigned.
    for (const char* square : {"c1", "a7", "b7"})
        p.Problem().m_mapTrackedSquares[static_cast<int8_t>(Sq(square))];
    const TChessboard* node = PlayLine(*p.root, {"c1c6", "a7a6", "c6a6", "b7b5"});
    ASSERT_NE(node, nullptr);
    TSquareList list;
    // Seeds the list with the square where the b-pawn will be found, so adding it twice would
    // raise the count to 3.
    list.Add(Sq("b5"));
    CollectTrackedPieceSquares(*node, list);
    // The rook now on a6 is added, the pawn from b7 is there already, the pawn from a7 was taken.
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.squares[0], Sq("b5"));
    EXPECT_EQ(list.squares[1], Sq("a6"));
}

TEST(EveryBlackReplyAllowsMateInOneScratch, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    // Having no reply is not enough: mate gives true and stalemate false. In the third row each
    // king or pawn move allows Rb8 mate; the black rook on d4 breaks this, for instance by going
    // to d8 to guard the back rank.
    const Case cases[] = {
        {"Mated", "Kg6 Ra8 kh8", true},
        {"Stalemated", "Kf7 Qg6 kh8", false},
        {"EveryReplyAllowsBackRankMate", "Kg6 Rb1 kh8 pa7", true},
        {"AReplyEscapes", "Kg6 Rb1 kh8 pa7 rd4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 4});
        EXPECT_EQ(EveryBlackReplyAllowsMateInOneScratch(*p.root), c.expected);
        EXPECT_EQ(EveryBlackReplyAllowsMateInOne(*p.root), c.expected);
    }
}
