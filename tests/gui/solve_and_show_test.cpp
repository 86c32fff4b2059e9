// The solve-and-show mode: the key, Black's defence and the mate are played in turn, each
// analysis thread handing over to the next through the window's queued StartSolving.

#include <gtest/gtest.h>

#include <string>

#include "gui/commands.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/chess_problem.h"
#include "program_fixture.h"
#include "shell/running_problems.h"

namespace {

class SolveAndShowTest : public ProgramFixture {};

bool NothingRuns()
{
    return !IsAnyProblemRunning() && SolvingThreadCount() == 0 && AnimationCount.load() == 0 &&
        MainVariantShowState.load() == 0;
}

}  // namespace

TEST_F(SolveAndShowTest, MateInTwoIsPlayedToTheMate)
{
    Start(scratch->Write("problems.cp",
        "UTF-8\n1 #2\n{\n\tDescription: problem 1\n\tFEN: 1K2k2r/8/8/8/N1Q5/8/8/3Q4\n}\n"));
    RunEvents(50);
    RegressionTestRunning = true;
    TChessProblem& problem = *CurrentProblemPtr();
    ExecuteCommand(164);
    ASSERT_TRUE(WaitFor(NothingRuns, 60000));
    RegressionTestRunning = false;
    EXPECT_EQ(MainVariantShowState.load(), 0);
    ASSERT_NE(DisplayedBoard, nullptr);
    // Three half-moves were played: the key, Black's defence and the mate.
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, 0);
    EXPECT_EQ(problem.m_pStartBoard->halfMovesLeft, 3);
    EXPECT_EQ(WhiteAnalysisThreadCount.load(), 0);
    EXPECT_EQ(BlackDefenceThreadCount.load(), 0);
}
