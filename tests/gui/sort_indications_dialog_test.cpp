/*
 * Drives the sort indications dialog through its own field and buttons and checks what it leaves
 * in a problem's m_sortIndications. A test types text, presses OK, and reads the outcome either
 * from a second dialog opened on the same problem or from the stored map, while a ScriptedPrompt
 * collects the error boxes. The last two tests run the dialog modally, once from a command and
 * once from another thread, so there the dialog is filled in by a callback while the opening call
 * is still waiting.
 */
#include "gui/sort_indications_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "gui/commands.h"
#include "gui/dialog_fields.h"
#include "modal_dialog.h"
#include "platform/thread.h"
#include "problems/program_options.h"
#include "problems/sort_indications.h"
#include "scripted_prompt.h"
#include "view_fixture.h"

namespace {

// Fixes the program's language for each test, because the expected messages depend on it, and puts
// the earlier value back afterwards.
class SortIndicationsDialogTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        LanguageId = 1;
    }
    void TearDown() override
    {
        LanguageId = m_language;
        ViewFixture::TearDown();
    }

    // Finds the edit field by its object name. The result is null if the dialog has no such child,
    // and most callers use it unchecked.
    static QLineEdit* Field(QWidget* dialog) { return dialog->findChild<QLineEdit*>(ControlName(1007)); }
    // click() runs directly connected handlers before it returns, so a test can read the dialog's
    // result on the next line.
    static void Click(QWidget* dialog, int id) { dialog->findChild<QAbstractButton*>(ControlName(id))->click(); }
    // Opens a dialog on `problem`, types `text` and presses OK; answers the dialog's result.
    static int Enter(TChessProblem& problem, const std::string& text)
    {
        // The dialog is never shown or executed; pressing OK on it is enough to set result().
        SortIndicationsDialog dialog(&problem);
        Field(&dialog)->setText(QString::fromStdString(text));
        Click(&dialog, 1);
        return dialog.result();
    }
    static std::string Shown(TChessProblem& problem)
    {
        // A new dialog fills its field from the problem, so this gives the stored indications
        // written back as text, not what an earlier dialog was typed.
        SortIndicationsDialog dialog(&problem);
        return Field(&dialog)->text().toStdString();
    }

    // Read while the fixture is constructed, before SetUp changes LanguageId, so it holds the
    // value to restore.
    const int32_t m_language = LanguageId;
    ScriptedPrompt m_prompt;
};

TEST_F(SortIndicationsDialogTest, ComesBackInTheFormOfTheReader)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The piece letter of a pawn comes back in lower case: "2.Pe2-e4" is shown as "2.pe2-e4".
    // Blank and empty text are accepted and leave no indications.
    const Case cases[] = {
        {"1.Kd4-e5; 2.Nf6-g8", "1.Kd4-e5; 2.Nf6-g8"},
        {"2.Pe2-e4", "2.pe2-e4"},
        {"   ", ""},
        {"", ""},
    };
    TChessProblem& problem = AddProblem(1, {"Kg1", "Ra1", "kg8"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Enter(problem, c.typed), QDialog::Accepted);
        EXPECT_EQ(Shown(problem), c.shown);
    }
    // The blank case follows two that stored indications, so an empty map means that blank text
    // erases them.
    EXPECT_TRUE(problem.m_sortIndications.empty());
    EXPECT_TRUE(m_prompt.Boxes().empty());
}

TEST_F(SortIndicationsDialogTest, AnErrorKeepsTheEarlierIndications)
{
    struct Case {
        int32_t language;
        const char* typed;
        const char* message;
    };
    // A move missing after the semicolon gives the bare message, while an unreadable square such
    // as x9 also gets the typed text appended. Language 2 expects the English wording here.
    const Case cases[] = {
        {1, "1.Kd4-e5;", "Invalid description of SortIndication"},
        {1, "1.Kd4-e5; 2.Nf6-g8, 3.Ng8-h6", "Unknown figure letter: ;"},
        {1, "1.Kd4-x9", "Invalid description of SortIndication: 1.Kd4-x9"},
        {0, "1.Kd4-e5;", "Niepoprawny opis SortIndication"},
        {0, "1.Kd4-x9", "Niepoprawny opis SortIndication: 1.Kd4-x9"},
        {2, "1.Kd4-e5;", "Invalid description of SortIndication"},
    };
    TChessProblem& problem = AddProblem(1, {"Kg1", "Ra1", "kg8"});
    ASSERT_EQ(Enter(problem, "3.Ra1-a8"), QDialog::Accepted);
    // A copy of the map, so later comparisons would notice a change made through the problem
    // itself.
    const TSortIndicationMap before = problem.m_sortIndications;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LanguageId = c.language;
        // A new prompt for each case keeps the box count at one per failed OK. It is declared
        // before the dialog and so outlives it.
        ScriptedPrompt prompt;
        SortIndicationsDialog dialog(&problem);
        Field(&dialog)->setText(c.typed);
        Click(&dialog, 1);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(prompt.Boxes().size(), 1u);
        EXPECT_EQ(prompt.Boxes()[0].text, c.message);
        EXPECT_EQ(prompt.Boxes()[0].icon, platform::PromptIcon::Information);
        EXPECT_EQ(problem.m_sortIndications, before);
        // The field stays as typed; Cancel then changes nothing.
        EXPECT_EQ(Field(&dialog)->text(), c.typed);
        Click(&dialog, 2);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(problem.m_sortIndications, before);
    }
    // In language 2 the box's caption is translated, although its message stays in English.
    LanguageId = 2;
    ScriptedPrompt prompt;
    Enter(problem, ";");
    EXPECT_EQ(prompt.Boxes().at(0).caption, "Інформація");
}

TEST_F(SortIndicationsDialogTest, TakesOnlyTheFirst1022Characters)
{
    TChessProblem& problem = AddProblem(1, {"Kg1", "Ra1", "kg8"});
    // Blanks up to the cap, then text that would not read.
    std::string text = "1.Kd4-e5";
    // The valid move is padded with blanks to exactly the cap, so "; junk" lies wholly beyond it.
    // Had that tail been read, OK would have failed.
    text.resize(kSortIndicationsFieldCap, ' ');
    EXPECT_EQ(Enter(problem, text + "; junk"), QDialog::Accepted);
    EXPECT_EQ(Shown(problem), "1.Kd4-e5");
    // The semicolon now takes the last place within the cap, so it must still be read and refused.
    // This catches a cut made one character too early.
    text.back() = ';';
    EXPECT_NE(Enter(problem, text), QDialog::Accepted);
}

TEST_F(SortIndicationsDialogTest, OverlappingDialogsEditTheirOwnProblems)
{
    TChessProblem& first = AddProblem(1, {"Kg1", "Ra1", "kg8"});
    TChessProblem& second = AddProblem(2, {"Kg1", "Ra1", "kg8"});
    // Both dialogs are open at once and are confirmed in reverse order, so text or a target
    // problem shared between them would show up in the wrong problem.
    SortIndicationsDialog outer(&first);
    SortIndicationsDialog inner(&second);
    Field(&outer)->setText("1.Ra1-a8");
    Field(&inner)->setText("2.Kg1-h2");
    Click(&inner, 1);
    Click(&outer, 1);
    EXPECT_EQ(Shown(first), "1.Ra1-a8");
    EXPECT_EQ(Shown(second), "2.Kg1-h2");
}

TEST_F(SortIndicationsDialogTest, AProblemThatLeftTheCollectionIsNotWritten)
{
    AddProblem(1, {"Kg1", "Ra1", "kg8"});
    SortIndicationsDialog dialog(OpenCollection().m_mapProblems.at(1).get());
    Field(&dialog)->setText("1.Ra1-a8");
    {
        // Clearing the map invalidates its iterators, so CurrentProblem is moved to end() under
        // the same lock. The dialog still holds its pointer to the removed problem when OK is
        // pressed.
        std::lock_guard guard(DisplayLock);
        OpenCollection().m_mapProblems.clear();
        CurrentProblem = OpenCollection().m_mapProblems.end();
    }
    Click(&dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(m_prompt.Boxes().empty());
}

TEST_F(SortIndicationsDialogTest, CommandEditsTheShownProblem)
{
    AddProblem(1, {"Kg1", "Ra1", "kg8"});
    TChessProblem& shown = Show(1);
    bool english = false;
    // The first callable opens the dialog and waits inside the command; the second receives the
    // open dialog and must close it for the command to return.
    const bool driven = DriveModal([] { ExecuteCommand(171); },
        [&english](QWidget* dialog) {
            // Only noted here and checked once the dialog has closed.
            english = dialog->windowTitle() == "Sort indications" &&
                dialog->findChild<QWidget*>(ControlName(1800)) != nullptr;
            if (auto* field = Field(dialog))
                field->setText("1.Ra1-a8+");
            if (auto* ok = dialog->findChild<QAbstractButton*>(ControlName(1)))
                ok->click();
        });
    EXPECT_TRUE(driven);
    EXPECT_TRUE(english);
    EXPECT_EQ(SortIndicationsMapToText(shown.m_sortIndications), "1.Ra1-a8+");
}

TEST_F(SortIndicationsDialogTest, AnotherThreadWaitsForTheDialogOnTheGuiThread)
{
    TChessProblem& problem = AddProblem(1, {"Kg1", "Ra1", "kg8"});
    std::atomic<bool> returned = false;
    bool onGuiThread = false;
    bool callerWaited = false;
    std::unique_ptr<platform::Thread> caller;
    const bool driven = DriveModal(
        [&] {
            caller = platform::StartOwnThread([&] {
                ShowSortIndicationsDialog(*problem.m_pStartBoard);
                returned = true;
            });
            // The window's thread has to keep handling events here: the dialog wanted by the other
            // thread is shown on this one, and joining at once would leave each waiting for the
            // other.
            for (int i = 0; i < 5000 && !returned; ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QThread::msleep(1);
            }
            caller->Join();
        },
        [&](QWidget* dialog) {
            onGuiThread =
                dialog->thread() == QApplication::instance()->thread() && QThread::currentThread() == dialog->thread();
            // With the dialog still open, the flag must be unset: the call on the other thread has
            // not come back yet.
            callerWaited = !returned;
            Field(dialog)->setText("1.Ra1-a8");
            Click(dialog, 1);
        });
    EXPECT_TRUE(driven);
    EXPECT_TRUE(onGuiThread);
    EXPECT_TRUE(callerWaited);
    EXPECT_TRUE(returned);
    EXPECT_EQ(SortIndicationsMapToText(problem.m_sortIndications), "1.Ra1-a8");
}

}  // namespace
