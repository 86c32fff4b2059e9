// The window's first solve after the start uses the precalculated data: reading the options
// sets the register manager's memory quota before the board is painted.

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "globreg/global_register.h"
#include "globreg/precalc_file_name.h"
#include "gui/main_window.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/window_state.h"
#include "program_fixture.h"
#include "shell/running_problems.h"
#include "solve/precalc_generator.h"

namespace {

// King and rook against king: a mate in 15, five keys (Ka1-a2, Rb1-b4, Rb1-f1, Rb1-g1, Rb1-h1).
constexpr const char* kRookMateInFifteen = "8/8/8/8/8/8/2k5/KR6";

class PrecalcFirstSolveTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        m_previousStartup = PrecalcStartupDirectory();
        SetPrecalcStartupDirectory(scratch->Path());
        const TPrecalcGenerateResult generated = GeneratePrecalculatedData("R");
        ASSERT_TRUE(generated.ok) << generated.error;
        // As at start-up: nothing loaded, no quota yet.
        GlobalRegisterManager().UnloadAll(false);
        GlobalRegisterManager().SetMemoryQuota(0);
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        GlobalRegisterManager().UnloadAll(false);
        SetPrecalcStartupDirectory(m_previousStartup);
    }
    static bool NoSolveRuns() { return !IsAnyProblemRunning() && SolvingThreadCount() == 0; }

    std::filesystem::path m_previousStartup;
};

TEST_F(PrecalcFirstSolveTest, FirstSolveIsAnsweredByTheData)
{
    const std::string entry = std::string("1 #15\n{\n\tDescription: rook\n\tFEN: ") + kRookMateInFifteen + "\n}\n";
    MainWindow* window = Start(scratch->Write("problems.cp", "UTF-8\n" + entry));
    EXPECT_GT(GlobalRegisterManager().GetMemoryQuota(), 0u);
    // The board is painted, and its type looked up, before anything is solved.
    window->show();
    RunEvents(50);
    TChessProblem& problem = *CurrentProblemPtr();

    QTest::keyClick(window, Qt::Key_F5);
    ASSERT_TRUE(WaitFor(NoSolveRuns));
    // The data answer at the root: no position is searched.
    EXPECT_EQ(problem.m_ullPositionCount.load(), 0u);
    // The first key found, whichever of the five it is.
    const std::string status = StatusText();
    const std::string key = status.substr(0, status.find(" ("));
    EXPECT_THAT(key, testing::AnyOf("Ka1-a2", "Rb1-b4", "Rb1-f1", "Rb1-g1", "Rb1-h1")) << status;
}

}  // namespace
