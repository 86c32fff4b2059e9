#include "search/thread_level_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/analysis_nodes.h"
#include "search/black_reply_loop.h"
#include "search/brute_force_mate.h"
#include "search/known_moves.h"
#include "search/subproblem_costs.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/search_progress.h"

namespace {

constexpr uint16_t kLongTask = 11;

using TNode = int8_t (*)(TChessboard&, bool);
struct NodeCase {
    const char* name;
    TNode analyse;
};
const NodeCase kNodes[] = {
    {"Plain", &ThreadLevelWhiteAnalysis},
    {"Level2", &ThreadLevelWhiteAnalysisLevel2},
};

PositionOptions WhiteNode(uint16_t halfMoves, uint16_t task)
{
    return {.derive = Derive::SetUp, .halfMoves = halfMoves, .task = task, .problem = true};
}

// Mate in two: 1.Kg6 Kg8 2.Rb8# or 1.Kf7 Kh7 2.Rh1#; the rook's first moves all fail.
constexpr const char* kMateInTwo = "Kf6 Rb1 kh8";
// The black king has g7: no mate in two.
constexpr const char* kNoMateInTwo = "Ka1 Re1 kh8 pg6 ph7";
constexpr const char* kBackRank = "Ka1 Re1 kh8 pg7 ph7";

// The recorded move, played on a copy of `node`, leaves Black mated within `halfMoves` - 1.
bool RecordedMoveMates(TChessboard& node, int halfMoves)
{
    TMove move = node.analysisData->m_RecordedMove;
    TChessboard& child = NextNodeSlot(node);
    if (MakeWhiteMoveQuickGui(child, move) == kMoveRefused)
        return false;
    return BlackIsMatedWith<ReplayMakers>(child, halfMoves - 1);
}

// The nodes the progress callback was called with.
struct ProgressRecorder {
    static inline std::vector<const TChessboard*> seen;
    static void OnProgress(TChessboard* node, uint64_t) { seen.push_back(node); }
};

uint64_t RecordedCost(TChessProblem& problem, const TChessboard& node)
{
    const auto outer = problem.m_mapSubproblemCosts.find(SubproblemCostKey(0, 0));
    if (outer == problem.m_mapSubproblemCosts.end())
        return 0;
    TBoardSquares squares;
    std::copy(std::begin(node.squares), std::end(node.squares), squares.begin());
    const auto inner = outer->second.find(squares);
    return inner == outer->second.end() ? 0 : inner->second;
}

}  // namespace

// A mate the temporary register holds for a position without one is not read: the node searches.
TEST(ThreadLevelWhiteAnalysis, AsksNoRegisterOnEntry)
{
    for (const NodeCase& n : kNodes) {
        SCOPED_TRACE(n.name);
        TestPosition w(kNoMateInTwo, WhiteNode(3, kLongTask));
        ASSERT_FALSE(BruteWhiteMates(w.Node(), 3));
        w.Problem().m_regTemporary.Insert(3, w.Node().squares, true);
        // The ordinary node believes the register.
        ASSERT_EQ(AnalyzeWhiteToMove(w.Node(), true), 1);
        EXPECT_EQ(n.analyse(w.Node(), true), 0);
        EXPECT_GT(w.Problem().m_ullPositionCount.load(), 0u);
    }
}

// One half-move left: one position counted (and, measuring, one on the proof-size counter), the
// mate-in-one answer, and the mating move recorded.
TEST(ThreadLevelWhiteAnalysis, OneHalfMoveCountsOnceAndRecordsTheMate)
{
    struct Case {
        const char* pieces;
        int8_t answer;
    };
    const Case cases[] = {{kBackRank, 1}, {kNoMateInTwo, 0}, {"Kc2 ka1 pa2", 0}};
    for (const NodeCase& n : kNodes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << n.name << " " << c.pieces);
            TestPosition w(c.pieces, WhiteNode(1, kLongTask));
            TThreadAnalysisData& data = *w.Node().analysisData;
            data.m_RecordedMove = MakeMove(Sq("a8"), Sq("a8"));
            EXPECT_EQ(n.analyse(w.Node(), true), c.answer);
            EXPECT_EQ(w.Problem().m_ullPositionCount.load(), 1u);
            EXPECT_EQ(w.Problem().m_ullNodeCount.load(), n.analyse == &ThreadLevelWhiteAnalysisLevel2 ? 1u : 0u);
            if (c.answer == 1) {
                EXPECT_TRUE(data.m_RecordedMove.Equals(MakeMove(Sq("e1"), Sq("e8"))));
            }
        }
    }
}

// A deeper mate leaves its first move in the thread data, and the node is stored as mated.
TEST(ThreadLevelWhiteAnalysis, RecordsTheMatingFirstMove)
{
    for (const NodeCase& n : kNodes) {
        SCOPED_TRACE(n.name);
        TestPosition w(kMateInTwo, WhiteNode(3, kLongTask));
        ASSERT_EQ(n.analyse(w.Node(), true), 1);
        EXPECT_TRUE(RecordedMoveMates(w.Node(), 3));
        EXPECT_EQ(w.Problem().m_regTemporary.Lookup(3, w.Node().squares, 0, 0),
            TAggregatedTemporaryChessboardRegister::kMate);
    }
}

// Random small positions without heuristics: the answers of the exact search, and on a mate a
// recorded move that mates.
TEST(ThreadLevelWhiteAnalysis, AgreesWithBruteForceSearch)
{
    int mates = 0;
    ForRandomMatePositions(20261218, 40, [&](TChessboard& node, int tried) {
        for (const NodeCase& n : kNodes) {
            for (const uint16_t l : {uint16_t{1}, uint16_t{3}}) {
                SCOPED_TRACE(testing::Message() << n.name << " position " << tried << " half-moves " << l);
                TChessProblem problem;
                AttachProblem(node, problem, kLongTask, l);
                const bool brute = BruteWhiteMates(node, l);
                mates += brute;
                ASSERT_EQ(n.analyse(node, true), brute ? 1 : 0);
                if (brute) {
                    EXPECT_TRUE(RecordedMoveMates(node, l));
                }
                node.problem = nullptr;
            }
        }
    });
    EXPECT_GT(mates, 3);
}

// The measuring copy charges a mate with its mating move's subtree only: the counter ends at its
// entry value plus what the recorded move's replies cost on their own, and that cost is recorded.
TEST(ThreadLevelWhiteAnalysisLevel2, AMateIsChargedWithItsMatingMoveOnly)
{
    constexpr uint64_t kEntry = 1000;
    TestPosition w(kMateInTwo, {.halfMoves = 3, .task = kLongTask, .markedLine = false, .problem = true});
    TChessProblem& problem = w.Problem();
    problem.m_bDefenceAnalysis = 1;
    w.Node().relaxationStage = 1;
    problem.m_ullNodeCount.store(kEntry);
    ASSERT_EQ(ThreadLevelWhiteAnalysisLevel2(w.Node(), true), 1);
    const uint64_t cost = problem.m_ullNodeCount.load() - kEntry;
    EXPECT_GT(cost, 0u);
    EXPECT_LT(cost, problem.m_ullPositionCount.load());
    EXPECT_EQ(RecordedCost(problem, w.Node()), cost);

    TestPosition alone(kMateInTwo, {.halfMoves = 3, .task = kLongTask, .markedLine = false, .problem = true});
    alone.Problem().m_bDefenceAnalysis = 1;
    alone.Node().relaxationStage = 1;
    TMove move = w.Node().analysisData->m_RecordedMove;
    TChessboard& child = NextNodeSlot(alone.Node());
    ASSERT_NE(MakeWhiteMove(child, move), kMoveRefused);
    ASSERT_EQ(BlackReplyLoopLevel2(child), 1);
    EXPECT_EQ(alone.Problem().m_ullNodeCount.load(), cost);
}

// The progress callback fires where L mod 16 is 9 and either L is 9 or 9 half-moves have been
// played. White has no move here, so each node ends at once.
TEST(ThreadLevelWhiteAnalysis, ProgressPointsByHalfMoves)
{
    struct Case {
        uint16_t halfMoves;
        uint16_t task;
        bool called;
    };
    const Case cases[] = {{9, 9, true}, {9, 11, true}, {25, 34, true}, {25, 33, false}, {11, 20, false},
        {41, 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.halfMoves << " of " << c.task);
        TestPosition w("Kh1 Ph2 kf2 ph3", WhiteNode(c.halfMoves, c.task));
        ProgressRecorder::seen.clear();
        w.Node().analysisData->m_ullLastProgressTick = 0;
        g_pfnSearchProgress.store(&ProgressRecorder::OnProgress);
        const int8_t answer = ThreadLevelWhiteAnalysis(w.Node(), true);
        g_pfnSearchProgress.store(nullptr);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(std::count(ProgressRecorder::seen.begin(), ProgressRecorder::seen.end(), &w.Node()),
            c.called ? 1 : 0);
        EXPECT_EQ(w.Node().analysisData->m_ullLastProgressTick != 0, c.called);
    }
}

// In an all-solutions run a thread whose first move has been found already stops its own line at
// the progress point and answers 0, though the position has a mate.
TEST(ThreadLevelWhiteAnalysis, AFoundFirstMoveStopsItsThread)
{
    TSolveSlot slot;
    const TMove listed = MakeMove(Sq("e2"), Sq("e4"));
    ASSERT_TRUE(slot.Publish(listed));
    for (const NodeCase& n : kNodes) {
        SCOPED_TRACE(n.name);
        TestPosition w(kBackRank, WhiteNode(9, kLongTask));
        w.Problem().m_pRunningSlot = &slot;
        TThreadAnalysisData& data = *w.Node().analysisData;
        data.m_RootMove = listed;
        data.m_shThreadNumber = 3;
        EXPECT_EQ(n.analyse(w.Node(), true), 0);
        EXPECT_TRUE(w.Problem().m_ctl.IsStopFor(3));
        EXPECT_EQ(data.m_bOwnStopRaised, 1);
        // Another first move searches on.
        TestPosition other(kBackRank, WhiteNode(9, kLongTask));
        other.Problem().m_pRunningSlot = &slot;
        other.Node().analysisData->m_RootMove = MakeMove(Sq("d2"), Sq("d4"));
        EXPECT_EQ(n.analyse(other.Node(), true), 1);
    }
}

// Quick mode, pass 0 or 1: a node that drops one move as a repetition and finds no mate with the
// others answers -3 and keeps a doubtful no-mate in the sub-register of its set.
TEST(ThreadLevelWhiteAnalysis, ARepetitionInQuickModeAnswersMinusThree)
{
    for (const NodeCase& n : kNodes) {
        for (const uint8_t pass : {0, 1}) {
            SCOPED_TRACE(testing::Message() << n.name << " pass " << int{pass});
            TestPosition w("Ka1 Rh1 ke5", WhiteNode(7, kLongTask));
            TChessboard* node = PlayLine(w.Node(), {"a1b1", "e5e6", "b1a1", "e6e5"});
            ASSERT_NE(node, nullptr);
            node->relaxationStage = pass;
            ASSERT_EQ(node->halfMovesLeft, 3);
            ASSERT_FALSE(BruteWhiteMates(*node, 3));
            EXPECT_EQ(n.analyse(*node, true), -3);
            EXPECT_EQ(node->analysisData->m_ausPlyValue[4], 6);
            EXPECT_EQ(w.Problem().m_regTemporary.Lookup(3, node->squares, node->heuristics, node->heuristicsKey),
                TAggregatedTemporaryChessboardRegister::kDoubtful);
        }
    }
}

// Exact mode: with a repetition entry inside the node's own subtree (not above L), no heuristics
// and a full list the node answers 0 and is stored as not mated, the measuring copy without a
// cost record; with no entry the store has its cost.
TEST(ThreadLevelWhiteAnalysis, ExactModeStoresANoMateBelowARepetitionInsideTheSubtree)
{
    for (const NodeCase& n : kNodes) {
        for (const uint16_t entry : {uint16_t{0}, uint16_t{2}}) {
            SCOPED_TRACE(testing::Message() << n.name << " entry " << entry);
            TestPosition w(kNoMateInTwo, WhiteNode(3, kLongTask));
            w.Problem().m_bQuickModeOff = 1;
            w.Node().analysisData->m_ausPlyValue[4] = entry;
            EXPECT_EQ(n.analyse(w.Node(), true), 0);
            TRegisterItemValue stored{};
            ASSERT_TRUE(FindOwnTableEntry(w.Node(), stored));
            EXPECT_EQ(stored.MovesNoMate, 3);
            if (n.analyse == &ThreadLevelWhiteAnalysisLevel2) {
                EXPECT_EQ(RecordedCost(w.Problem(), w.Node()) != 0, entry == 0);
            }
        }
    }
}
