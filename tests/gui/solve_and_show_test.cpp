// The solve-and-show mode: the key, Black's defence and the mate are played in turn, each
// analysis thread handing over to the next through the window's queued StartSolving.

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "gui/commands.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "menu_fixture.h"
#include "problems/chess_problem.h"
#include "shell/engine_move_thread.h"
#include "shell/running_problems.h"
#include "solve/checkmate.h"

namespace {

class SolveAndShowTest : public MenuFixture {
protected:
    static bool NoSolveRuns() { return !IsAnyProblemRunning() && SolvingThreadCount() == 0; }
};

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

// Alt+F5 where the show has no next step: no mate in the stated moves at the start (the main
// solve) or after moves (White's analysis), and the one move of the engine for a problem without
// stipulation. A box says why where there is one, and after it the window is free again: no
// presentation, START shown, a paste taken.
TEST_F(SolveAndShowTest, ShowWithoutANextStepEnds)
{
    const struct {
        const char* name;
        const char* fen;    // pasted into a new problem; null: the first, problem 1 without stipulation
        const char* moves;  // pasted after the position; empty: none
        const char* box;    // null: no box
    } cases[] = {
        {"EngineMove", nullptr, "", nullptr},
        {"StartPosition", "7k/8/5K2/8/8/8/8/7N w - - 0 1", "", "Not found any solutions for #2"},
        {"AfterMoves", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "1. Kg1-f1 h7-h6", "No solution found"},
    };
    MainWindow* window = Start(scratch->Write("problems.cp", "1\n{\n\tFEN: 7k/8/5K2/8/8/8/8/7N\n}\n"));
    RunEvents(50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fen) {
            QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
            QGuiApplication::clipboard()->setText(c.fen);
            QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(ToFENString(*CurrentProblemPtr()->m_pStartBoard, false).substr(0, std::strlen(c.fen)), c.fen);
        }
        TChessProblem& problem = *CurrentProblemPtr();
        if (*c.moves != '\0') {
            QGuiApplication::clipboard()->setText(c.moves);
            QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
            ASSERT_NE(DisplayedBoard, problem.m_pStartBoard);
        }
        const size_t boxes = prompt->Boxes().size() + (c.box ? 1 : 0);

        QTest::keyClick(window, Qt::Key_F5, Qt::AltModifier);
        ASSERT_TRUE(WaitFor([&] {
            return prompt->Boxes().size() >= boxes && NoSolveRuns() && AnimationCount.load() == 0 &&
                EngineMoveRunning.load() == 0;
        }));
        RunEvents(200);
        ASSERT_EQ(prompt->Boxes().size(), boxes);
        if (c.box) {
            EXPECT_EQ(prompt->Boxes().back().text.rfind(c.box, 0), 0u) << prompt->Boxes().back().text;
        }
        EXPECT_EQ(MainVariantShowState.load(), 0);
        EXPECT_FALSE(Enabled(142));
        EXPECT_TRUE(Enabled(164));

        QGuiApplication::clipboard()->setText("7k/8/5K2/8/8/8/8/6QN w - - 0 1");
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(prompt->Boxes().size(), boxes);
        EXPECT_EQ(ToFENString(*problem.m_pStartBoard, true), "7k/8/5K2/8/8/8/8/6QN");
    }
}

// Stop during the show ends it, and leaves no presentation behind that would refuse edits.
TEST_F(SolveAndShowTest, StopEndsTheShowAndFreesTheWindow)
{
    MainWindow* window = Start(scratch->Write("problems.cp", Collection(1)));
    RunEvents(50);
    TChessProblem& problem = *CurrentProblemPtr();
    QTest::keyClick(window, Qt::Key_F5, Qt::AltModifier);
    ASSERT_EQ(MainVariantShowState.load(), 1);
    ExecuteCommand(142);
    ASSERT_TRUE(WaitFor([] { return NoSolveRuns() && AnimationCount.load() == 0; }));
    RunEvents(200);
    EXPECT_EQ(MainVariantShowState.load(), 0);
    EXPECT_EQ(VariantAnimationState.load(), 0);
    EXPECT_FALSE(Enabled(142));

    const size_t boxes = prompt->Boxes().size();
    QGuiApplication::clipboard()->setText("7k/8/5K2/8/8/8/8/6QN w - - 0 1");
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompt->Boxes().size(), boxes);
    EXPECT_EQ(ToFENString(*problem.m_pStartBoard, true), "7k/8/5K2/8/8/8/8/6QN");
}

// A problem that mates sooner than stated: the show plays the line to its mate and ends there,
// without a false "No valid move found". The mate comes with the key (the main solve) or with
// White's second move (White's analysis after Black's defence).
namespace {

struct EarlierMateCase {
    const char* name;
    const char* entry;
    uint16_t halfMovesLeft;  // on the mated board
};
void PrintTo(const EarlierMateCase& row, std::ostream* out) { *out << row.name; }
const EarlierMateCase kEarlierMateCases[] = {
    {"KeyMates", "1 #2\n{\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n", 2},
    // Qd1-d6 mates with the second move; the other key, Qc4-e6+, only with the third, and on
    // several threads either may be found first.
    {"SecondMoveMates", "1 #3 THREADS 1\n{\n\tFEN: 1K2k2r/8/8/8/N1Q5/8/8/3Q4\n}\n", 2},
};
class EarlierMateTest : public SolveAndShowTest, public testing::WithParamInterface<EarlierMateCase> {};

}  // namespace

TEST_P(EarlierMateTest, EndsTheShowAtTheMate)
{
    MainWindow* window = Start(scratch->Write("problems.cp", GetParam().entry));
    RunEvents(50);
    QTest::keyClick(window, Qt::Key_F5, Qt::AltModifier);
    ASSERT_TRUE(WaitFor(NothingRuns, 60000));
    RunEvents(200);
    EXPECT_EQ(MainVariantShowState.load(), 0);
    std::vector<std::string> texts;
    for (const ScriptedPrompt::Box& box : prompt->Boxes())
        texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{});
    ASSERT_NE(DisplayedBoard, nullptr);
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, GetParam().halfMovesLeft);
    EXPECT_EQ(IsCheckmate(*DisplayedBoard, false), kCheckmate);
    EXPECT_TRUE(Enabled(164));
}

INSTANTIATE_TEST_SUITE_P(Lines, EarlierMateTest, testing::ValuesIn(kEarlierMateCases),
    [](const testing::TestParamInfo<EarlierMateCase>& row) { return std::string(row.param.name); });
