/*
 * Drives the main window's commands by number, as the menu would, and checks the shown board, the
 * redo list, the message boxes and the problem's data afterwards. Moves are first played into
 * child nodes of the shown board; taking back and redoing then walk between those nodes while the
 * redo list grows and shrinks. The state is shared by the whole process, so the fixture resets the
 * view flag on both sides of a test, and a test that marks a problem as running clears the mark
 * itself.
 */
#include "gui/window_board_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "gui/board_view.h"
#include "gui/busy_indicator.h"
#include "gui/commands.h"
#include "gui/view_state.h"
#include "menu_fixture.h"
#include "shell/running_problems.h"
#include "support/notation.h"
#include "support/recording_prompt.h"

namespace {

// The program on two direct mates in two (Ra1, Kg1 against Kg8 and three pawns), problem 1 shown.
class BoardCommandsTest : public MenuFixture {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the bodies may use the current
    // problem and the shown board without checking them again.
    void SetUp() override
    {
        MenuFixture::SetUp();
        ViewState().startBoardShownInLine = false;
        m_window = StartWith(2);
        ASSERT_NE(CurrentProblemPtr(), nullptr);
        ASSERT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    }
    void TearDown() override
    {
        ViewState().startBoardShownInLine = false;
        MenuFixture::TearDown();
    }

    // Plays the moves from the shown board, as a dragged move would, and shows the last node.
    static void Play(std::initializer_list<const char*> moves)
    {
        for (const char* text : moves) {
            // The move is made inside the child node, and the side to move is asked of the child
            // before that, so the slot already has to hold the position the move starts from.
            TChessboard& child = NextNodeSlot(*DisplayedBoard);
            TMove move = MoveFromText(text);
            const uint8_t made = child.IsWhiteToMove() ? MakeWhiteMoveNoKnightsCut(child, move)
                                                       : MakeBlackMoveNoMinorPieceCuts(child, move);
            // A fatal failure leaves only Play, not the test that called it: the test goes on with
            // the board reached so far.
            ASSERT_EQ(made, kMoveMade) << text;
            ShowBoardNode(&child, false);
        }
    }
    // Turns the wheel over the board's square e4.
    void TurnWheel(int delta)
    {
        const QPointF at(225, 225);
        // The turn travels as the angle delta, where Qt counts 120 for one notch of a usual wheel;
        // the pixel delta stays null.
        QWheelEvent wheel(at, m_window->View()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window->View(), &wheel);
    }
    static size_t RedoCount()
    {
        // Redo lists are kept by problem number, here 1. Using find instead of the index operator
        // keeps the question from creating an empty list.
        const auto found = ViewState().redoList.find(1);
        return found == ViewState().redoList.end() ? 0 : found->second.size();
    }

    MainWindow* m_window = nullptr;
};

TEST_F(BoardCommandsTest, MoveBackAndRedoWalkTheShownLine)
{
    TChessboard* start = CurrentProblemPtr()->m_pStartBoard;
    Play({"a1a7"});
    ExecuteCommand(150);
    EXPECT_EQ(DisplayedBoard, start);
    EXPECT_TRUE(ViewState().startBoardShownInLine);
    EXPECT_EQ(RedoCount(), 1u);

    ExecuteCommand(151);
    ASSERT_NE(DisplayedBoard, start);
    EXPECT_EQ(DisplayedBoard->parent, start);
    EXPECT_EQ(DisplayedBoard->squares[Sq("a7")], WHITE_ROOK);
    EXPECT_EQ(RedoCount(), 0u);
}

TEST_F(BoardCommandsTest, TheWheelTakesBackAwayFromTheUserAndRedoesTowardIt)
{
    TChessboard* start = CurrentProblemPtr()->m_pStartBoard;
    Play({"a1a7", "g8h8"});
    // One whole notch takes back both half-moves, White's and Black's, hence two entries in the
    // redo list.
    TurnWheel(120);
    EXPECT_EQ(DisplayedBoard, start);
    EXPECT_EQ(RedoCount(), 2u);
    // Half a notch does nothing yet; the other half redoes.
    TurnWheel(-60);
    EXPECT_EQ(DisplayedBoard, start);
    // The two halves add up, -60 and -60 to -120, so a handler that drops the remainder of an
    // incomplete notch would fail here.
    TurnWheel(-60);
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, start->halfMovesLeft - 2);
    EXPECT_EQ(DisplayedBoard->squares[Sq("h8")], BLACK_KING);
    EXPECT_EQ(RedoCount(), 0u);
}

TEST_F(BoardCommandsTest, NewGameFromTheInitialPositionFollowsTheLastProblem)
{
    // The collection starts with two problems, so the new one gets number 3 and the collection
    // grows to three.
    ExecuteCommand(166);
    TChessProblem* problem = CurrentProblemPtr();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->m_nNumber, 3u);
    EXPECT_EQ(problem->m_byType, PT_NOSTIPULATION);
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
    EXPECT_EQ(DisplayedBoard, problem->m_pStartBoard);
    EXPECT_EQ(DisplayedBoard->squares[Sq("e1")], WHITE_KING);
}

TEST_F(BoardCommandsTest, DataCommandsAnswerInBoxes)
{
    ExecuteCommand(180);
    // A number in exponent form is no integer for the command, so the paste has to end in the
    // second box.
    QGuiApplication::clipboard()->setText("1e3");
    ExecuteCommand(205);
    const auto boxes = prompt->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the size that follows is left open.
    EXPECT_EQ(boxes[0].text.rfind("Bieżący rozmiar globalnego rejestru w pamięci: ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[1].text, "Oczekiwana liczba całkowita");
    EXPECT_EQ(boxes[1].caption, "Informacja");
}

TEST_F(BoardCommandsTest, VerificationIsRefusedWhileTheShownProblemIsSolved)
{
    const RecordingPrompt engineBoxes;
    // The entry alone makes problem 1 count as being solved; no solving thread is started, so the
    // test also has to remove the entry itself.
    RunningProblems.numbers.insert(1);
    const int32_t busy = BusyCount.load();
    ExecuteCommand(188);
    ExecuteCommand(206);
    EXPECT_EQ(engineBoxes.shown,
        std::vector<std::string>(2, "Informacja|Weryfikacja niemożliwa w trakcie rozwiązywania."));
    // A refused verification never entered the problem, so it must not remove the number on its
    // way out, nor leave the busy count changed.
    EXPECT_EQ(RunningProblems.numbers.count(1), 1u) << "the solve's own entry stays";
    EXPECT_EQ(BusyCount.load(), busy);
    RunningProblems.numbers.clear();
}

TEST_F(BoardCommandsTest, VerifyingEveryTypeAsksWhetherToVerify)
{
    // The old prompt goes first: it puts back the prompt it replaced.
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::No});
    ExecuteCommand(189);
    const auto boxes = prompt->Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].caption, "Pytanie");
    EXPECT_EQ(boxes[0].text.rfind("Sprawdzić poprawność danych?", 0), 0u) << boxes[0].text;
}

// While a run of the shown problem goes on, which reads its task and its boards, no command
// changes its position: each changes nothing (the type's commands: ProblemTypeCommandTest).
struct RunningEditCase {
    // Also becomes the end of the test's name, so it has to be unique in the table and made of
    // letters and digits, as GoogleTest demands.
    const char* name;
    uint16_t command;
    const char* clipboard;  // pasted by the command, when it pastes
};
const RunningEditCase kRunningEditCases[] = {
    {"ColoursSwapped", 138, nullptr},
    {"Rotated", 139, nullptr},
    {"Shifted", 296, nullptr},
    {"PastedFen", 620, "k7/8/8/8/8/8/8/K7"},
};
// GoogleTest finds this function by argument lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const RunningEditCase& row, std::ostream* out) { *out << row.name; }
class RunningEditTest : public BoardCommandsTest, public testing::WithParamInterface<RunningEditCase> {};

TEST_P(RunningEditTest, ChangesNothing)
{
    const RunningEditCase& c = GetParam();
    TChessProblem& problem = *CurrentProblemPtr();
    const uint8_t type = problem.m_byType;
    const uint16_t plies = problem.m_shPlies;
    // A copy and not a pointer: a command that edits the node in place would otherwise change both
    // sides of the comparisons.
    const TChessboard shown = *DisplayedBoard;
    const bool modified = IsProblemModified();
    if (c.clipboard)
        QGuiApplication::clipboard()->setText(c.clipboard);
    RunningProblems.numbers.insert(1);
    ExecuteCommand(c.command);
    // Cleared before the checks, so the mark stands only while the command runs.
    RunningProblems.numbers.clear();
    EXPECT_EQ(problem.m_byType, type);
    EXPECT_EQ(problem.m_shPlies, plies);
    EXPECT_EQ(DisplayedBoard->taskHalfMoves, shown.taskHalfMoves);
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, shown.halfMovesLeft);
    EXPECT_EQ(std::memcmp(DisplayedBoard->squares, shown.squares, sizeof shown.squares), 0);
    EXPECT_EQ(IsProblemModified(), modified);
}

INSTANTIATE_TEST_SUITE_P(Commands, RunningEditTest, testing::ValuesIn(kRunningEditCases),
    [](const testing::TestParamInfo<RunningEditCase>& row) { return std::string(row.param.name); });

}  // namespace
