// The problem search dialog: its texts and items, the checks of OK with their refusals and the
// kept entries, the heuristics question and refusal, Stop during a search by heuristics, and
// "Find problem..." showing the first match.

#include "gui/problem_search_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/commands.h"
#include "gui/dialog_fields.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "heuristics/heuristic_flags.h"
#include "modal_dialog.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "problems/program_options.h"
#include "program_fixture.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"

namespace {

// Each test gets the program running on 17 problems in English, with no criteria, matches or
// remarks left from an earlier search. Dialogs are built directly in most tests and driven through
// their control ids, while the last but two and last but one tests open them by a command.
class SearchDialogTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Problems 1 to 16 share one position with three black pawns and are described as "problem
        // N". Problem 17 has two bare kings and the description "kings", so a criterion on pawns
        // or on the description can tell it from the rest.
        std::string text = Collection(16);
        text += "17 #2\n{\n\tDescription: kings\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";
        Start(scratch->Write("problems.cp", text));
        RunEvents(50);
        // LanguageId and QuickMode are globals that outlive the test. They are noted once the
        // program has started and put back in TearDown, so a test may change them freely.
        m_nLanguage = LanguageId;
        LanguageId = 1;
        m_ucQuickMode = QuickMode;
        ProblemSearchState().criteria = {};
        ProblemSearchMatches.clear();
        ProblemSearchRemarks.clear();
    }
    // The search results and criteria are globals too. They are cleared before the base class
    // shuts the program down, otherwise the next dialog would open with this test's entries.
    void TearDown() override
    {
        ProblemSearchState().criteria = {};
        ProblemSearchMatches.clear();
        ProblemSearchRemarks.clear();
        FindNote.clear();
        LanguageId = m_nLanguage;
        QuickMode = m_ucQuickMode;
        ProgramFixture::TearDown();
    }

    // Finds the field by the object name made from its id. ASSERT_NE returns only from this
    // helper, so after a missing field the calling test records the failure and goes on.
    static void SetField(QWidget* dialog, int id, const char* text)
    {
        auto* field = dialog->findChild<QLineEdit*>(ControlName(id));
        ASSERT_NE(field, nullptr) << id;
        field->setText(QString::fromUtf8(text));
    }
    // Looks for QAbstractButton, which covers push buttons and check boxes. click() runs the
    // connected handlers before it returns, so a test can check the outcome on its next line; on a
    // disabled button it does nothing.
    static void Click(QWidget* dialog, int id)
    {
        auto* button = dialog->findChild<QAbstractButton*>(ControlName(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Gives the texts in the order of the prompt's list, so one comparison checks the number of
    // boxes, their order and their wording.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Box& box : prompt->Boxes())
            texts.push_back(box.text);
        return texts;
    }
    static std::vector<uint32_t> AllNumbers()
    {
        std::vector<uint32_t> numbers;
        for (uint32_t n = 1; n <= 17; ++n)
            numbers.push_back(n);
        return numbers;
    }

    int32_t m_nLanguage = 0;
    uint8_t m_ucQuickMode = 1;
};

// Languages 0, 1 and 2 are Polish, English and Ukrainian. The dialog is built anew in each round,
// after LanguageId is set, so the texts it gets while being built are the ones checked.
TEST_F(SearchDialogTest, TextsFollowTheLanguage)
{
    const struct {
        int32_t language;
        const char* caption;
        const char* stop;
        const char* caseBox;
    } cases[] = {
        {0, "Znajdź", "&Stop", "Uwzgl.wielkość znaków"},
        {1, "Find", "&Stop", "Case sensitive"},
        {2, "Знайти", "&Cтоп", "Чутливий до регістру"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        LanguageId = c.language;
        ProblemSearchDialog dialog;
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(dialog.findChild<QPushButton*>(ControlName(2))->text().toStdString(), c.stop);
        EXPECT_EQ(dialog.findChild<QPushButton*>(ControlName(1))->text().toStdString(), "&OK");
        EXPECT_EQ(dialog.findChild<QCheckBox*>(ControlName(730))->text().toStdString(), c.caseBox);
    }
}

// An item's value is a code for the list and not always a flag: two items can stand for the same
// flag with a different mode. The test checks the list, the way back from a code to criteria, and
// the names a user may type.
TEST_F(SearchDialogTest, HeuristicsBoxHoldsThe33Items)
{
    const std::vector<std::pair<std::string, uint32_t>> items = HeuristicSearchItems();
    ASSERT_EQ(items.size(), 33u);
    EXPECT_EQ(items[0], (std::pair<std::string, uint32_t>{"SH_AREKINGSNEAR", 1}));
    EXPECT_EQ(items[2], (std::pair<std::string, uint32_t>{"SH_DONTLETKINGMOVE", 5}));
    EXPECT_EQ(items[3], (std::pair<std::string, uint32_t>{"SH_DONTLETKINGMOVE with exceptions", 6}));
    EXPECT_EQ(items[4], (std::pair<std::string, uint32_t>{"SH_DONTLETKINGOUTOFBAND", 4}));
    EXPECT_EQ(items[10], (std::pair<std::string, uint32_t>{"SH_FINDFORCEDMATE without other heuristics", 512}));
    EXPECT_EQ(items[11], (std::pair<std::string, uint32_t>{"SH_FINDFORCEDMATE with other heuristics", 513}));
    EXPECT_EQ(items[12], (std::pair<std::string, uint32_t>{"SH_FINDFORCEDMATE partially with other heuristics", 511}));
    EXPECT_EQ(items.back(), (std::pair<std::string, uint32_t>{"SH_ZUGZWANG", SH_ZUGZWANG}));

    // Codes 5 and 6 both become flag 4, with king mode 1 and 2, while 4 itself keeps mode 0. Codes
    // 511, 512 and 513 all become 0x200 with mode -1, 0 and 1. Any other flag, such as 0x1000,
    // passes through unchanged with both modes 0.
    const struct {
        uint32_t value;
        uint32_t heuristic;
        int8_t ffm;
        uint8_t king;
    } values[] = {{5, 4, 0, 1}, {6, 4, 0, 2}, {4, 4, 0, 0}, {511, 0x200, -1, 0}, {512, 0x200, 0, 0}, {513, 0x200, 1, 0},
        {0x1000, 0x1000, 0, 0}};
    for (const auto& v : values) {
        // Fresh criteria for each code, so a mode set by the row before cannot pass for this row's
        // result.
        TProblemSearchCriteria criteria;
        ApplyHeuristicItemValue(v.value, criteria);
        EXPECT_EQ(criteria.m_nHeuristic, v.heuristic) << v.value;
        EXPECT_EQ(criteria.m_cFfmMode, v.ffm) << v.value;
        EXPECT_EQ(criteria.m_ucKingMoveMode, v.king) << v.value;
    }
    // A typed name must match exactly, including case, and an unknown one gives 0.
    // SH_DONTLETKINGMOVE gives 0 although it is an item of the list: its code 5 is flag 4 plus a
    // mode, not a flag of its own.
    EXPECT_EQ(HeuristicFlagOfTypedName("SH_KEYLINE"), 0x1000u);
    EXPECT_EQ(HeuristicFlagOfTypedName("SH_FINDFORCEDMATE"), 0x200u);
    EXPECT_EQ(HeuristicFlagOfTypedName("SH_DONTLETKINGMOVE"), 0u);
    EXPECT_EQ(HeuristicFlagOfTypedName("sh_keyline"), 0u);

    ProblemSearchDialog dialog;
    EXPECT_EQ(dialog.findChild<QComboBox*>(ControlName(845))->count(), 33);
    // Index -1 means that no item is selected, so an untouched dialog does not search by
    // heuristics.
    EXPECT_EQ(dialog.findChild<QComboBox*>(ControlName(845))->currentIndex(), -1);
}

// OK runs the whole search inside the click, so the matches, the log and the cleared running flag
// can be checked straight after it. With nothing narrowed, all 17 problems match in ascending
// order and no question is asked.
TEST_F(SearchDialogTest, UntouchedOkSearchesEverything)
{
    ProblemSearchDialog dialog;
    Click(&dialog, 1);
    EXPECT_EQ(dialog.result(), kSearchDialogOk);
    EXPECT_EQ(ProblemSearchMatches, AllNumbers());
    EXPECT_TRUE(ProblemSearchRemarks.empty());
    EXPECT_FALSE(ProblemSearchState().running.load());
    std::string log;
    for (uint32_t n = 1; n <= 17; ++n)
        log += std::to_string(n) + "\n";
    // The log is written to the current folder, which the fixture made the scratch folder. It must
    // hold exactly the matching numbers, one to a line, from "1" to "17".
    EXPECT_EQ(ScratchDir::Read(scratch->File("SearchProblems.log")), log);
    EXPECT_TRUE(prompt->Boxes().empty());
}

TEST_F(SearchDialogTest, NarrowedPawnsDropTheTwoKings)
{
    ProblemSearchDialog dialog;
    // Only the second field of the pawn pair is changed. Problem 17, which has no pawns, drops
    // out, while the others with their three pawns stay.
    SetField(&dialog, 809, "61");
    Click(&dialog, 1);
    std::vector<uint32_t> expected = AllNumbers();
    expected.pop_back();
    EXPECT_EQ(ProblemSearchMatches, expected);
}

// One refused entry: the two fields of a range, what is typed into them and the exact text of the
// box. The name becomes part of the test's name, so it must be unique and hold only characters
// that GoogleTest accepts there.
struct RefusalCase {
    const char* name;
    int fromId;
    const char* from;
    int toId;
    const char* to;
    const char* message;
};

// The rows cover reversed ranges (5 to 2), values past a limit (301 moves when 300 is the most),
// negative numbers, letters, and a number too large for 32 bits, which must be refused and not
// wrapped into range. Of these messages only the one for too many moves names its limit.
const RefusalCase kRefusals[] = {
    {"StipulationReversed", 744, "5", 748, "2", "Improper number of moves"},
    {"StipulationPastMax", 744, "1", 748, "301", "Improper number of moves\n\nmax = 300"},
    {"StipulationLetters", 744, "abc", 748, "", "Improper number of moves"},
    {"MenTooMany", 754, "3", 758, "300", "Improper number of pieces on chessboard."},
    {"MenNegative", 754, "-1", 758, "", "Improper number of pieces on chessboard."},
    {"FiguresTooFew", 764, "1", 768, "", "Improper number of figures on chessboard."},
    {"WhiteMenPastMax", 774, "", 778, "64", "Improper number of white pieces on chessboard."},
    {"WhiteFiguresZero", 784, "0", 788, "", "Improper number of white figures on chessboard."},
    {"MajorPastMax", 794, "", 798, "63", "Improper number of major figures on chessboard."},
    {"WhiteMajorReversed", 802, "3", 804, "2", "Improper number of white major figures."},
    {"PawnsOverflow", 807, "99999999999999", 809, "", "Improper number of pawns on chessboard."},
    {"WhitePawnsNegative", 812, "", 814, "-5", "Improper number of white pawns on chessboard."},
};

// Joins the fixture with the table, so each row is a test of its own with a freshly started
// program.
class SearchDialogRefusals : public SearchDialogTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SearchDialogRefusals, RefuseAndStayOpen)
{
    const RefusalCase& c = GetParam();
    ProblemSearchDialog dialog;
    SetField(&dialog, c.fromId, c.from);
    SetField(&dialog, c.toId, c.to);
    Click(&dialog, 1);
    // Comparing the whole list also proves that one OK shows one box: the check ends at the first
    // refusal.
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(prompt->Boxes().front().caption, "Information");
    // 0 is the result a QDialog starts with, so the refused OK has not finished the dialog.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(ProblemSearchMatches.empty());
}

// The last argument names each test after its row in place of a running index, so a failure shows
// which entry went wrong.
INSTANTIATE_TEST_SUITE_P(SearchDialog, SearchDialogRefusals, testing::ValuesIn(kRefusals),
    [](const testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

// Three dialogs follow one another, each opened after the one before was closed with a refused
// entry. The entries must therefore be kept outside the dialog object, even those that were
// refused.
TEST_F(SearchDialogTest, RefusedEntriesAreShownAtTheNextOpening)
{
    {
        ProblemSearchDialog dialog;
        SetField(&dialog, 825, "not a fen");
        Click(&dialog, 1);
        dialog.reject();
    }
    {
        ProblemSearchDialog dialog;
        EXPECT_EQ(dialog.findChild<QLineEdit*>(ControlName(825))->text().toStdString(), "not a fen");
        // A placement alone is a FEN the field takes.
        SetField(&dialog, 825, "8/8/8/8/8/8/8/K1k5");
        SetField(&dialog, 744, "2");
        // The pawn range 5 to 2 is reversed, so this OK gets past the FEN and the number of moves
        // and is refused at the pawns.
        SetField(&dialog, 807, "5");
        SetField(&dialog, 809, "2");
        dialog.findChild<QCheckBox*>(ControlName(815))->setChecked(true);
        Click(&dialog, 1);
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // One box for each of the two refused clicks; the second no longer complains of the FEN, which
    // was replaced.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Improper FEN code.", "Improper number of pawns on chessboard."}));
    ProblemSearchDialog dialog;
    EXPECT_EQ(dialog.findChild<QLineEdit*>(ControlName(825))->text().toStdString(), "8/8/8/8/8/8/8/K1k5");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(ControlName(744))->text().toStdString(), "2");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(ControlName(807))->text().toStdString(), "5");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(ControlName(809))->text().toStdString(), "2");
    // The check boxes are read after the pairs: the refusal left them as they were.
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(ControlName(815))->isChecked());
    EXPECT_TRUE(dialog.findChild<QComboBox*>(ControlName(835))->currentText().isEmpty());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(ControlName(842))->isChecked());
    EXPECT_TRUE(dialog.findChild<QLabel*>(ControlName(850))->text().isEmpty());
}

// Sets the flag on the start board of problem 5 in memory, so that a search by this heuristic has
// one match among the 17 problems.
TEST_F(SearchDialogTest, TypedHeuristicNameAsksAndSearchesByItsFlag)
{
    OpenCollection().m_mapProblems.at(5)->GetStartBoard()->heuristics |= SH_KEYLINE;
    ProblemSearchDialog dialog;
    // The name is typed into the box and not picked from its list, so the flag has to come from
    // the name and not from an item's code.
    dialog.findChild<QComboBox*>(ControlName(845))->setEditText("SH_KEYLINE");
    Click(&dialog, 1);
    EXPECT_EQ(ProblemSearchState().criteria.m_nHeuristic, 0x1000u);
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].caption, "Question");
    EXPECT_EQ(prompt->Boxes()[0].text,
        "Search by heuristics is selected - such search may be time-consuming. Do you want to continue?");
    EXPECT_EQ(ProblemSearchMatches, std::vector<uint32_t>{5});
    EXPECT_EQ(dialog.result(), kSearchDialogOk);
}

TEST_F(SearchDialogTest, CancelledQuestionLeavesTheDialogOpen)
{
    // The old prompt is destroyed before the new one is built. Assignment alone would build the
    // new one first and destroy the old one after it.
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::Cancel});
    ProblemSearchDialog dialog;
    // This check box is enough to bring up the question without a heuristic being picked. Without
    // the question the search would run and the result would not stay 0.
    dialog.findChild<QCheckBox*>(ControlName(855))->setChecked(true);
    Click(&dialog, 1);
    EXPECT_EQ(dialog.result(), 0);
    // OK must be usable again, so that the user can change the criteria and try once more.
    EXPECT_TRUE(dialog.findChild<QPushButton*>(ControlName(1))->isEnabled());
    EXPECT_TRUE(ProblemSearchMatches.empty());
}

TEST_F(SearchDialogTest, HeuristicWhileSolvingIsRefused)
{
    {
        // Number 3 is entered as being solved without starting a solver. The lock is held only for
        // the insertion and is free again before OK is clicked.
        std::lock_guard guard(RunningProblemsLock);
        RunningProblems.numbers.insert(3);
    }
    ProblemSearchDialog dialog;
    auto* box = dialog.findChild<QComboBox*>(ControlName(845));
    box->setCurrentIndex(box->count() - 1);
    Click(&dialog, 1);
    {
        // The set is shared by the whole process. It is emptied here so that nothing running later
        // takes problem 3 for one still being solved.
        std::lock_guard guard(RunningProblemsLock);
        RunningProblems.numbers.clear();
    }
    EXPECT_EQ(BoxTexts(),
        std::vector<std::string>{
            "Problem solving is pending - search by heuristics is unavailable until solving is complete."});
    EXPECT_EQ(dialog.result(), 0);
}

// The search runs on the GUI thread inside the click on OK and handles events as it reports
// progress, which is what lets the click on Stop get in.
TEST_F(SearchDialogTest, StopDuringASearchByHeuristicsPublishesTheMatchesSoFar)
{
    // QuickMode is off, and so it is for each problem. The check at the end expects the global to
    // be 0 once the search is over.
    QuickMode = 0;
    for (auto& [number, problem] : OpenCollection().m_mapProblems)
        problem->m_bQuickModeOff = 1;
    ProblemSearchDialog dialog;
    dialog.findChild<QCheckBox*>(ControlName(855))->setChecked(true);
    // Stop arrives while the progress before the first problem hands the events on.
    QTimer::singleShot(0, &dialog, [&dialog] { Click(&dialog, 2); });
    Click(&dialog, 1);
    // A stopped search ends the dialog as a completed one does, so the caller goes on with the
    // matches found so far.
    EXPECT_EQ(dialog.result(), kSearchDialogOk);
    // Stop takes effect between problems: problem 1 was already in hand, is still examined and
    // matches, and problem 2 is not reached.
    EXPECT_EQ(ProblemSearchMatches, std::vector<uint32_t>{1});
    // The label keeps the progress shown before problem 1 was counted, hence 0 found while the
    // list holds one match. The share is 1 of 17, which is 5.9%.
    EXPECT_EQ(dialog.findChild<QLabel*>(ControlName(850))->text().toStdString(), "Problems found: 0...\n5.9%");
    EXPECT_FALSE(dialog.findChild<QPushButton*>(ControlName(1))->isEnabled());
    EXPECT_EQ(QuickMode, 0);
    EXPECT_FALSE(ProblemSearchState().running.load());
}

TEST_F(SearchDialogTest, FindCommandShowsTheFirstMatch)
{
    // Starting at 12 makes the outcome clear: the first match is problem 1, whereas a step forward
    // from 12 would show 13.
    GoToProblem(12, true, true, 0);
    const bool driven = DriveModal([] { ExecuteCommand(630); },
        [](QWidget* dialog) {
            // The text matches as a part of the description, so "problem 1" also finds "problem
            // 10" to "problem 16". Problem 17 is described as "kings" and is left out.
            SetField(dialog, 710, "problem 1");
            Click(dialog, 1);
        });
    EXPECT_TRUE(driven);
    // Problems 1 and 10 to 16.
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 1u);
    EXPECT_EQ(ProblemSearchMatches.size(), 8u);
    EXPECT_EQ(StatusText(),
        "Found 8 problem(s) that match criteria (use F3/Shift+F3 to navigate to next/previous matching problem)");
}

// With no search running, the button labelled Stop simply closes the dialog: the shown problem
// stays and no box reports an empty result.
TEST_F(SearchDialogTest, CancelLeavesTheWindowWhereItWas)
{
    GoToProblem(12, true, true, 0);
    const bool driven = DriveModal([] { ExecuteCommand(156); }, [](QWidget* dialog) { Click(dialog, 2); });
    EXPECT_TRUE(driven);
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 12u);
    EXPECT_TRUE(prompt->Boxes().empty());
}

// Draws the dialog into an image without showing it, and checks that its labels and fields lie
// inside the picture and that the labels are really painted.
TEST_F(SearchDialogTest, RendersEveryControl)
{
    ProblemSearchDialog dialog;
    // Gives the dialog the size its contents ask for before the picture is taken, as it was not
    // shown.
    dialog.adjustSize();
    const QImage image = dialog.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // geometry() is relative to the parent widget. Comparing it with the picture therefore takes
    // the controls to lie directly on the dialog and one pixel to be one unit.
    const QRect whole(QPoint(0, 0), image.size());
    for (const int id : {720, 740, 750, 770, 760, 780, 790, 800, 805, 810, 820, 830, 840}) {
        const auto* label = dialog.findChild<QLabel*>(ControlName(id));
        ASSERT_NE(label, nullptr) << id;
        EXPECT_TRUE(whole.contains(label->geometry())) << id;
        EXPECT_FALSE(label->text().isEmpty()) << id;
        // The label paints its text: its area is not one colour.
        const QImage area = image.copy(label->geometry());
        // The top left pixel serves as the background; the scan ends at the first pixel that
        // differs from it.
        bool twoColours = false;
        for (int y = 0; y < area.height() && !twoColours; ++y)
            for (int x = 0; x < area.width() && !twoColours; ++x)
                twoColours = area.pixel(x, y) != area.pixel(0, 0);
        EXPECT_TRUE(twoColours) << id;
    }
    // The two ends of each range, together with the text field 710 and the FEN field 825.
    for (const int id :
        {710, 744, 748, 754, 758, 764, 768, 774, 778, 784, 788, 794, 798, 802, 804, 807, 809, 812, 814, 825}) {
        const auto* field = dialog.findChild<QLineEdit*>(ControlName(id));
        ASSERT_NE(field, nullptr) << id;
        EXPECT_TRUE(whole.contains(field->geometry())) << id;
    }
    // When the variable is set, the picture is also saved to the path it holds, for looking at by
    // eye.
    if (const char* path = std::getenv("BRENNACK_DIALOG_SHOT"))
        image.save(path);
}

}  // namespace
