// The user's path through the window, driven with the keys on the real program: open a
// collection, solve with F5 and Shift+F5, go on to the next problem, save with Ctrl+S, open the
// file again with Ctrl+O and find every problem and its answers; close with the save prompt.

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/collection_files.h"
#include "gui/main_window.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/problem_file.h"
#include "program_fixture.h"
#include "scripted_chooser.h"
#include "shell/running_problems.h"

namespace {

// Two direct mates with their answers and a tag, a selfmate and a game.
constexpr const char* kCollection =
    "UTF-8\n"
    "1 #2\n"
    "//#TAGS\n"
    "//#classic\n"
    "{\n\tDescription: Boden's mate\n\tFEN: 2kr4/pp1n4/2n5/8/5B2/5Q2/5PPP/5BK1\n\tAnswer: Qf3:c6\n}\n"
    "2 #2\n"
    "{\n\tDescription: one key\n\tFEN: 1K2k2r/8/8/8/N1Q5/8/8/3Q4\n\tAnswer: Qd1-d6\n}\n"
    "3 s#2\n"
    "{\n\tDescription: a selfmate\n\tFEN: 8/8/8/8/8/8/5Q2/1k2K2R\n}\n"
    "4\n"
    "{\n\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR Moves: e2-e4 e7-e5\n}\n";

size_t GameMoveCount(const TChessProblem& p)
{
    size_t count = 0;
    for (const TChessboard* n = p.m_pCurrentBoard; n && n != p.m_pStartBoard; n = n->parent)
        ++count;
    return count;
}

// The problems hold the same entries: numbers, stipulations, texts, positions, answers and games.
void ExpectSameCollection(const TProblemMap& expected, const TProblemMap& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [number, want] : expected) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(actual.contains(number));
        const TChessProblem& got = *actual.at(number);
        EXPECT_EQ(got.m_byType, want->m_byType);
        EXPECT_EQ(got.m_shPlies, want->m_shPlies);
        EXPECT_EQ(got.m_wFlags, want->m_wFlags);
        EXPECT_EQ(got.m_wsDescription, want->m_wsDescription);
        EXPECT_EQ(got.m_setTags, want->m_setTags);
        EXPECT_EQ(0, std::memcmp(got.m_pStartBoard->squares, want->m_pStartBoard->squares, 64));
        ASSERT_EQ(got.m_vecAnswer.moves.size(), want->m_vecAnswer.moves.size());
        for (size_t i = 0; i < want->m_vecAnswer.moves.size(); ++i)
            EXPECT_TRUE(got.m_vecAnswer.moves[i].Equals(want->m_vecAnswer.moves[i]));
        EXPECT_EQ(GameMoveCount(got), GameMoveCount(*want));
    }
}

class UserPathTest : public ProgramFixture {
protected:
    MainWindow* StartOnCopy()
    {
        file = scratch->Write("mine.cp", kCollection);
        ReadProblemFile(file, expected, false);
        MainWindow* window = Start(file);
        RunEvents(50);
        return window;
    }
    static bool NoSolveRuns() { return !IsAnyProblemRunning() && SolvingThreadCount() == 0; }
    // The boxes that told of an error.
    std::vector<std::string> ErrorBoxes() const
    {
        std::vector<std::string> errors;
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            if (box.caption == "Error" || box.caption == "An error occurred")
                errors.push_back(box.text);
        return errors;
    }
    void SolveAndWait(MainWindow* window, Qt::KeyboardModifiers modifiers, const char* key)
    {
        QTest::keyClick(window, Qt::Key_F5, modifiers);
        ASSERT_TRUE(WaitFor(NoSolveRuns));
        EXPECT_EQ(StatusText().rfind(std::string(key) + " (", 0), 0u) << StatusText();
        // The key is shown on the board.
        EXPECT_NE(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    }

    std::string file;
    TProblemMap expected;
};

}  // namespace

TEST_F(UserPathTest, SolveSaveAndOpenAgainKeepsEveryProblemAndAnswer)
{
    MainWindow* window = StartOnCopy();
    ASSERT_EQ(CurrentProblemPtr()->m_nNumber, 1u);
    SolveAndWait(window, Qt::NoModifier, "Qf3:c6");

    // On to the next problem: the save prompt, answered Yes, saves with the key on the board.
    QTest::keyClick(window, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(CurrentProblemPtr()->m_nNumber, 2u);
    SolveAndWait(window, Qt::ShiftModifier, "Qd1-d6");

    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{});
    TProblemMap saved;
    ReadProblemFile(file, saved, false);
    ExpectSameCollection(expected, saved);

    ScriptedChooser chooser({file});
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{});
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 1u);
    ExpectSameCollection(expected, OpenCollection().m_mapProblems);
}

TEST_F(UserPathTest, YesToTheCloseQuestionSavesAndCloses)
{
    MainWindow* window = StartOnCopy();
    QSignalSpy closed(window, &MainWindow::Closed);
    SolveAndWait(window, Qt::NoModifier, "Qf3:c6");
    CurrentProblemPtr()->m_wsDescription = "edited";
    ASSERT_TRUE(IsProblemModified());

    EXPECT_TRUE(window->close());
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{});
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window->isVisible());
    TProblemMap saved;
    ReadProblemFile(file, saved, false);
    expected.at(1)->m_wsDescription = "edited";
    ExpectSameCollection(expected, saved);
}

TEST_F(UserPathTest, ASaveThatFailsOnCloseKeepsTheWindowAndTheEdits)
{
    MainWindow* window = StartOnCopy();
    QSignalSpy closed(window, &MainWindow::Closed);
    const std::string before = ScratchDir::Read(file);
    CurrentProblemPtr()->m_wsDescription = "edited";
    // A problem the file cannot carry makes the save fail.
    OpenCollection().m_mapProblems.at(3)->m_wsDescription = "two\nlines";

    EXPECT_FALSE(window->close());
    ASSERT_EQ(ErrorBoxes().size(), 2u);
    EXPECT_EQ(ErrorBoxes()[0],
        "Error writing to file\n\nProblem 3 cannot be written: the description holds a line break");
    EXPECT_EQ(ErrorBoxes()[1], "Error saving to file");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(CurrentProblemPtr()->m_wsDescription, "edited");
    EXPECT_TRUE(IsProblemModified());
    EXPECT_EQ(ScratchDir::Read(file), before);
}
