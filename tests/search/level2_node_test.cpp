#include "search/level2_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/white_piece_moves.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/black_reply_loop.h"
#include "search/brute_force_mate.h"
#include "search/subproblem_costs.h"
#include "support/test_position.h"

namespace {

constexpr uint16_t kTask = 11;

// A White-to-move position of the defence analysis, with its problem and temporary register.
// The line starts without the White mark, as the quicker-mate limits expect.
struct DefenceNode : TestPosition {
    DefenceNode(const char* pieces, uint16_t halfMoves, bool defence = true)
        : TestPosition(pieces, {.halfMoves = halfMoves, .task = kTask, .markedLine = false, .problem = true})
    {
        problem.m_bDefenceAnalysis = defence ? 1 : 0;
        Node().relaxationStage = 1;
    }
    TChessProblem& problem = Problem();
    uint64_t Cost() const { return problem.m_ullNodeCount.load(); }
    uint64_t Positions() const { return problem.m_ullPositionCount.load(); }
    // The recorded cost of the node's position under (set, key); 0 when there is none.
    uint64_t RecordedCost(uint32_t set, int32_t key)
    {
        const auto outer = problem.m_mapSubproblemCosts.find(SubproblemCostKey(set, key));
        if (outer == problem.m_mapSubproblemCosts.end())
            return 0;
        TBoardSquares squares;
        std::copy(std::begin(Node().squares), std::end(Node().squares), squares.begin());
        const auto inner = outer->second.find(squares);
        return inner == outer->second.end() ? 0 : inner->second;
    }
    void PlantCost(uint64_t cost)
    {
        TBoardSquares squares;
        std::copy(std::begin(Node().squares), std::end(Node().squares), squares.begin());
        problem.m_mapSubproblemCosts[SubproblemCostKey(0, 0)][squares] = cost;
    }
};

// Mate in two: 1.Kg6 Kg8 2.Rb8# or 1.Kf7 Kh7 2.Rh1#; the rook's first moves all fail.
constexpr const char* kMateInTwo = "Kf6 Rb1 kh8";
// The black king has g7: no mate in two.
constexpr const char* kNoMateInTwo = "Ka1 Re1 kh8 pg6 ph7";

}  // namespace

// With one half-move left both counters grow by one whatever the answer, and no cost is recorded.
TEST(AnalyzeWhiteToMoveLevel2, OneHalfMoveCountsOnBothCounters)
{
    struct Case {
        const char* pieces;
        int8_t answer;
    };
    const Case cases[] = {{"Ka1 Re1 kh8 pg7 ph7", 1}, {"Ka1 Re1 kh8 pg6 ph7", 0}, {"Kc2 ka1 pa2", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        DefenceNode d(c.pieces, 1);
        EXPECT_EQ(AnalyzeWhiteToMoveLevel2(d.Node(), true), c.answer);
        EXPECT_EQ(d.Cost(), 1u);
        EXPECT_EQ(d.Positions(), 1u);
        EXPECT_TRUE(d.problem.m_mapSubproblemCosts.empty());
    }
}

// Random small positions without heuristics: the level-2 node answers as the exact search, in and
// out of the defence analysis, also when the second call may come from the register.
TEST(AnalyzeWhiteToMoveLevel2, AgreesWithBruteForceSearch)
{
    int mates = 0;
    ForRandomMatePositions(20261217, 40, [&](TChessboard& node, int tried) {
        for (const bool defence : {false, true}) {
            for (const uint16_t l : {uint16_t{1}, uint16_t{3}}) {
                SCOPED_TRACE(
                    testing::Message() << "position " << tried << " defence " << defence << " half-moves " << l);
                TChessProblem problem;
                AttachProblem(node, problem, kTask, l);
                problem.m_bDefenceAnalysis = defence ? 1 : 0;
                const bool brute = BruteWhiteMates(node, l);
                mates += brute;
                EXPECT_EQ(AnalyzeWhiteToMoveLevel2(node, true), brute ? 1 : 0);
                const uint64_t cost = problem.m_ullNodeCount.load();
                EXPECT_EQ(AnalyzeWhiteToMoveLevel2(node, true), brute ? 1 : 0);
                // A repeated question costs what the first one cost.
                if (defence) {
                    EXPECT_EQ(problem.m_ullNodeCount.load(), 2 * cost);
                }
                node.problem = nullptr;
            }
        }
    });
    EXPECT_GT(mates, 3);
}

// Without the look-up flag a planted mate is not read; with it (outside the defence analysis) it is.
TEST(AnalyzeWhiteToMoveLevel2, WithoutTheFlagTheRegisterIsNotRead)
{
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        DefenceNode d(kNoMateInTwo, 3, false);
        ASSERT_FALSE(BruteWhiteMates(d.Node(), 3));
        d.problem.m_regTemporary.Insert(3, d.Node().squares, true);
        EXPECT_EQ(AnalyzeWhiteToMoveLevel2(d.Node(), flag), flag ? 1 : 0);
        EXPECT_EQ(d.Positions() != 0, !flag);
    }
}

// In the defence analysis a register mate without a recorded cost is searched again, and the
// search's verdict gets the cost; with a recorded cost each hit adds it to both counters.
TEST(AnalyzeWhiteToMoveLevel2, RegisterHitsCountOnlyWithTheirCost)
{
    {
        DefenceNode d(kNoMateInTwo, 3);
        d.problem.m_regTemporary.Insert(3, d.Node().squares, true);
        EXPECT_EQ(AnalyzeWhiteToMoveLevel2(d.Node(), true), 0);
        EXPECT_GT(d.Cost(), 0u);
        EXPECT_EQ(d.Cost(), d.Positions());
        // An exact no-mate lands in the own table: its cost is kept under (0, 0).
        EXPECT_EQ(d.RecordedCost(0, 0), d.Cost());
    }
    {
        DefenceNode d(kMateInTwo, 3);
        d.problem.m_regTemporary.Insert(3, d.Node().squares, true);
        d.PlantCost(7);
        for (uint64_t hit = 1; hit <= 2; ++hit) {
            EXPECT_EQ(AnalyzeWhiteToMoveLevel2(d.Node(), true), 1);
            EXPECT_EQ(d.Cost(), 7 * hit);
            EXPECT_EQ(d.Positions(), 7 * hit);
        }
    }
}

// A node whose analysis did not raise the cost counter records nothing: White has no move.
TEST(AnalyzeWhiteToMoveLevel2, ANodeThatCostNothingRecordsNothing)
{
    DefenceNode d("Kh1 Ph2 kf2 ph3", 3);
    EXPECT_EQ(AnalyzeWhiteToMoveLevel2(d.Node(), true), 0);
    TRegisterItemValue stored{};
    ASSERT_TRUE(FindOwnTableEntry(d.Node(), stored));
    EXPECT_EQ(stored.MovesNoMate, 3);
    EXPECT_EQ(d.Cost(), 0u);
    EXPECT_TRUE(d.problem.m_mapSubproblemCosts[SubproblemCostKey(0, 0)].empty());
}

// A mate is charged with the mating move's subtree only: the moves that failed before it are
// taken off the cost counter, though their positions stay counted.
TEST(AnalyzeWhiteToMoveLevel2, AMateIsChargedWithItsMatingMoveOnly)
{
    DefenceNode d(kMateInTwo, 3);
    ASSERT_EQ(AnalyzeWhiteToMoveLevel2(d.Node(), false), 1);
    EXPECT_LT(d.Cost(), d.Positions());
    // The thread's own share follows the set-back, so a deepening can take back exactly it.
    EXPECT_EQ(d.Node().analysisData->m_ullCountedProofSize, d.Cost());
    EXPECT_EQ(d.RecordedCost(0, 0), d.Cost());

    // What each mating first move costs on its own.
    std::vector<uint64_t> matingCosts;
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhiteMovesBounded(d.Node(), moves);
    for (uint8_t k = 0; k < count; ++k) {
        DefenceNode alone(kMateInTwo, 3);
        TChessboard& child = NextNodeSlot(alone.Node());
        if (MakeWhiteMove(child, moves[k]) == kMoveRefused)
            continue;
        if (BlackReplyLoopLevel2(child) > 0)
            matingCosts.push_back(alone.Cost());
    }
    ASSERT_FALSE(matingCosts.empty());
    EXPECT_NE(std::find(matingCosts.begin(), matingCosts.end(), d.Cost()), matingCosts.end());
}

// A doubtful no-mate goes to the sub-register of the node's set, and its cost under that set;
// nothing is charged off, so the cost is the whole work.
TEST(AnalyzeWhiteToMoveLevel2, ADoubtfulVerdictKeepsItsCostUnderItsSet)
{
    DefenceNode d("Kd4 Re1 kh8 pg6 ph7", 3);
    ASSERT_FALSE(BruteWhiteMates(d.Node(), 3));
    TChessboard& node = d.Node();
    node.heuristics = SH_DONTRECEDEBLACKKING;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    EXPECT_EQ(AnalyzeWhiteToMoveLevel2(node, true), -1);
    EXPECT_EQ(d.problem.m_regTemporary.Lookup(3, node.squares, node.heuristics, node.heuristicsKey),
        TAggregatedTemporaryChessboardRegister::kDoubtful);
    EXPECT_GT(d.Cost(), 0u);
    EXPECT_EQ(d.Cost(), d.Positions());
    EXPECT_EQ(d.RecordedCost(node.heuristics, node.heuristicsKey), d.Cost());
    EXPECT_EQ(d.RecordedCost(0, 0), 0u);
}
