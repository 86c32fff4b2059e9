// The FfmType-2 nodes: the 51 instances, the worker slots that select them, the instances a solve
// reaches, and the node's steps run on type-2 tuples.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/epd_tasks.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "ffm/ffm_candidates.h"
#include "ffm/ffm_level_launcher.h"
#include "ffm/ffm_root_analysis.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "solve/solve_driver.h"
#include "support/ffm_search_harness.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/scratch_dir.h"
#include "support/start_less_pawn_line.h"
#include "support/test_position.h"
#include "threads/console_output.h"

namespace {

// The instance table: 48 type-2 tuples with depth 9 or 11, and the three nodes without a probe.
constexpr int CountTypeTwo(int16_t depth, bool anyDepth)
{
    int n = 0;
    for (const TFfmSearchInstance& row : kFfmSearchInstances)
        if (row.tuple.FfmType == 2 && (anyDepth || row.tuple.m_shLookForQuickerMateDepth == depth))
            ++n;
    return n;
}
static_assert(CountTypeTwo(0, true) == 51);
static_assert(CountTypeTwo(-11, false) == 3);
static_assert(CountTypeTwo(9, false) == 24 && CountTypeTwo(11, false) == 24);

constexpr bool HasRow(const TFfmSearchTuple& t)
{
    for (const TFfmSearchInstance& row : kFfmSearchInstances) {
        const TFfmSearchTuple& r = row.tuple;
        if (r.FfmType == t.FfmType && r.VerifyHeuristics == t.VerifyHeuristics && r.bLogMoves == t.bLogMoves &&
            r.bUseTemporaryRegister == t.bUseTemporaryRegister && r.bQueenMoveDepthCap == t.bQueenMoveDepthCap &&
            r.m_shLookForQuickerMateDepth == t.m_shLookForQuickerMateDepth)
            return true;
    }
    return false;
}

// Every combination of the five values with depth 9 or 11, and <2, v, 0, 1, 0, -11>.
constexpr bool HoldsEveryTypeTwoTuple()
{
    for (const int8_t v : {1, 0, -1}) {
        if (!HasRow({0, -11, 1, 2, v, 0}))
            return false;
        for (const uint8_t l : {0, 1})
            for (const uint8_t r : {0, 1})
                for (const uint8_t q : {0, 1})
                    for (const int16_t d : {9, 11})
                        if (!HasRow({l, d, r, 2, v, q}))
                            return false;
    }
    return true;
}
static_assert(HoldsEveryTypeTwoTuple());

std::string TupleText(const TFfmSearchTuple& t)
{
    return "<" + std::to_string(t.FfmType) + ", " + std::to_string(t.VerifyHeuristics) + ", " +
        std::to_string(t.bLogMoves) + ", " + std::to_string(t.bUseTemporaryRegister) + ", " +
        std::to_string(t.bQueenMoveDepthCap) + ", " + std::to_string(t.m_shLookForQuickerMateDepth) + ">";
}

// The twelve type-2 instances the program's own entry points reach.
bool IsReachedTypeTwo(const TFfmSearchTuple& t)
{
    if (t.bUseTemporaryRegister != 1 || t.bQueenMoveDepthCap != 0)
        return false;
    const int16_t d = t.m_shLookForQuickerMateDepth;
    return t.bLogMoves == 0 ? (d == 9 || d == 11 || d == -11) : d == 9;
}

// ---------------------------------------------------------------------------------------------
// Routing: the thread procedure of a type-2 slot.

int8_t g_cScriptAnswer = -1;  // the answer of every node search; -1 lets the node run
int8_t AnswerEveryNode(const TFfmSearchTuple&, TChessboard&, uint16_t) { return g_cScriptAnswer; }

class FfmTypeTwoRoutingTest : public FfmSearchRoutingTest {
protected:
    void SetUp() override
    {
        FfmSearchRoutingTest::SetUp();
        m_pfnScript = SetFfmSearchScript(&AnswerEveryNode);
        g_cScriptAnswer = -1;
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        g_cScriptAnswer = -1;
        FfmSearchRoutingTest::TearDown();
    }
    void ExpectNoNode(const TFfmSearchTuple& slot)
    {
        EXPECT_EQ(RunSlot(slot), 0);
        EXPECT_TRUE(Events(FfmSearchEvent::Entry).empty());
        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 1);
        EXPECT_EQ(m_position.Problem().m_wsWorkerError,
            "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for m_shLookForQuickerMateDepth");
    }
    TFfmSearchScript m_pfnScript = nullptr;
};

// Six thread procedures (VerifyHeuristics, moves log) times eight (register, cap, depth): the slot
// runs its own instance with the workers' budget, and the slot's result is the instance's.
TEST_F(FfmTypeTwoRoutingTest, EachSlotRunsItsOwnInstance)
{
    for (const int8_t v : {1, 0, -1})
        for (const uint8_t l : {0, 1})
            for (const uint8_t r : {0, 1})
                for (const uint8_t q : {0, 1})
                    for (const int16_t d : {9, 11}) {
                        const TFfmSearchTuple t{l, d, r, 2, v, q};
                        SCOPED_TRACE(TupleText(t));
                        for (const int8_t answer : {0, 1}) {
                            g_cScriptAnswer = answer;
                            EXPECT_EQ(RunSlot(t), answer);
                            ExpectEntered(t);
                        }
                        g_cScriptAnswer = -1;  // the instance's own body: the position's mate in one
                        EXPECT_EQ(RunSlot(t), 1);
                        ExpectEntered(t);
                        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
                    }
}

TEST_F(FfmTypeTwoRoutingTest, FlagBytesAboveOneCountAsOne)
{
    struct Case {
        uint8_t registerByte, capByte, registerFlag, capFlag;
    };
    for (const Case& c : {Case{2, 0, 1, 0}, Case{0, 2, 0, 1}, Case{2, 2, 1, 1}, Case{2, 1, 1, 1}, Case{1, 2, 1, 1}})
        for (const int8_t v : {1, 0, -1})
            for (const uint8_t l : {0, 1})
                for (const int16_t d : {9, 11}) {
                    SCOPED_TRACE(TupleText({l, d, c.registerByte, 2, v, c.capByte}));
                    EXPECT_EQ(RunSlot({l, d, c.registerByte, 2, v, c.capByte}), 1);
                    ExpectEntered({l, d, c.registerFlag, 2, v, c.capFlag});
                }
}

// Depths 0, 3 and -9 (a fresh slot's) select nothing; -11 selects the node without a probe, and
// only with the register, without the log and without the cap.
TEST_F(FfmTypeTwoRoutingTest, OtherDepthsRunNoNode)
{
    for (const int8_t v : {1, 0, -1})
        for (const uint8_t l : {0, 1})
            for (const uint8_t r : {0, 1})
                for (const uint8_t q : {0, 1}) {
                    for (const int16_t d : {0, 3, -9}) {
                        SCOPED_TRACE(TupleText({l, d, r, 2, v, q}));
                        ExpectNoNode({l, d, r, 2, v, q});
                    }
                    SCOPED_TRACE(TupleText({l, -11, r, 2, v, q}));
                    if (l == 0 && r == 1 && q == 0) {
                        EXPECT_EQ(RunSlot({l, -11, r, 2, v, q}), 1);
                        ExpectEntered({0, -11, 1, 2, v, 0});
                        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 0);
                    } else {
                        ExpectNoNode({l, -11, r, 2, v, q});
                    }
                }
}

// ---------------------------------------------------------------------------------------------
// What a solve reaches.

std::mutex g_lockReached;
std::set<std::tuple<int, int, int, int, int, int>> g_setReached;

void RecordReached(const TFfmSearchRecord& r)
{
    if (r.event != FfmSearchEvent::Entry)
        return;
    const TFfmSearchTuple& t = r.tuple;
    const std::lock_guard<std::mutex> lock(g_lockReached);
    g_setReached.insert({t.FfmType, t.VerifyHeuristics, t.bLogMoves, t.bUseTemporaryRegister, t.bQueenMoveDepthCap,
        t.m_shLookForQuickerMateDepth});
}

// The sample direct mates of two to four moves without castling rights or an en-passant field,
// solved in two root threads with two multithreading levels under the FindForcedMate heuristic:
// the roots of the chosen FfmType and VerifyHeuristics run, and the type-2 nodes they reach are
// among the twelve.
TEST(FfmTypeTwoReach, ASolveEntersOnlyTheTwelveInstances)
{
    if (!kFfmSearchHooks)
        GTEST_SKIP() << "the node consults its test hooks only with assertions";
    std::vector<TKeySearchPosition> tasks;
    for (const TKeySearchPosition& t : ReadEpdKeyTasks("sample.epd")) {
        const bool castling = std::any_of(std::begin(t.castling), std::end(t.castling), [](bool b) { return b; });
        if (t.mateMoves >= 2 && t.mateMoves <= 3 && !castling && t.enPassant == kNoSquare)
            tasks.push_back(t);
    }
    ASSERT_GE(tasks.size(), 3u);
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    const TConsoleWriter console = SetConsoleWriter(&DiscardConsoleText);
    const TFfmSearchRecorder recorder = SetFfmSearchRecorder(&RecordReached);
    {
        const std::lock_guard<std::mutex> lock(g_lockReached);
        g_setReached.clear();
    }
    for (const uint8_t type : {2, 7})
        for (const int8_t mode : {1, 0, -1})
            for (const uint8_t log : {0, 1}) {
                LogMoves = log;
                for (const TKeySearchPosition& task : tasks) {
                    auto problem = std::make_unique<TChessProblem>();
                    problem->m_chThreadsOption = 2;
                    problem->m_byLevels = 2;
                    problem->RebuildStartBoard(2);
                    problem->SetMateMoves(task.mateMoves);
                    problem->m_regSolved.SetFileless(true);
                    problem->m_regTemporary.SetCapacity(1u << 20);
                    TChessboard& start = *problem->m_pStartBoard;
                    std::copy(std::begin(task.squares), std::end(task.squares), start.squares);
                    start.analysisData->FfmType = type;
                    start.analysisData->FfmWithOtherHeuristics = mode;
                    TSolveResult result;
                    SolveProblem(
                        *problem, result, nullptr, nullptr, false, nullptr, nullptr, 0, false, nullptr, SH_FINDFORCEDMATE);
                }
                LogMoves = 0;
                const std::lock_guard<std::mutex> lock(g_lockReached);
                // The roots of the settings ran.
                EXPECT_EQ(g_setReached.count({type, mode, log, 1, 0, kFfmRootRecordDepth}), 1u)
                    << "type " << int{type} << " mode " << int{mode} << " log " << int{log};
            }
    SetFfmSearchRecorder(recorder);
    SetConsoleWriter(console);
    int typeTwo = 0;
    for (const auto& [t, v, l, r, q, d] : g_setReached) {
        if (t != 2 || d == kFfmRootRecordDepth)
            continue;
        ++typeTwo;
        const TFfmSearchTuple tuple{static_cast<uint8_t>(l), static_cast<int16_t>(d), static_cast<uint8_t>(r), 2,
            static_cast<int8_t>(v), static_cast<uint8_t>(q)};
        EXPECT_TRUE(IsReachedTypeTwo(tuple)) << TupleText(tuple);
    }
    EXPECT_GT(typeTwo, 0) << "no type-2 node ran: the check proves nothing";
}

}  // namespace
