#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "heuristics/heuristic_flags.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/analysis_nodes.h"
#include "search/brute_force_mate.h"
#include "search/probes/mate_in_one.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/search_progress.h"

namespace {

// The longest task the register refuses, and one it takes.
constexpr uint16_t kShortTask = kRegisterTaskMinimum - 1;
constexpr uint16_t kLongTask = 11;

// A White-to-move node set up by the rules, `halfMoves` left in a task of `task` half-moves, under
// a problem with a small temporary register.
PositionOptions WhiteNode(uint16_t halfMoves, uint16_t task)
{
    return {.derive = Derive::SetUp, .halfMoves = halfMoves, .task = task, .problem = true};
}

struct MateCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    uint16_t halfMoves;
    int8_t answer;
};

// The back-rank mate, a luft that spoils it, and a king that can only stalemate.
const MateCase kCases[] = {
    {"BackRankInOne", {"Ka1", "Re1", "kh8", "pg7", "ph7"}, 1, 1},
    {"BackRankInTwo", {"Ka1", "Re1", "kh8", "pg7", "ph7"}, 3, 1},
    {"LuftInOne", {"Ka1", "Re1", "kh8", "pg6", "ph7"}, 1, 0},
    {"OnlyStalemateInOne", {"Kc2", "ka1", "pa2"}, 1, 0},
    {"OnlyStalemateInTwo", {"Kc2", "ka1", "pa2"}, 3, 0},
};

TEST(AnalyzeWhiteToMove, AnswersTheTableOfPositions)
{
    for (const MateCase& c : kCases) {
        for (const uint16_t task : {kShortTask, kLongTask}) {
            SCOPED_TRACE(testing::Message() << c.name << " task " << task);
            TestPosition w(c.pieces, WhiteNode(c.halfMoves, task));
            EXPECT_EQ(AnalyzeWhiteToMove(w.Node(), true), c.answer);
            EXPECT_EQ(AnalyzeWhiteToMoveLogged(w.Node(), true), c.answer);
        }
    }
}

// One half-move left: the answer is the mate in one, and the position counter grows by one.
TEST(AnalyzeWhiteToMove, OneHalfMoveCountsOnceAndAnswersMateInOne)
{
    for (const MateCase& c : kCases) {
        if (c.halfMoves != 1)
            continue;
        SCOPED_TRACE(c.name);
        TestPosition w(c.pieces, WhiteNode(1, kLongTask));
        const uint64_t before = w.Problem().m_ullPositionCount.load();
        const int8_t answer = AnalyzeWhiteToMove(w.Node(), true);
        EXPECT_EQ(w.Problem().m_ullPositionCount.load(), before + 1);
        EXPECT_EQ(answer, IsMateInOne(w.Node()) ? 1 : 0);
    }
}

// Tasks shorter than kRegisterTaskMinimum half-moves neither read nor write the temporary
// register; from the shortest task it takes on they answer from it and store their verdicts.
TEST(AnalyzeWhiteToMove, ShortTasksNeverTouchTheRegister)
{
    const std::initializer_list<std::string_view> luft = {"Ka1", "Re1", "kh8", "pg6", "ph7"};
    {
        TestPosition w(luft, WhiteNode(3, kShortTask));
        // A planted mate entry would change the answer if it were read.
        w.Problem().m_regTemporary.Insert(3, w.Node().squares, true);
        const int64_t planted = w.Problem().m_regTemporary.GetElementsIn();
        EXPECT_EQ(AnalyzeWhiteToMove(w.Node(), true), BruteWhiteMates(w.Node(), 3) ? 1 : 0);
        EXPECT_EQ(w.Problem().m_regTemporary.GetElementsIn(), planted);
        EXPECT_EQ(w.Stored().MovesNoMate, 0);
        // Nor does the node store its own verdict.
        TestPosition fresh(luft, WhiteNode(3, kShortTask));
        AnalyzeWhiteToMove(fresh.Node(), false);
        EXPECT_EQ(fresh.Problem().m_regTemporary.GetElementsIn(), 0);
    }
    for (const uint16_t task : {kRegisterTaskMinimum, kLongTask}) {
        SCOPED_TRACE(task);
        TestPosition w(luft, WhiteNode(3, task));
        w.Problem().m_regTemporary.Insert(3, w.Node().squares, true);
        EXPECT_EQ(AnalyzeWhiteToMove(w.Node(), true), 1);
        // Without the look-up the node searches and stores its own verdict.
        TestPosition fresh(luft, WhiteNode(3, task));
        const int8_t answer = AnalyzeWhiteToMove(fresh.Node(), false);
        EXPECT_EQ(answer, BruteWhiteMates(fresh.Node(), 3) ? 1 : 0);
        TRegisterItemValue stored{};
        ASSERT_TRUE(FindOwnTableEntry(fresh.Node(), stored));
        EXPECT_EQ(answer == 1 ? stored.MovesMate : stored.MovesNoMate, 3);
    }
}

// Random small positions: with no heuristics the node agrees with the exact search, at one and at
// three half-moves. The make-move routines of the search cut no line here, since White always
// holds a queen or a rook.
TEST(AnalyzeWhiteToMove, AgreesWithBruteForceSearch)
{
    int mates = 0;
    ForRandomMatePositions(20261217, 60, [&](TChessboard& node, int tried) {
        for (const uint16_t task : {kShortTask, kLongTask}) {
            for (const uint16_t l : {uint16_t{1}, uint16_t{3}}) {
                SCOPED_TRACE(testing::Message() << "position " << tried << " task " << task << " half-moves " << l);
                TChessProblem problem;
                AttachProblem(node, problem, task, l);
                const bool brute = BruteWhiteMates(node, l);
                mates += brute;
                // Twice: the second answer may come from the register.
                EXPECT_EQ(AnalyzeWhiteToMove(node, true), brute ? 1 : 0);
                EXPECT_EQ(AnalyzeWhiteToMove(node, true), brute ? 1 : 0);
                node.problem = nullptr;
            }
        }
    });
    EXPECT_GT(mates, 3);
}

// Quick and exhaustive modes agree on positions without heuristics; the exact mode stores that
// there is no mate when nothing was in doubt.
TEST(AnalyzeWhiteToMove, ExhaustiveModeStoresAnExactNoMate)
{
    TestPosition w({"Kc2", "ka1", "pa2"}, WhiteNode(3, kLongTask));
    w.Problem().m_bQuickModeOff = 1;
    EXPECT_EQ(AnalyzeWhiteToMove(w.Node(), true), 0);
    TRegisterItemValue stored{};
    ASSERT_TRUE(FindOwnTableEntry(w.Node(), stored));
    EXPECT_EQ(stored.MovesNoMate, 3);
}

// Without doubts the exact mode answers 0 even under heuristics; a doubt (here the one-colour
// heuristic with a separated black bishop) makes it -1, stored in the sub-register of the set.
TEST(AnalyzeWhiteToMove, DoubtMakesNoMateDoubtful)
{
    for (const bool doubt : {false, true}) {
        SCOPED_TRACE(doubt);
        TestPosition w({"Kc2", "ka1", "pa2"}, WhiteNode(3, kLongTask));
        w.Problem().m_bQuickModeOff = 1;
        TChessboard& node = w.Node();
        node.heuristics = doubt ? SH_ONECOLORPLAYPOSSIBLE : SH_KEEPKINGNEARCORNER;
        node.colourMode = doubt ? CM_SEPARATEDBLACKBISHOP : 0;
        EXPECT_EQ(AnalyzeWhiteToMove(node, true), doubt ? -1 : 0);
        EXPECT_EQ(w.Problem().m_regTemporary.Lookup(3, node.squares, node.heuristics, node.heuristicsKey),
            doubt ? TAggregatedTemporaryChessboardRegister::kDoubtful
                  : TAggregatedTemporaryChessboardRegister::kNoMate);
    }
}

// A stale horizon entry left in the child's place by an earlier sibling line is cleared by every
// White move, so it cannot turn an exact no-mate into a repetition verdict.
TEST(AnalyzeWhiteToMove, StaleChildHorizonEntryIsCleared)
{
    TestPosition w({"Kc2", "ka1", "pa2"}, WhiteNode(3, kLongTask));
    w.Problem().m_bQuickModeOff = 1;
    uint16_t* h = w.Node().analysisData->m_ausPlyValue;
    h[3] = 99;
    h[4] = 0;
    EXPECT_EQ(AnalyzeWhiteToMove(w.Node(), true), 0);
    EXPECT_EQ(h[3], 0);
    EXPECT_EQ(h[4], 0);
}

TEST(AnalyzeWhiteToMove, StopAnswersZero)
{
    TestPosition w({"Ka1", "Re1", "kh8", "pg7", "ph7"}, WhiteNode(3, kLongTask));
    w.Problem().m_ctl.StopAll();
    EXPECT_EQ(AnalyzeWhiteToMove(w.Node(), false), 0);
}

// A steering request for the node's level, sent while its first move is analysed, reorders the
// list: the order in which its moves reach their grandchildren is recorded by the progress
// callback, which also skips each move as soon as it is seen (the last one too).
struct SteeringRecorder {
    static inline std::vector<TMove> seen;
    static inline uint8_t firstMode = RQ_SKIP;
    static inline TChessProblem* problem = nullptr;
    static void OnProgress(TChessboard* node, uint64_t)
    {
        const TMove root = node->parent->lastMove;
        if (!seen.empty() && seen.back().Equals(root))
            return;
        seen.push_back(root);
        problem->m_ctl.SendRequest(kLongTask, kAllThreads, seen.size() == 1 ? firstMode : RQ_SKIP);
    }
};

TEST(AnalyzeWhiteToMove, SteeringReordersTheInterruptedMove)
{
    const TMove a = MakeMove(Sq("a1"), Sq("a2")), b = MakeMove(Sq("a1"), Sq("b1")), c = MakeMove(Sq("d4"), Sq("d5"));
    struct ModeCase {
        uint8_t mode;
        std::vector<TMove> order;
    };
    const ModeCase cases[] = {
        {RQ_SKIP, {a, b, c}},
        {RQ_SWAP_WITH_NEXT, {a, b, a, c}},
        {RQ_SHIFT_TO_END, {a, b, c, a}},
    };
    for (const ModeCase& m : cases) {
        SCOPED_TRACE(static_cast<int>(m.mode));
        TestPosition w({"Ka1", "Rd4", "kh8", "ph7", "pg7", "ph6"}, WhiteNode(kLongTask, kLongTask));
        TMove handed[3] = {a, b, c};
        TThreadAnalysisData& data = *w.Node().analysisData;
        data.m_ucHandOverMode = 2;
        data.m_ucHandedMoveCount = 3;
        data.m_pHandedMoves = handed;
        SteeringRecorder::seen.clear();
        SteeringRecorder::firstMode = m.mode;
        SteeringRecorder::problem = &w.Problem();
        g_pfnSearchProgress.store(&SteeringRecorder::OnProgress);
        AnalyzeWhiteToMove(w.Node(), true);
        g_pfnSearchProgress.store(nullptr);
        // The request sent during the last move is carried out after it, not left to a node above.
        EXPECT_EQ(w.Problem().m_ctl.State(), CS_RUN);
        ASSERT_EQ(SteeringRecorder::seen.size(), m.order.size());
        for (size_t i = 0; i < m.order.size(); ++i)
            EXPECT_TRUE(SteeringRecorder::seen[i].Equals(m.order[i])) << i;
    }
}

// A node deep enough for a scheduler level (17 half-moves left, one White move below the single
// multithreading level) hands its moves to slot threads unless the problem's no-scheduler flag or
// the thread's own mark is set. The first White node at 9 half-moves left tells which thread data
// searches below it, and stops the search.
struct SlotRecorder {
    static inline std::atomic<int> reports{0};
    static inline std::atomic<bool> ownThread{false};
    static inline TThreadAnalysisData* owner = nullptr;
    static inline TChessProblem* problem = nullptr;
    static void OnProgress(TChessboard* node, uint64_t)
    {
        if (reports.fetch_add(1) == 0)
            ownThread = node->analysisData == owner;
        problem->m_ctl.StopAll();
    }
};

TEST(AnalyzeWhiteToMove, NoSchedulerFlagOrThreadMarkKeepsTheMovesInTheThread)
{
    struct Case {
        const char* name;
        uint8_t problemFlag;
        uint8_t threadMark;
        bool ownThread;
    };
    const Case cases[] = {
        {"SlotThreads", 0, 0, false},
        {"ProblemFlag", 1, 0, true},
        {"ThreadMark", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition w({"Kc1", "Rh2", "ke5", "pe6"}, WhiteNode(17, 19));
        w.Problem().m_bySchedulerLevels = 6;
        w.Problem().m_bNoSchedulerLevels = c.problemFlag;
        w.Data().m_bNoSchedulerMark = c.threadMark;
        SlotRecorder::reports = 0;
        SlotRecorder::owner = &w.Data();
        SlotRecorder::problem = &w.Problem();
        g_pfnSearchProgress.store(&SlotRecorder::OnProgress);
        EXPECT_EQ(AnalyzeWhiteToMove(w.Node(), true), 0);
        g_pfnSearchProgress.store(nullptr);
        ASSERT_GT(SlotRecorder::reports.load(), 0);
        EXPECT_EQ(SlotRecorder::ownThread.load(), c.ownThread);
    }
}

// The root-move stop list: a node whose thread analyses a listed root move raises a stop for its
// own thread and answers 0; while another thread's own stop stands it waits (yielding) and
// leaves when its stop byte is raised.
TEST(AnalyzeWhiteToMove, RootMoveStopListStopsOwnThread)
{
    TSolveSlot slot;
    const TMove listed = MakeMove(Sq("e2"), Sq("e4"));
    ASSERT_TRUE(slot.Publish(listed));
    {
        TestPosition w({"Ka1", "Re1", "kh8", "pg7", "ph7"}, WhiteNode(9, kLongTask));
        w.Problem().m_pRunningSlot = &slot;
        w.Node().analysisData->m_RootMove = listed;
        w.Node().analysisData->m_shThreadNumber = 3;
        EXPECT_EQ(AnalyzeWhiteToMove(w.Node(), true), 0);
        EXPECT_TRUE(w.Problem().m_ctl.IsStopFor(3));
        EXPECT_EQ(w.Node().analysisData->m_bOwnStopRaised, 1);
    }
    {
        TestPosition w({"Ka1", "Re1", "kh8", "pg7", "ph7"}, WhiteNode(9, kLongTask));
        w.Problem().m_pRunningSlot = &slot;
        TThreadAnalysisData& data = *w.Node().analysisData;
        data.m_RootMove = listed;
        data.m_shThreadNumber = 3;
        // Thread 5 holds its own stop; thread 3 must wait and then leave by its stop byte.
        ASSERT_TRUE(w.Problem().RaiseControlState(CS_STOP, 5));
        std::atomic<int> answer{99};
        auto worker = platform::StartOwnThread([&] { answer.store(AnalyzeWhiteToMove(w.Node(), true)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(answer.load(), 99);
        data.m_ucStopState.store(kCancelMark);
        worker->Join();
        EXPECT_EQ(answer.load(), 0);
        EXPECT_EQ(data.m_bOwnStopRaised, 0);
    }
}

// A move that recreates the position four half-moves earlier is not analysed in quick mode: the
// node answers -3 and raises its horizon entry to the earlier position's half-moves.
TEST(AnalyzeWhiteToMove, RepetitionIsSkippedInQuickMode)
{
    TestPosition w({"Kc2", "Rd4", "kh8", "ph7", "pg7", "ph6"}, WhiteNode(kLongTask, kLongTask));
    TChessboard* node = PlayLine(w.Node(), {"d4d5", "h8g8", "d5d4", "g8h8"}, MoveMakers::Replay);
    ASSERT_NE(node, nullptr);
    // After Rd5 the position two White moves before (after Rd5, with Black to move) repeats.
    TMove handed[1] = {MakeMove(Sq("d4"), Sq("d5"))};
    node->analysisData->m_ucHandOverMode = 2;
    node->analysisData->m_ucHandedMoveCount = 1;
    node->analysisData->m_pHandedMoves = handed;
    EXPECT_EQ(AnalyzeWhiteToMove(*node, true), -3);
    EXPECT_EQ(node->analysisData->m_ausPlyValue[node->halfMovesLeft + 1], kLongTask - 1);
}

}  // namespace
