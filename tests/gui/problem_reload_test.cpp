#include "gui/problem_reload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "gui/commands.h"
#include "gui/problem_search_dialog.h"
#include "gui/solving.h"
#include "gui/window_state.h"
#include "platform/thread.h"
#include "program_fixture.h"
#include "tablebase/tablebase_queries.h"

namespace {

constexpr const char* kChangedWithEditsText =
    "The opened file has been changed by an external application.\n\nIt is strongly recommended to reopen it (close "
    "and open it again)\n\nAny unsaved changes will be lost.\nIf you want to save them, it is recommended to save to "
    "another file (File... Save As).";
constexpr const char* kReloadQuestionText =
    "The opened file has been changed by an external application.\n\nIt is strongly recommended to reopen it (close "
    "and open it again)\n\nDo you want to reload the file?";

// The program runs on a file of three problems, the second one shown.
class ReloadTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        file = scratch->Write("three.cp", Collection(3));
        Start(file);
        SetCurrentProblem(OpenCollection().m_mapProblems.find(2));
        ShowBoardNode(CurrentProblemPtr()->m_pStartBoard, false);
        ResetProblemView(false);
        shownBoard = DisplayedBoard;
        oldSecond = CurrentProblemPtr();
    }

    // Another program writes the file.
    void Rewrite(const std::string& text) const { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
    // Waits until `count` boxes were shown, then a little longer for any that should not come.
    bool WaitForBoxes(size_t count, int settleMs = 600)
    {
        const bool reached = WaitFor([this, count] { return prompt->Boxes().size() >= count; }, 5000);
        RunEvents(settleMs);
        return reached && prompt->Boxes().size() == count;
    }

    std::string file;
    TChessboard* shownBoard = nullptr;
    const TChessProblem* oldSecond = nullptr;
};

using ReloadPollTest = ReloadTest;

}  // namespace

TEST_F(ReloadPollTest, EmptiedFileKeepsTheOldProblems)
{
    Rewrite("");
    ASSERT_TRUE(WaitForBoxes(2));
    const auto boxes = prompt->Boxes();
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_EQ(boxes[0].text, kReloadQuestionText);
    EXPECT_EQ(boxes[0].icon, platform::PromptIcon::Question);
    EXPECT_EQ(boxes[1].caption, "An error occurred");
    EXPECT_EQ(boxes[1].text, "File cannot be empty.");
    EXPECT_EQ(boxes[1].icon, platform::PromptIcon::Warning);

    // The old collection is back as it was, watched again; the shown problem counts as modified.
    const ProblemCollection& open = OpenCollection();
    EXPECT_EQ(open.m_mapProblems.size(), 3u);
    EXPECT_EQ(open.m_wsPath, file);
    EXPECT_NE(open.m_hChange, nullptr);
    EXPECT_EQ(CurrentProblemPtr(), oldSecond);
    EXPECT_EQ(DisplayedBoard, shownBoard);
    EXPECT_TRUE(IsProblemModified());
    EXPECT_EQ(StatusText(), "");
}

TEST_F(ReloadPollTest, BrokenFileKeepsTheOldProblems)
{
    Rewrite(Collection(1) + "2 #2\n{\n\tWhite: Kz9\n\tBlack: Ke8\n}\n");
    ASSERT_TRUE(WaitForBoxes(2));
    EXPECT_EQ(prompt->Boxes()[1].text.rfind("Error parsing problem 2: ", 0), 0u) << prompt->Boxes()[1].text;
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
    EXPECT_EQ(CurrentProblemPtr(), oldSecond);
    EXPECT_EQ(OpenCollection().m_mapProblems.at(1)->m_wsDescription, "problem 1");
}

TEST_F(ReloadPollTest, YesReadsTheChangedFile)
{
    Rewrite(Collection(5));
    ASSERT_TRUE(WaitForBoxes(1));
    const ProblemCollection& open = OpenCollection();
    ASSERT_EQ(open.m_mapProblems.size(), 5u);
    EXPECT_EQ(CurrentProblemPtr(), open.m_mapProblems.at(1).get());
    EXPECT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    EXPECT_EQ(ViewState().history, std::vector<uint32_t>{1});
    EXPECT_FALSE(IsProblemModified());
    EXPECT_EQ(StatusText(), "The opened file contains 5 chess problem(s)");
    // The new file is watched: another change asks again.
    Rewrite(Collection(4));
    ASSERT_TRUE(WaitForBoxes(2));
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 4u);
}

TEST_F(ReloadPollTest, NoKeepsTheOldProblems)
{
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque{platform::PromptAnswer::No});
    Rewrite(Collection(5));
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
    EXPECT_EQ(CurrentProblemPtr(), oldSecond);
}

TEST_F(ReloadPollTest, UnsavedChangesOnlyWarn)
{
    CurrentProblemPtr()->m_wsDescription = "edited";
    Rewrite(Collection(5));
    ASSERT_TRUE(WaitForBoxes(1));
    const auto boxes = prompt->Boxes();
    EXPECT_EQ(boxes[0].caption, "Information");
    EXPECT_EQ(boxes[0].text, kChangedWithEditsText);
    EXPECT_EQ(boxes[0].icon, platform::PromptIcon::Warning);
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
    EXPECT_EQ(CurrentProblemPtr(), oldSecond);
}

TEST_F(ReloadPollTest, TouchingAnotherFileShowsNothing)
{
    scratch->Write("other.txt", "a new file");
    std::ofstream(scratch->File("zeduzEDI.log"), std::ios::app) << "written in place\n";
    RunEvents(800);
    EXPECT_TRUE(prompt->Boxes().empty());
    // The notifications were taken: the poll re-armed the watch.
    EXPECT_FALSE(OpenCollection().m_hChange->HasChanged());
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
}

// While any of these runs, a change waits; it is taken up once all have ended.
struct BusyCase {
    const char* name;
    void (*raise)(bool on);
};

class ReloadWhileBusyTest : public ReloadTest, public testing::WithParamInterface<BusyCase> {};

TEST_P(ReloadWhileBusyTest, ChangeWaitsUntilTheWorkEnds)
{
    GetParam().raise(true);
    Rewrite(Collection(5));
    RunEvents(800);
    EXPECT_TRUE(prompt->Boxes().empty());
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
    GetParam().raise(false);
    ASSERT_TRUE(WaitForBoxes(1, 0));
    EXPECT_EQ(prompt->Boxes()[0].caption, "Question");
}

const BusyCase kBusyCases[] = {
    {"MainSolve", [](bool on) { MainSolveRunning = on; }},
    {"WhiteAnalysis", [](bool on) { WhiteAnalysisThreadCount = on ? 1 : 0; }},
    {"BlackDefence", [](bool on) { BlackDefenceThreadCount = on ? 2 : 0; }},
    {"Animation", [](bool on) { AnimationCount = on ? 1 : 0; }},
    {"RegressionTest", [](bool on) { RegressionTestRunning = on; }},
    {"RegressionThread", [](bool on) { RegressionThreadAlive = on; }},
    {"ProblemSearch", [](bool on) { ProblemSearchState().running = on; }},
};

INSTANTIATE_TEST_SUITE_P(ReloadPoll, ReloadWhileBusyTest, testing::ValuesIn(kBusyCases),
    [](const auto& param) { return std::string(param.param.name); });

// A window's thread reads its problem until the window has handled its end: here an engine move
// kept from its search (it waits for the display lock to say that it searches).
TEST_F(ReloadTest, ChangeWaitsForTheWindowsThreadsToEnd)
{
    CurrentProblemPtr()->m_byType = PT_NOSTIPULATION;
    // As read from the file: no unsaved change.
    ResetProblemView(false);
    {
        std::lock_guard held(DisplayLock);
        ExecuteCommand(140);
        ASSERT_NE(SolvingThreadCount(), 0u);
        Rewrite(Collection(5));
        RunEvents(800);
        EXPECT_TRUE(prompt->Boxes().empty());
        EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
    }
    ASSERT_TRUE(WaitFor([] { return SolvingThreadCount() == 0; }));
    // The move the engine played is an edit of the game: the change is told, the problems stay.
    ASSERT_TRUE(WaitForBoxes(1, 0));
    EXPECT_EQ(prompt->Boxes()[0].text, kChangedWithEditsText);
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
}

TEST_F(ReloadTest, OldProblemsOutliveTheTablebaseQueries)
{
    Rewrite(Collection(4));
    // A query still names the old second problem; it reads it as it ends. The window's own
    // queries of the shown board end first, so that only this one is counted.
    WaitForTablebaseQueriesToEnd();
    TablebaseQueriesInFlight.fetch_add(1);
    std::atomic<bool> ended{false};
    std::atomic<uint32_t> seen{0};
    auto query = platform::StartOwnThread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        seen = oldSecond->m_nNumber;
        ended = true;
        TablebaseQueriesInFlight.fetch_sub(1);
    });
    EXPECT_TRUE(ReloadProblemFile());
    EXPECT_TRUE(ended.load());
    query->Join();
    EXPECT_EQ(seen.load(), 2u);
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 4u);
}
