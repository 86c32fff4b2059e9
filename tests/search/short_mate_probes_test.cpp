/*
 * Checks the White-to-move probes for mate in two (3 half-moves) and in three (5) against a
 * brute-force search. A probe answers yes or no, leaves its first move in the node's analysis data
 * and may write to the problem's temporary register. The tests play that move into the next node
 * slot, let the exact search confirm that Black is mated, and look at what the register holds.
 */
#include "search/short_mate_probes.h"

#include <gtest/gtest.h>

#include <random>

#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/brute_force_mate.h"
#include "support/position_text.h"

namespace {

TRegisterItemValue StoredFor(TChessProblem& problem, const TChessboard& node)
{
    TRegisterItemValue value{0, 0};
    problem.m_regTemporary.FindEntry(node.squares, PositionHash(node.squares), value);
    return value;
}

// Random small positions: the answers agree with the exact search, the recorded move starts a
// mate of the probe's length, and the store says 3 half-moves unless the checking second move
// was needed.
TEST(ShortMateProbes, AnswerRecordAndStoreAsTheExactSearch)
{
    int deepOnly = 0;
    ForRandomMatePositions(7031, 150, [&](TChessboard& node, int tried) {
        for (const bool deep : {false, true}) {
            SCOPED_TRACE(testing::Message() << "position " << tried << " deep " << deep);
            TChessProblem problem;
            problem.m_regTemporary.SetHashTableSize(256, false);
            problem.m_regTemporary.SetCapacity(1u << 20);
            node.problem = &problem;
            node.taskHalfMoves = 11;
            node.halfMovesLeft = deep ? 5 : 3;
            // Cleared so that a move left by the previous probe cannot pass as this one's.
            node.analysisData->m_RecordedMove = TMove{};
            const bool mate = deep ? ProbeMateInThreeNoLookup(node) : ProbeMateInTwoNoLookup(node);
            node.halfMovesLeft = 3;
            const bool two = BruteWhiteMates(node, 3);
            node.halfMovesLeft = deep ? 5 : 3;
            const TRegisterItemValue stored = IsRegisterSafe(node) ? StoredFor(problem, node) : TRegisterItemValue{0, 0};
            // The deep probe also finds mates in three, so it may say yes where the exact search
            // for 3 half-moves says no, but not the reverse.
            if (!deep)
                EXPECT_EQ(mate, two);
            else
                EXPECT_TRUE(mate || !two);
            if (mate) {
                TChessboard& child = NextNodeSlot(node);
                TMove move = node.analysisData->m_RecordedMove;
                ASSERT_NE(MakeWhiteMoveQuickGui(child, move), kMoveRefused);
                // White's move used one half-move: 5 leaves 4, 3 leaves 2.
                EXPECT_TRUE(BruteBlackIsMated(child, deep ? 4 : 2));
                // The first mating move decides: a deep one may come before a plain one.
                if (IsRegisterSafe(node)) {
                    EXPECT_TRUE(stored.MovesMate == 3 || (deep && stored.MovesMate == 5));
                    EXPECT_TRUE(stored.MovesMate == 5 || two);
                }
                deepOnly += deep && !two;
            } else if (IsRegisterSafe(node)) {
                // After a failed deep probe, too, the entry vouches for 3 half-moves only, not for
                // 5.
                EXPECT_EQ(stored.MovesNoMate, 3);
            }
            // The problem dies with this pass of the loop, while the node is used again.
            node.problem = nullptr;
        }
    });
    EXPECT_GT(deepOnly, 0);
}

TEST(ShortMateProbes, ShortTasksStoreNothingButRecordTheMove)
{
    TChessProblem problem;
    problem.m_regTemporary.SetHashTableSize(256, false);
    TextPosition p("Kf6 Rb1 kh8", 3);
    p.root->problem = &problem;
    EXPECT_TRUE(ProbeMateInTwoNoLookup(*p.root));
    TMove move = p.Data().m_RecordedMove;
    TChessboard& child = NextNodeSlot(*p.root);
    ASSERT_NE(MakeWhiteMoveQuickGui(child, move), kMoveRefused);
    EXPECT_TRUE(BruteBlackIsMated(child, 2));
    // Counts the whole register, so an entry for any position would show.
    EXPECT_EQ(problem.m_regTemporary.GetElementsIn(), 0);
}

}  // namespace
