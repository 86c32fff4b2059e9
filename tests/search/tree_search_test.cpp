/*
 * Checks a pair of solvers, one for White to move and one for Black, that answer 1 for mate and 0
 * for none within a depth in half-moves. The output move and the move tree are optional, and tests
 * that need only the answer pass null. A search obeys the problem's control block, which can pause
 * or stop it, and its thread's own stop byte. Storing a result is tested apart, by the growth of
 * the temporary register.
 */
#include "search/tree_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "board/move_tree.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "search/search_control.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Away from the root: the task is longer than the node's half-moves left.
PositionOptions InsideTask(uint16_t halfMoves) { return {.halfMoves = halfMoves, .task = 11, .problem = true}; }

// 1. Kb6 (or Kc7) and Rh8 or Ra1 mate; no mate in one.
constexpr const char* kMateInTwo = "Kc6 Rh1 ka8";

}  // namespace

// Both nodes have 3 half-moves left, yet depth 1 looks for a mate in one only, so the mate in two
// gets 0. The move is not written even on a mate; a1a1 is no real move and would show a write.
TEST(SolveWhiteToMoveWithTree, DepthOneAnswersByTheMateInOneAlone)
{
    const TMove untouched = MoveFromText("a1a1");
    TestPosition mate("Kb6 Qc1 ka8", InsideTask(3));
    TMove out = untouched;
    EXPECT_EQ(SolveWhiteToMoveWithTree(mate.Node(), 1, &out, true, nullptr), 1);
    EXPECT_TRUE(out.Equals(untouched));
    TestPosition none(kMateInTwo, InsideTask(3));
    EXPECT_EQ(SolveWhiteToMoveWithTree(none.Node(), 1, &out, true, nullptr), 0);
    EXPECT_TRUE(out.Equals(untouched));
}

TEST(SolveWhiteToMoveWithTree, FindsAMateInTwoAtDepthThreeWithItsTree)
{
    for (bool verify : {true, false}) {
        SCOPED_TRACE(verify);
        TestPosition p(kMateInTwo, InsideTask(3));
        TMove out{};
        TMoveTreeNode tree;
        ASSERT_EQ(SolveWhiteToMoveWithTree(p.Node(), 3, &out, verify, &tree), 1);
        // The move written mates: every reply is answered by a mate in one.
        TChessboard* child = PlayMove(p.Node(), MoveTexts(&out, 1)[0]);
        ASSERT_NE(child, nullptr);
        // Depth 2 is what remains of 3 after White's move.
        EXPECT_EQ(SolveBlackToMoveWithTree(*child, 2, false, nullptr), 1);
        // The tree holds the first move with Black's replies below it.
        ASSERT_EQ(tree.children.size(), 1u);
        EXPECT_TRUE(tree.children[0]->move.Equals(out));
        EXPECT_FALSE(tree.children[0]->children.empty());
    }
}

TEST(SolveBlackToMoveWithTree, WithoutRepliesMateIsOneAndStalemateZero)
{
    TestPosition mate("Kb6 Qb7 ka8", InsideTask(4));
    TMoveTreeNode mateTree;
    EXPECT_EQ(SolveBlackToMoveWithTree(mate.Node(), 2, false, &mateTree), 1);

    TestPosition stalemate("Kh1 Qb6 ka8", InsideTask(4));
    TMoveTreeNode tree;
    // Stands for a child left from earlier use: the search must clear the tree even when Black has
    // no reply to add.
    tree.AddChild(MoveFromText("a8a7"));
    EXPECT_EQ(SolveBlackToMoveWithTree(stalemate.Node(), 2, false, &tree), 0);
    EXPECT_TRUE(tree.children.empty());
}

TEST(SolveWhiteToMoveWithTree, PauseHoldsTheSearchUntilResumed)
{
    TestPosition p(kMateInTwo, InsideTask(3));
    TSearchControl& ctl = p.Problem().m_ctl;
    // Set before the worker starts, so that the search cannot finish ahead of the pause.
    ASSERT_TRUE(ctl.SetState(CS_PAUSE, kAllThreads));
    std::atomic<bool> done{false};
    std::atomic<int> result{-1};
    auto worker = platform::StartOwnThread([&] {
        result = SolveWhiteToMoveWithTree(p.Node(), 3, nullptr, false, nullptr);
        done = true;
    });
    // Gives a search that ignored the pause time to finish and set done.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(done.load());
    // Must precede Join, which would otherwise wait for a worker still held.
    ASSERT_TRUE(ctl.SetState(CS_RUN, kAllThreads));
    worker->Join();
    EXPECT_EQ(result.load(), 1);
}

TEST(SolveWhiteToMoveWithTree, StopEndsTheSearchOnlyForItsThreads)
{
    struct Case {
        const char* name;
        int16_t target;
        int8_t expected;
    } cases[] = {
        {"OtherThread", 5, 1},
        {"ThisThread", 0, 0},
        {"AllThreads", kAllThreads, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(kMateInTwo, InsideTask(3));
        // The search runs as thread 0, so a stop for 5 passes it by and one for 0 ends it. The
        // position has a mate, so an answer of 0 shows the stop at work.
        p.Data().m_shThreadNumber = 0;
        ASSERT_TRUE(p.Problem().m_ctl.SetState(CS_STOP, c.target));
        EXPECT_EQ(SolveWhiteToMoveWithTree(p.Node(), 3, nullptr, false, nullptr), c.expected);
    }
    // The thread's own stop byte ends it as well, with the block running.
    TestPosition p(kMateInTwo, InsideTask(3));
    p.Data().m_ucStopState.store(kCancelMark);
    EXPECT_EQ(SolveWhiteToMoveWithTree(p.Node(), 3, nullptr, false, nullptr), 0);
}

TEST(StoreTreeSearchResult, StoresNothingWhenEnPassantIsOpen)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool stored;
    } cases[] = {
        {"PawnBeside", "Kh1 Pe5 kh8 pd7", false},
        {"NoPawnBeside", "Kh1 Pa5 kh8 pd7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 11, .problem = true});
        // The double step from d7 to d5 lands beside a pawn on e5, which could take it on d6; a
        // pawn on a5 cannot.
        TChessboard* node = PlayLine(p.Node(), {"h1g1", "d7d5"});
        ASSERT_NE(node, nullptr);
        const int64_t before = p.Problem().m_regTemporary.GetElementsIn();
        StoreTreeSearchResult(*node, 3, kTreeResultNoMate);
        EXPECT_EQ(p.Problem().m_regTemporary.GetElementsIn() > before, c.stored);
    }
}
