/*
 * Runs the worker procedure and the launcher of a search level with a scripted node search in
 * place of the real one. A slot carries the node, a share of the moves and a parameter tuple; the
 * procedure hands the share to the node's analysis data, picks the search for the tuple, and
 * writes result and state back into the slot. The script records tuple and budget of each search
 * and a sink collects the debug lines, both under locks because workers run in parallel. The
 * fixture calls the procedure on the test's own thread where one slot is enough and starts real
 * workers through the launcher elsewhere.
 */
#include "ffm/ffm_level_launcher.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ffm/ffm_search.h"
#include "level_support.h"
#include "platform/debug_out.h"

namespace {

// The node searches the workers ran, with their parameters and budgets.
std::mutex g_lockRuns;
std::vector<TFfmSearchTuple> g_vTuples;
std::vector<uint16_t> g_vBudgets;
std::vector<int> g_vMateAt;  // first moves of the shares that hold a mate

// Reports a mate when a move of the handed share starts on a square listed in g_vMateAt, so a test
// decides by square which worker succeeds.
int8_t ScriptedFfm(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t budget)
{
    std::lock_guard<std::mutex> lock(g_lockRuns);
    g_vTuples.push_back(tuple);
    g_vBudgets.push_back(budget);
    // The share is read from the analysis data and not from the slot, so a mate is found only if
    // the procedure handed the moves over before it called the search.
    const TThreadAnalysisData& data = *node.analysisData;
    for (int i = 0; i < data.m_ucHandedMoveCount; ++i)
        for (int mate : g_vMateAt)
            if (data.m_pHandedMoves[i].from == mate)
                return 1;
    return 0;
}

std::mutex g_lockLines;
std::vector<std::string> g_vLines;
void CaptureLine(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_lockLines);
    g_vLines.push_back(line);
}

class FfmLevelTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_vTuples.clear();
        g_vBudgets.clear();
        g_vMateAt.clear();
        g_vLines.clear();
        // Script and sink are process-wide; the previous ones are kept so that TearDown can put
        // them back.
        m_pfnPreviousScript = SetFfmSearchScript(&ScriptedFfm);
        m_pfnPreviousSink = platform::InstallDebugSink(&CaptureLine);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnPreviousScript);
        platform::InstallDebugSink(m_pfnPreviousSink);
    }

    // Runs the thread procedure on this thread for a released slot on the caller's node.
    int8_t RunSlot(const TFfmSearchTuple& tuple)
    {
        m_slots.Resize(1);
        ThreadSlot& slot = m_slots[0];
        slot.SetParameters(tuple);
        slot.m_pNode = m_caller.node;
        slot.m_pMoves = m_aShare;
        slot.m_ucMoveCount = 2;
        slot.m_shThreadNumber = 6;
        // Stands in for the launcher's release of the slot. The fields above have to be filled in
        // first, because the procedure reads them once the slot is running.
        slot.m_cState.exchange(kSlotRunning);
        EXPECT_EQ(FindMateMultithreadingLevelThreadProcFFM(&slot), 1u);
        EXPECT_EQ(slot.m_cState.load(), kSlotDone);
        return slot.m_cResult;
    }

    LevelCaller m_caller{1};
    ThreadSlotDeque m_slots;
    // The second move starts on square 6, which the selection test names as the mating square.
    TMove m_aShare[2] = {MakeMove(12, 28), MakeMove(6, 21)};
    TFfmSearchScript m_pfnPreviousScript = nullptr;
    platform::DebugSink m_pfnPreviousSink = nullptr;
};

// A tuple as the slot holds it, and either the tuple the search must receive or the parameter that
// the error message must end with.
struct SelectionCase {
    const char* name;
    TFfmSearchTuple slot;  // log, depth, register, type, verify, cap as the slot holds them
    bool searched;
    TFfmSearchTuple searchedTuple;  // the node search that ran
    const char* error;              // the end of the error message when none ran
};

// The depth of -11 is accepted with log 0, register 1 and type 2; the three rows after it change
// one of these each and are refused by depth. A flag stored as 7 reaches the search as 1. In
// TypeTenIsTestedFirst both type 12 and verify 5 are out of range, and the message names the
// type's parameter, which fixes the order of the tests.
const SelectionCase kSelectionCases[] = {
    {"EntryLevel", {0, 9, 1, 3, -1, 0}, true, {0, 9, 1, 3, -1, 0}, nullptr},
    {"FlagsStoredAsSevenCountAsOne", {7, 11, 7, 9, 1, 7}, true, {1, 11, 1, 9, 1, 1}, nullptr},
    {"PreCheckNodeWithoutProbe", {0, -11, 1, 2, 0, 0}, true, {0, -11, 1, 2, 0, 0}, nullptr},
    {"PreCheckDepthWithTheLog", {1, -11, 1, 2, 0, 0}, false, {}, "for m_shLookForQuickerMateDepth"},
    {"PreCheckDepthOfTypeThree", {0, -11, 1, 3, 0, 0}, false, {}, "for m_shLookForQuickerMateDepth"},
    {"PreCheckDepthWithoutRegister", {0, -11, 0, 2, 0, 0}, false, {}, "for m_shLookForQuickerMateDepth"},
    {"DepthFive", {0, 5, 1, 0, 0, 0}, false, {}, "for m_shLookForQuickerMateDepth"},
    {"TypeTenIsTestedFirst", {0, 9, 1, 12, 5, 0}, false, {}, "for bAllowExceptions"},
    {"VerifyTwo", {0, 9, 1, 4, 2, 0}, false, {}, "for VerifyHeuristics"},
};

TEST_F(FfmLevelTest, SelectsTheNodeSearchOfTheSlotsParameters)
{
    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(c.name);
        g_vTuples.clear();
        // The error flag and text belong to the problem, which all rows share, so a refused row
        // would otherwise leave its error to the next one.
        m_caller.problem.m_bWorkerError.store(0);
        m_caller.problem.m_wsWorkerError.clear();
        // With a mate in the share a search that ran returns 1, which sets it apart from the 0 of
        // a refused slot.
        g_vMateAt = {6};
        const int8_t result = RunSlot(c.slot);
        if (c.searched) {
            EXPECT_EQ(result, 1);
            ASSERT_EQ(g_vTuples.size(), 1u);
            const TFfmSearchTuple& t = g_vTuples[0];
            const TFfmSearchTuple& e = c.searchedTuple;
            EXPECT_EQ(t.bLogMoves, e.bLogMoves);
            EXPECT_EQ(t.m_shLookForQuickerMateDepth, e.m_shLookForQuickerMateDepth);
            EXPECT_EQ(t.bUseTemporaryRegister, e.bUseTemporaryRegister);
            EXPECT_EQ(t.FfmType, e.FfmType);
            EXPECT_EQ(t.VerifyHeuristics, e.VerifyHeuristics);
            EXPECT_EQ(t.bQueenMoveDepthCap, e.bQueenMoveDepthCap);
            EXPECT_EQ(g_vBudgets[0], kFfmWorkerBudget);
            EXPECT_EQ(m_caller.problem.m_bWorkerError.load(), 0);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(g_vTuples.empty());
            EXPECT_EQ(m_caller.problem.m_bWorkerError.load(), 1);
            const std::string& message = m_caller.problem.m_wsWorkerError;
            // A reverse search that starts at position 0 can match only there, so this tests the
            // beginning of the message.
            EXPECT_EQ(message.rfind("Error: no implementation in FindMateMultithreadingLevelThreadProcFFM ", 0), 0u)
                << message;
            EXPECT_TRUE(message.ends_with(c.error)) << message;
        }
    }
}

TEST_F(FfmLevelTest, HandsTheShareOverAndWritesTheCompletionLine)
{
    m_caller.Data().m_ausPlyValue[20] = 321;
    RunSlot({0, 9, 1, 0, 1, 0});
    const TThreadAnalysisData& data = m_caller.Data();
    // The addresses are compared: the worker gets the caller's own array, not a copy, so the array
    // has to outlive the search.
    EXPECT_EQ(data.m_pHandedMoves, m_aShare);
    EXPECT_EQ(data.m_ucHandedMoveCount, 2);
    EXPECT_EQ(data.m_pRootNode, m_caller.owner.get());
    // The value set in the analysis data before the run must arrive in the slot, where it can be
    // read after the worker has ended.
    EXPECT_EQ(m_slots[0].m_usPlyValue, 321);
    ASSERT_EQ(g_vLines.size(), 1u);
    // The 6 is the thread number RunSlot puts in the slot. The procedure runs on the test's own
    // thread, so that thread's id is the one expected.
    const std::string expected = "Thread num.6 has completed (status=0, pending=0, handle=0, threadId=" +
        std::to_string(platform::CurrentThreadId()) + ")";
    EXPECT_EQ(g_vLines[0], expected);
}

TEST_F(FfmLevelTest, ACancelledSlotReturnsWithoutWriting)
{
    m_slots.Resize(1);
    ThreadSlot& slot = m_slots[0];
    slot.m_pNode = m_caller.node;
    // Cancelled before the procedure starts. It must leave without touching the slot or the node's
    // data, so the result keeps its initial -2 and no thread id or completion line appears.
    slot.m_cState.exchange(kSlotCancelled);
    EXPECT_EQ(FindMateMultithreadingLevelThreadProcFFM(&slot), 1u);
    EXPECT_EQ(slot.m_cState.load(), kSlotCancelled);
    EXPECT_EQ(slot.m_cResult, -2);
    EXPECT_EQ(slot.m_dwThreadId, 0u);
    EXPECT_EQ(m_caller.Data().m_ucHandOverMode, 0);
    EXPECT_TRUE(g_vLines.empty());
}

TEST_F(FfmLevelTest, APreCheckLevelFindsTheMateInTheLastShare)
{
    // Three workers; only the last share holds the mate.
    LevelCaller caller(3);
    TMove moves[6];
    // The moves start on squares 0 to 5, two for each of the three workers, so a mate on square 5
    // lies in the last share.
    for (int i = 0; i < 6; ++i)
        moves[i] = MakeMove(static_cast<Square>(i), static_cast<Square>(40 + i));
    g_vMateAt = {5};
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // argument. The arguments run type, verify, log, register, cap, depth, which is not the order
    // of the tuple's fields.
    EXPECT_EQ((LaunchMultithreadingLevel<2, 0, 0, 1, 0, -11>(*caller.node, 6, moves, kFfmWorkerBudget)), 1);
    g_vMateAt.clear();
    g_vTuples.clear();
    EXPECT_EQ((LaunchMultithreadingLevel<2, 0, 0, 1, 0, -11>(*caller.node, 6, moves, kFfmWorkerBudget)), 0);
    // No mate: every worker searched its whole share with the pre-check node itself.
    ASSERT_EQ(g_vTuples.size(), 3u);
    for (const TFfmSearchTuple& t : g_vTuples) {
        EXPECT_EQ(t.m_shLookForQuickerMateDepth, -11);
        EXPECT_EQ(t.FfmType, 2);
    }
    // Two launches with three workers each: a worker writes its completion line in the launch that
    // finds the mate as well.
    EXPECT_EQ(g_vLines.size(), 6u);
}

TEST_F(FfmLevelTest, EveryLauncherSlotHoldsItsInstancesTuple)
{
    LevelCaller caller(2);
    TMove moves[2] = {MakeMove(1, 2), MakeMove(3, 4)};
    EXPECT_EQ((LaunchMultithreadingLevel<3, -1, 0, 1, 0, 9>(*caller.node, 2, moves, 0x7FFE)), 0);
    ASSERT_EQ(g_vTuples.size(), 2u);
    for (const TFfmSearchTuple& t : g_vTuples) {
        EXPECT_EQ(t.FfmType, 3);
        // The -1 given to the launcher is compared as a byte, where it is 255, so the check does
        // not depend on whether the field is signed.
        EXPECT_EQ(static_cast<uint8_t>(t.VerifyHeuristics), 255);
        EXPECT_EQ(t.bLogMoves, 0);
        EXPECT_EQ(t.bUseTemporaryRegister, 1);
        EXPECT_EQ(t.bQueenMoveDepthCap, 0);
        EXPECT_EQ(t.m_shLookForQuickerMateDepth, 9);
    }
}

TEST_F(FfmLevelTest, ANodeWithoutParentIsItsOwnRoot)
{
    // With the link cut there is no node above to serve as root, so the node itself must be
    // entered instead of a null pointer.
    m_caller.node->parent = nullptr;
    RunSlot({0, 9, 1, 0, 1, 0});
    EXPECT_EQ(m_caller.Data().m_pRootNode, m_caller.node);
}

// The worker withdraws only the stop its own thread raised for itself; whatever else stands in
// the control block stays.
TEST_F(FfmLevelTest, TheWorkerWithdrawsOnlyItsOwnStop)
{
    // A stop is withdrawn only when both state and thread match. Thread 0 counts as the worker's
    // own here although the slot carries number 6, so the slot's number is not what is compared.
    const struct {
        const char* name;
        uint8_t state;
        int16_t thread;
        uint8_t stateAfter;
    } cases[] = {
        {"OwnStop", CS_STOP, 0, CS_RUN},
        {"StopOfEveryThread", CS_STOP, kAllThreads, CS_STOP},
        {"StopOfAnotherThread", CS_STOP, 5, CS_STOP},
        {"Pause", CS_PAUSE, kAllThreads, CS_PAUSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchControl& ctl = m_caller.Control();
        // Clears what the row before left standing, since three of the four rows end with a stop
        // or pause still raised.
        ctl.ResetForRun();
        ASSERT_TRUE(ctl.RaiseState(c.state, c.thread));
        // Set in each row, so the flag alone must not be enough to withdraw a stop that another
        // thread raised. The worker clears the flag whether or not it withdrew anything.
        m_caller.Data().m_bOwnStopRaised = 1;
        RunSlot({0, 9, 1, 0, 1, 0});
        EXPECT_EQ(ctl.State(), c.stateAfter);
        EXPECT_EQ(ctl.Thread(), c.thread);
        EXPECT_EQ(m_caller.Data().m_bOwnStopRaised, 0);
    }
}

TEST(FfmLevelAnswer, KeepsTheLauncherAnswersAndTakesOthersAsNoMate)
{
    // The launcher's code for no started worker passes through, so the caller can still tell it
    // from a search without a mate. Other negative answers become 0.
    const struct {
        int8_t answer, taken;
    } cases[] = {{1, 1}, {0, 0}, {kNoWorkerStarted, kNoWorkerStarted}, {-1, 0}, {-3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FfmLevelAnswer(c.answer), c.taken) << static_cast<int>(c.answer);
}

}  // namespace
