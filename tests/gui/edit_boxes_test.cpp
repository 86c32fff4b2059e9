/*
 * Opens the edit boxes that lie inside the main view, sends them keys and clicks, and checks the
 * stored texts, the problem shown and whether the box is still there. A box is found among the
 * view's children by its id, and a closed one shows as a null pointer in InPlaceEditors. The
 * accelerator tests put in a hook that records navigation; the others let it happen, so the
 * current problem really changes. The number parser is tested at the end without a window.
 */
#include "gui/edit_boxes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "board/make_move.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "program_fixture.h"
#include "support/test_position.h"

namespace {

// Holds just what the accelerator tests compare; the hook drops its other arguments.
struct NavigationCall {
    int64_t target;
    bool absolute;
};
std::vector<NavigationCall>& NavigationCalls()
{
    static std::vector<NavigationCall> calls;
    return calls;
}
void RecordNavigation(int64_t target, bool absolute, bool /*record*/, uint8_t /*show*/,
    const std::function<void()>& /*onLeave*/)
{
    // onLeave is not called, so the changes a command makes on leaving do not happen here and the
    // program stays on its problem.
    NavigationCalls().push_back({target, absolute});
}

class EditBoxesTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        NavigationCalls().clear();
    }
    void TearDown() override
    {
        // Takes the recorder out, so that tests which walk through problems get real navigation
        // again.
        InstallNavigationHook(nullptr);
        // The target is an address inside a problem's variant, so it is cleared before the base
        // fixture takes the program down and the address goes stale.
        InPlaceEditors().commentTarget = nullptr;
        ProgramFixture::TearDown();
    }

    // The program on `count` problems, its window active, problem 1 shown.
    MainWindow* StartActive(int count)
    {
        MainWindow* window = Start(scratch->Write("problems.cp", Collection(count)));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // Paints at once instead of on a later pass of the event loop, so the view has been drawn
        // before a test opens a box over it.
        window->View()->repaint();
        return window;
    }
    // Looks for a child named "c" plus the id, such as "c501" for the problem list. The result is
    // null when the view is gone, when no box has that name, or when the box is of another type
    // than T, so callers check it before use.
    template <class T>
    static T* Box(uint16_t id)
    {
        QWidget* view = MainView.data();
        return view ? view->findChild<T*>(QString("c%1").arg(id)) : nullptr;
    }
    // A stored variant with one move on problem 1, whose comment the comment box edits.
    TVariantMove& VariantMove()
    {
        // Creates the entry "v" if the problem has none yet. The returned reference points into
        // the vector of moves, so it stops being valid once moves are added or replaced.
        TProblemTexts& variant = CurrentProblemPtr()->m_mapLanguageTexts["v"];
        variant.name = "v";
        variant.moves = {{MakeMove(0, 8), "Ra1-a2", "old"}};
        return variant.moves[0];
    }
};

}  // namespace

TEST_F(EditBoxesTest, AcceleratorsReachTheCommentBoxAsOrdinaryKeys)
{
    StartActive(3);
    InstallNavigationHook(&RecordNavigation);
    InPlaceEditors().commentTarget = &VariantMove();
    OpenCommentEdit();
    auto* box = Box<QLineEdit>(505);
    ASSERT_NE(box, nullptr);
    // Moves the cursor to the start, which gives Right room to move. Position 1 afterwards proves
    // that the box received the key, and not merely that navigation missed it.
    box->setCursorPosition(0);
    // Right is the accelerator of the next problem.
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_TRUE(NavigationCalls().empty());
    EXPECT_EQ(box->cursorPosition(), 1);
}

TEST_F(EditBoxesTest, AcceleratorsStillWorkWithOnlyTheProblemListOpen)
{
    StartActive(3);
    InstallNavigationHook(&RecordNavigation);
    OpenProblemCombo(false);
    auto* box = Box<QComboBox>(501);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    // Typing in an editable combo box goes to its inner line edit, so the key is sent there. Right
    // would be a cursor key in that field, yet the accelerator has to win.
    QTest::keyClick(box->lineEdit(), Qt::Key_Right);
    ASSERT_EQ(NavigationCalls().size(), 1u);
    EXPECT_EQ(NavigationCalls()[0].target, 1);
    EXPECT_FALSE(NavigationCalls()[0].absolute);
}

TEST_F(EditBoxesTest, EscapeInTheDescriptionBoxRestoresTheText)
{
    StartActive(1);
    OpenDescriptionEdit();
    auto* box = Box<QLineEdit>(500);
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "xyz");
    // Each key is written to the problem as it is typed, so Escape can't just drop the box: it has
    // to put back the text from before.
    EXPECT_EQ(CurrentProblemPtr()->m_wsDescription, "problem 1xyz");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(CurrentProblemPtr()->m_wsDescription, "problem 1");
    EXPECT_TRUE(InPlaceEditors().description.widget.isNull());
}

TEST_F(EditBoxesTest, EnterKeepsTheTypedDescription)
{
    StartActive(1);
    OpenDescriptionEdit();
    auto* box = Box<QLineEdit>(500);
    ASSERT_NE(box, nullptr);
    box->clear();
    QTest::keyClicks(box, "new");
    QTest::keyClick(box, Qt::Key_Return);
    // Return leaves the typed text in place of the old one, and the problem then counts as
    // modified.
    EXPECT_EQ(CurrentProblemPtr()->m_wsDescription, "new");
    EXPECT_TRUE(InPlaceEditors().description.widget.isNull());
    EXPECT_TRUE(IsProblemModified());
}

TEST_F(EditBoxesTest, CommentLosesItsBracketAndTheUserIsToldWhenTheBoxCloses)
{
    StartActive(1);
    TVariantMove& move = VariantMove();
    InPlaceEditors().commentTarget = &move;
    OpenCommentEdit();
    auto* box = Box<QLineEdit>(505);
    ASSERT_NE(box, nullptr);
    box->clear();
    QTest::keyClicks(box, "a]b");
    // The bracket is dropped while typing, and the message is held back until Return, so no prompt
    // interrupts the typing.
    EXPECT_EQ(move.comment, "ab");
    EXPECT_TRUE(prompt->Boxes().empty());
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    // The expected text is Polish and says that comments cannot contain the character ']'.
    EXPECT_EQ(prompt->Boxes()[0].text, "Komentarze nie mogą zawierać znaku ']'");
    EXPECT_EQ(move.comment, "ab");
}

TEST_F(EditBoxesTest, EscapeInTheCommentBoxRestoresTheComment)
{
    StartActive(1);
    TVariantMove& move = VariantMove();
    InPlaceEditors().commentTarget = &move;
    OpenCommentEdit();
    auto* box = Box<QLineEdit>(505);
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "er");
    // The box opens on "old" with the typing added at its end, and the move is updated with each
    // key.
    EXPECT_EQ(move.comment, "older");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(move.comment, "old");
}

TEST_F(EditBoxesTest, CommentOnAMoveOutsideEveryVariantIsRefused)
{
    StartActive(1);
    TChessProblem& problem = *CurrentProblemPtr();
    // The move is played on a new board below the start position without being added to a variant,
    // which is the state the command must refuse.
    TChessboard& child = NextNodeSlot(*problem.m_pStartBoard);
    TMove move = MakeMove(MakeSquare(0, 0), MakeSquare(0, 3));  // Ra1-a4
    // A return of 0 would mean that the move was not made, and the refusal below would then be
    // about some other board.
    ASSERT_NE(MakeWhiteMoveQuickGui(child, move), 0);
    ShowBoardNode(&child, false);
    EditMoveComment();
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].text, "You can add comments only to moves that belong to a variant");
    EXPECT_TRUE(InPlaceEditors().comment.widget.isNull());
}

struct NumberCase {
    const char* name;
    const char* typed;
    uint32_t shown;
};
// Leading digits are read and the rest ignored, so an entry in the list's own form works as well.
// A missing number, one too large for an int and a text without digits all leave problem 1 shown.
const NumberCase kNumberCases[] = {
    {"Existing", "3", 3},
    {"Missing", "9", 1},
    {"TextAfterTheDigits", "2. #2 problem 2", 2},
    {"TooLongForAnInt", "99999999999999999999", 1},
    {"NoDigits", "abc", 1},
};
class ProblemNumberTest : public EditBoxesTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(ProblemNumberTest, EnterGoesOnlyToAProblemThatExists)
{
    StartActive(3);
    OpenProblemCombo(false);
    auto* box = Box<QComboBox>(501);
    ASSERT_NE(box, nullptr);
    box->setEditText(GetParam().typed);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, GetParam().shown);
    // The box closes on Return even when the number led nowhere.
    EXPECT_TRUE(InPlaceEditors().problemList.widget.isNull());
    EXPECT_FALSE(ViewState().problemListBoxOpen.load());
}

INSTANTIATE_TEST_SUITE_P(Numbers, ProblemNumberTest, testing::ValuesIn(kNumberCases),
    [](const auto& param) { return std::string(param.param.name); });

// Keys pressed where the focus is, as the keyboard sends them, after Ctrl+Shift+G on problem 1.
struct ListKeysCase {
    const char* name;
    std::vector<Qt::Key> keys;
    uint32_t shown;
    bool open;
};
// Every row starts on problem 1, and each Down or Up goes to the neighbour at once. Down, Down, Up
// therefore passes 2 and 3 and ends on 2, and Escape after two Downs stays on 3 because it closes
// the box without going back.
const ListKeysCase kListKeysCases[] = {
    {"DownGoesOnAndKeepsTheList", {Qt::Key_Down}, 2, true},
    {"UpGoesBack", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 2, true},
    {"EnterTakesTheWalkedNumber", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 4, false},
    {"EscapeClosesOnTheWalkedProblem", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape}, 3, false},
    // F4 opens the list, whose own keys pick or close it.
    {"PickInTheOpenedListCloses", {Qt::Key_F4, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 3, false},
    {"StepAfterTheListClosedKeepsTheList", {Qt::Key_F4, Qt::Key_Escape, Qt::Key_Down}, 2, true},
};
class ProblemListKeysTest : public EditBoxesTest, public testing::WithParamInterface<ListKeysCase> {};

TEST_P(ProblemListKeysTest, WalkTheList)
{
    StartActive(400);
    // With no widget named, QTest picks the receiver as the keyboard would, an open popup before
    // the focus widget. That is how the keys after F4 reach the opened list.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    // A guarded pointer, because some of the keys close the box; a plain one would be left
    // pointing at a deleted widget.
    const QPointer<QComboBox> box = Box<QComboBox>(501);
    ASSERT_NE(box, nullptr);
    for (const Qt::Key key : GetParam().keys) {
        // A key with nowhere to go would stop the test program.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(static_cast<QWidget*>(nullptr), key);
    }
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, GetParam().shown);
    EXPECT_EQ(ViewState().problemListBoxOpen.load(), GetParam().open);
    if (GetParam().open) {
        ASSERT_FALSE(box.isNull());
        // The walk must keep the same box, not close it and open another, and the focus must stay
        // on it for the next key.
        EXPECT_EQ(InPlaceEditors().problemList.widget.data(), box.data());
        EXPECT_EQ(QApplication::focusWidget(), box.data());
    } else {
        EXPECT_TRUE(InPlaceEditors().problemList.widget.isNull());
    }
    // The board on display has to follow the current problem, not just the number.
    EXPECT_EQ(DisplayedBoard->problem, CurrentProblemPtr());
}

INSTANTIATE_TEST_SUITE_P(Keys, ProblemListKeysTest, testing::ValuesIn(kListKeysCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EditBoxesTest, ProblemListOpensOnItsArrowAndAPickGoesThere)
{
    StartActive(400);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    const QPointer<QComboBox> box = Box<QComboBox>(501);
    ASSERT_NE(box, nullptr);
    QStyleOptionComboBox option;
    option.initFrom(box);
    // initFrom copies the general widget state but not what is particular to a combo box, and the
    // style may place the field and the arrow differently for an editable one.
    option.editable = true;
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    // The clicks go to the window under the pointer, as the mouse's do. A click on the field keeps
    // the box; one on the arrow opens its list.
    const auto click = [](QWidget* widget, const QPoint& point) {
        // The point is converted to the coordinates of the widget's own top-level window. The
        // opened list has a window of its own, so the same helper serves both the box and the
        // list.
        QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), point));
    };
    click(box, field.center());
    ASSERT_TRUE(box && InPlaceEditors().problemList.widget == box);
    click(box, arrow.center());
    ASSERT_TRUE(box && InPlaceEditors().problemList.widget == box);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 1u);
    // A pick in the list goes to the problem once and closes the box: the problem entered is not
    // left again, which would unload the global registers loaded on entering it.
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    // Reports success without reading a register, so the test needs no register files.
    manager.SetLoader([](TGlobalRegisterManager&, TGlobalRegister&, bool, bool) { return true; });
    // On the pick, a global register is fetched and stamped as used, as if entering the problem
    // had loaded it. The box is the connection's context, so the connection ends with it.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [&manager] {
        if (TGlobalRegister* reg = GetGlobalSubregister(manager, BoardOf("Ka1 Qb3 kh8")))
            manager.StampAccess(reg, false);
    });
    // Rows count from 0, so row 4 is problem 5. visualRect answers in the viewport's coordinates,
    // hence the click on the viewport.
    click(list->viewport(), list->visualRect(box->model()->index(4, 0)).center());
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 5u);
    EXPECT_EQ(LoadedGlobalRegisters("Q"), 1u);
    manager.SetLoader(nullptr);
    EXPECT_TRUE(InPlaceEditors().problemList.widget.isNull());
    EXPECT_FALSE(ViewState().problemListBoxOpen.load());
}

TEST_F(EditBoxesTest, ProblemListCutsLongDescriptions)
{
    StartActive(2);
    OpenCollection().m_mapProblems.at(2)->m_wsDescription = std::string(1500, 'd');
    // The filling needs no open box, so a free combo box is used. Of the 1500 letters 1000 remain
    // after the "2. #2 " prefix.
    QComboBox box;
    FillProblemCombo(box, true);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0).toStdString(), "1. #2 problem 1");
    EXPECT_EQ(box.itemText(1).toStdString(), "2. #2 " + std::string(1000, 'd'));
    EXPECT_EQ(box.currentIndex(), 0);
    // The second filling replaces the entries and does not add to them; without descriptions an
    // entry is the bare number.
    FillProblemCombo(box, false);
    EXPECT_EQ(box.itemText(1).toStdString(), "2");
}

TEST_F(EditBoxesTest, RemovingATagWithoutTagsSaysSo)
{
    StartActive(1);
    // The argument asks for removing a tag. With nothing to remove, the user gets a message and no
    // box opens.
    OpenTagCombo(true);
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].text, "No tags are assigned to this problem");
    EXPECT_TRUE(InPlaceEditors().tag.widget.isNull());
}

TEST_F(EditBoxesTest, ThreadsHelpShowsItsText)
{
    StartActive(1);
    ExecuteCommand(165);
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].caption, "Information");
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the text begins with these words.
    EXPECT_EQ(prompt->Boxes()[0].text.rfind("Click the button with the thread icon at its bottom", 0), 0u);
    EXPECT_NE(prompt->Boxes()[0].text.find("unless your processor has at least 6 cores"), std::string::npos);
}

struct ParseCase {
    const char* name;
    const char* text;
    int expected;
};
// The default of 7 differs from every number in the texts, so it shows when the fallback was
// taken: for blank text and for a number beyond int. Text without digits gives 0 instead, and
// 2147483647, the largest 32-bit int, is still read as it stands.
const ParseCase kParseCases[] = {
    {"Empty", "", 7},
    {"Blanks", "   ", 7},
    {"Number", " 42 ", 42},
    {"LeadingDigits", "12abc", 12},
    {"Negative", "-5", -5},
    {"NoDigits", "abc", 0},
    {"Overflow", "99999999999999999999", 7},
    {"LargestInt", "2147483647", 2147483647},
};
class ParseIntOrDefaultTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseIntOrDefaultTest, ReadsTheLeadingNumber)
{
    EXPECT_EQ(ParseIntOrDefault(GetParam().text, 7), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseIntOrDefaultTest, testing::ValuesIn(kParseCases),
    [](const auto& param) { return std::string(param.param.name); });
