/*
 * Checks the state behind the board view: the history of viewed problems, the snapshot that tells
 * whether a problem was modified, the redo lists, the choice of the shown board and the closing of
 * in-place editors. Most tests add problems through the fixture, make one current with Show(),
 * which also takes the snapshot, then change something and look at the shared globals. Calls made
 * from another thread are queued for the GUI thread, so those tests join the thread first and then
 * run Drain() to let the calls take effect.
 */
#include "gui/view_state.h"
#include "problems/program_options.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

#include "board/chessboard.h"
#include "platform/thread.h"
#include "problems/redo_moves_hook.h"
#include "scripted_prompt.h"
#include "view_fixture.h"

namespace {

using ViewHistoryTest = ViewFixture;
using ProblemModifiedTest = ViewFixture;
using DiscardProblemChangesTest = ViewFixture;
using RedoMovesTest = ViewFixture;
using ShowBoardNodeTest = ViewFixture;
using ViewCallbacksTest = ViewFixture;
using InPlaceEditorsTest = ViewFixture;

// Upper case is White and lower case Black: a White king on e1, a Black one on e8.
constexpr const char* kKings = "Ke1 ke8";

// A widget that counts its paints, standing in for the board view.
class PaintCounter : public QWidget {
public:
    // A widget needs an area to receive paint events.
    PaintCounter() { resize(20, 20); }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Runs the GUI thread's queued calls and paints.
void Drain()
{
    // Several rounds, because a call run in one may queue another call or a repaint for the next.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}  // namespace

TEST(CaughtErrorText, ChessStandardAndUnknownErrors)
{
    // Hands the error out as an exception_ptr, which keeps it alive after the catch block ends.
    // The null pointer at the end is reached only if nothing was thrown.
    const auto caught = [](auto throwing) {
        try {
            throwing();
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    // The second argument is the fallback text. It must show up only for the thrown int, which
    // carries no message of its own.
    EXPECT_EQ(CaughtErrorText(caught([] { throw ChessException("Illegal move"); }), "?"), "Illegal move");
    EXPECT_EQ(CaughtErrorText(caught([] { throw std::runtime_error("disk full"); }), "?"), "disk full");
    EXPECT_EQ(CaughtErrorText(caught([] { throw 7; }), "Unknown error"), "Unknown error");
}

TEST_F(ViewHistoryTest, GoingBackAndViewingAnotherCutsTheHistory)
{
    EXPECT_EQ(PushViewedProblem(3), 0);
    EXPECT_EQ(PushViewedProblem(7), 1);
    EXPECT_EQ(PushViewedProblem(9), 2);
    // 3, 7 and 9 sit at positions 0, 1 and 2. Two steps back give position 0, so 12 goes to index
    // 1 and both 7 and 9 are cut off.
    ViewState().historyPos -= 2;  // "previously viewed" twice
    EXPECT_EQ(PushViewedProblem(12), 1);
    EXPECT_EQ(ViewState().history, (std::vector<uint32_t>{3, 12}));
    EXPECT_EQ(ViewState().historyPos, 1);
}

TEST_F(ViewHistoryTest, APositionPastTheEndPadsWithZeros)
{
    PushViewedProblem(3);
    // Only index 0 is filled. The next view goes to 2 + 1 = 3, so indexes 1 and 2 are padded with
    // 0.
    ViewState().historyPos = 2;
    EXPECT_EQ(PushViewedProblem(5), 3);
    EXPECT_EQ(ViewState().history, (std::vector<uint32_t>{3, 0, 0, 5}));
}

TEST_F(ViewHistoryTest, HighestProblemNumber)
{
    // An empty collection gives the largest value, not 0, so a caller has to check for it before
    // calculating with the result.
    EXPECT_EQ(HighestProblemNumber(), UINT32_MAX);
    AddProblem(3, kKings);
    AddProblem(12, kKings);
    AddProblem(7, kKings);
    EXPECT_EQ(HighestProblemNumber(), 12u);
}

TEST_F(ProblemModifiedTest, ANewProblemCountsAsModifiedAtOnce)
{
    AddProblem(1, kKings);
    Show(1);
    EXPECT_FALSE(IsProblemModified());
    // Nothing was edited: passing true marks the problem as new, and that alone makes it count as
    // modified.
    ResetProblemView(true);
    EXPECT_TRUE(IsProblemModified());
}

// The emptied view has no current problem, so the check has to cope with a null one.
TEST_F(ProblemModifiedTest, WithoutAProblemNothingIsModified) { EXPECT_FALSE(IsProblemModified()); }

TEST_F(ProblemModifiedTest, EachKindOfEditCounts)
{
    struct Case {
        const char* name;
        std::function<void(TChessProblem&)> edit;
    };
    // The snapshot is of a direct mate in 2 * 2 - 1 = 3 plies with an empty a1, so each edit
    // changes one thing against it.
    const Case cases[] = {
        {"Stipulation", [](TChessProblem& p) { p.m_shPlies = 5; }},
        {"Type", [](TChessProblem& p) { p.m_byType = PT_SELFMATE; }},
        {"Description", [](TChessProblem& p) { p.m_wsDescription = "Another"; }},
        {"StartSquare", [](TChessProblem& p) { p.m_pStartBoard->squares[0] = WHITE_ROOK; }},
        {"Variant", [](TChessProblem& p) { p.m_mapLanguageTexts["v"].name = "v"; }},
        {"SortIndication", [](TChessProblem& p) { p.m_sortIndications[1].push_back(TSortIndication{}); }},
        {"Tag", [](TChessProblem& p) { p.m_setTags.insert("mine"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view for each case keeps one edit from making the next case pass. It also
        // deletes the previous round's problem.
        ResetView();
        TChessProblem& problem = AddProblem(1, kKings);
        problem.m_wsDescription = "Kings";
        problem.m_setTags = {"old"};
        Show(1);
        ASSERT_FALSE(IsProblemModified());
        c.edit(problem);
        EXPECT_TRUE(IsProblemModified());
    }
}

TEST_F(ProblemModifiedTest, RestoringATagsNameEndsTheChange)
{
    TChessProblem& problem = AddProblem(1, kKings);
    problem.m_setTags = {"miniature"};
    Show(1);
    // Tags are compared by content with the snapshot, so putting the old name back is enough to
    // end the change; no new snapshot is needed.
    problem.m_setTags = {"miniatures"};
    EXPECT_TRUE(IsProblemModified());
    problem.m_setTags = {"miniature"};
    EXPECT_FALSE(IsProblemModified());
}

TEST_F(ProblemModifiedTest, AMoveListComparesItsCurrentBoard)
{
    TChessProblem& problem = AddProblem(1, kKings, 2, PT_NOSTIPULATION);
    Show(1);
    // A stack copy plays the current board of the move list. The snapshot is taken after it is put
    // in place, so the pawn added later is the only difference.
    TChessboard other = *problem.m_pStartBoard;
    problem.m_pCurrentBoard = &other;
    ResetProblemView(false);
    other.squares[10] = WHITE_PAWN;
    EXPECT_TRUE(IsProblemModified());
    // other ends with this test, but the problem lives until the fixture clears the collection, so
    // the pointer must be moved off it first.
    problem.m_pCurrentBoard = problem.m_pStartBoard;
}

TEST_F(DiscardProblemChangesTest, RestoresTheSnapshot)
{
    // Three moves make 2 * 3 - 1 = 5 plies, the number expected back after the edit to 7.
    TChessProblem& problem = AddProblem(1, kKings, 3);
    problem.m_wsDescription = "Kings";
    problem.m_setTags = {"t"};
    Show(1);
    const TViewSnapshot before = ViewState().snapshot;

    problem.m_wsDescription = "Edited";
    problem.m_shPlies = 7;
    problem.m_setTags.clear();
    // This is a2, empty in the kings' position. The pawn goes straight onto the square, with no
    // set-up run.
    problem.m_pStartBoard->squares[MakeSquare(0, 1)] = WHITE_PAWN;
    problem.m_pStartBoard->halfMovesLeft = 7;
    ASSERT_TRUE(IsProblemModified());

    // False tells the caller that the problem is still there; a new problem would be deleted and
    // give true.
    EXPECT_FALSE(DiscardProblemChanges());
    EXPECT_FALSE(IsProblemModified());
    EXPECT_EQ(problem.m_wsDescription, "Kings");
    EXPECT_EQ(problem.m_shPlies, 5);
    EXPECT_EQ(problem.m_shOriginalPlies, 5);
    EXPECT_EQ(problem.m_pStartBoard->squares[MakeSquare(0, 1)], 0);
    EXPECT_EQ(problem.m_pStartBoard->halfMovesLeft, 5);
    EXPECT_EQ(problem.m_pStartBoard->taskHalfMoves, 5);
    EXPECT_EQ(problem.m_pStartBoard->whitePawnCount, 0);  // the set-up ran again
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
    EXPECT_EQ(ViewState().snapshot.tags, before.tags);
}

TEST_F(DiscardProblemChangesTest, ANewProblemIsDeletedAndTheFirstShown)
{
    AddProblem(2, kKings);
    AddProblem(4, "Ke1 Qd1 ke8");
    AddProblem(5, kKings);
    for (const uint32_t number : {2u, 5u, 4u, 5u})
        PushViewedProblem(number);
    ViewState().historyPos = 2;  // on 4: one 5 before it
    Show(5);
    // This has to follow Show(), which ends by resetting the view with false and would take the
    // new mark away again.
    ResetProblemView(true);
    // A list kept under number 5 would otherwise turn up again for a later problem with that
    // number.
    ViewState().redoList[5].push_back({MakeMove(12, 28), "e2-e4"});

    EXPECT_TRUE(DiscardProblemChanges());
    EXPECT_EQ(OpenCollection().m_mapProblems.count(5), 0u);
    ASSERT_NE(CurrentProblemPtr(), nullptr);
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 2u);
    EXPECT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    EXPECT_FALSE(IsProblemModified());
    EXPECT_EQ(ViewState().redoList.count(5), 0u);
    // 5 left the history, the position stayed on 4, and 2 was viewed after it.
    EXPECT_EQ(ViewState().history, (std::vector<uint32_t>{2, 4, 2}));
    // Traced: {2, 5, 4, 5} at position 2 loses both 5s and becomes {2, 4} at position 1. Showing
    // problem 2 then adds it at position 2.
    EXPECT_EQ(ViewState().historyPos, 2);
}

TEST_F(DiscardProblemChangesTest, TheLastNewProblemLeavesAnEmptyCollection)
{
    AddProblem(1, kKings);
    Show(1);
    ResetProblemView(true);
    EXPECT_TRUE(DiscardProblemChanges());
    // The deleted problem owned the board on display, so the display has to become null together
    // with the current problem.
    EXPECT_EQ(CurrentProblemPtr(), nullptr);
    EXPECT_EQ(DisplayedBoard, nullptr);
}

TEST_F(RedoMovesTest, TheRedoneMoveLeavesTheListAnyOtherEmptiesIt)
{
    AddProblem(1, kKings);
    Show(1);
    const TMove first = MakeMove(4, 12);
    const TMove second = MakeMove(12, 20, 0x20);  // a mark above the low five bits
    struct Case {
        const char* name;
        TMove made;
        size_t left;
    };
    // A move from 12 to 20 matches second although it lacks the 0x20 mark, so one entry is left.
    // Another target square or a promotion piece makes it a different move and empties the list.
    const Case cases[] = {
        {"Redone", MakeMove(12, 20), 1},
        {"OtherTarget", MakeMove(12, 21), 0},
        {"OtherPromotion", MakeMove(12, 20, WHITE_QUEEN & MOVE_PROMOTION_MASK), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is used from its back: Ke2-e3, the last entry, is the next move to redo, and
        // Ke1-e2 stays when it is made.
        ViewState().redoList[1] = {{first, "Ke1-e2"}, {second, "Ke2-e3"}};
        // -1 means the current problem, here number 1.
        UpdateRedoMoves(c.made, -1);
        EXPECT_EQ(ViewState().redoList[1].size(), c.left);
    }
}

TEST_F(RedoMovesTest, TheCoreReachesItThroughItsHook)
{
    AddProblem(1, kKings);
    AddProblem(2, kKings);
    Show(1);
    // NotifyRedoMoves() reaches the view through a global function pointer, which has to be
    // installed first.
    InstallViewStateHooks();
    ViewState().redoList[2] = {{MakeMove(4, 12), "Ke1-e2"}};
    ViewState().redoList[1] = {{MakeMove(4, 12), "Ke1-e2"}};
    // An explicit number changes that problem's list alone, even while another problem is current.
    NotifyRedoMoves(MakeMove(4, 12), 2);
    EXPECT_TRUE(ViewState().redoList[2].empty());
    EXPECT_EQ(ViewState().redoList[1].size(), 1u);
    // From another thread the change waits for the GUI thread.
    platform::StartOwnThread([] { NotifyRedoMoves(MakeMove(4, 5), -1); })->Join();
    EXPECT_EQ(ViewState().redoList[1].size(), 1u);
    Drain();
    EXPECT_TRUE(ViewState().redoList[1].empty());
    // The pointer outlives the test, so it is set back to null.
    g_pfnUpdateRedoMoves.store(nullptr);
}

TEST_F(ShowBoardNodeTest, MakesTheNodeShownAndCurrent)
{
    TChessProblem& problem = AddProblem(1, kKings);
    SetCurrentProblem(OpenCollection().m_mapProblems.find(1));
    TChessboard child = *problem.m_pStartBoard;
    child.parent = problem.m_pStartBoard;
    ShowBoardNode(&child, false);
    EXPECT_EQ(DisplayedBoard, &child);
    EXPECT_EQ(problem.m_pCurrentBoard, &child);
    EXPECT_EQ(problem.m_pfnPassDone, &OnProblemPassDone);
    // child is about to go out of scope, so both pointers to it are moved away before the fixture
    // uses them.
    problem.m_pCurrentBoard = problem.m_pStartBoard;
    DisplayedBoard = nullptr;
}

TEST_F(ShowBoardNodeTest, ANodeOfAnotherProblemIsShownButNotKept)
{
    TChessProblem& current = AddProblem(1, kKings);
    TChessProblem& other = AddProblem(2, kKings);
    SetCurrentProblem(OpenCollection().m_mapProblems.find(1));
    ShowBoardNode(other.m_pStartBoard, false);
    EXPECT_EQ(DisplayedBoard, other.m_pStartBoard);
    // The current problem must not take a board of another problem as its own current board.
    EXPECT_EQ(current.m_pCurrentBoard, current.m_pStartBoard);
}

TEST_F(ShowBoardNodeTest, ASolvingThreadsCallRunsOnTheGuiThread)
{
    TChessProblem& problem = AddProblem(1, kKings);
    SetCurrentProblem(OpenCollection().m_mapProblems.find(1));
    ViewState().startBoardPending = true;
    // Join() waits for the thread without running GUI events. The two checks after it therefore
    // see the state before the queued call, and those after Drain() the state once it has run.
    platform::StartOwnThread([&] { ShowBoardNode(problem.m_pStartBoard, true); })->Join();
    EXPECT_EQ(DisplayedBoard, nullptr);
    EXPECT_TRUE(ViewState().startBoardPending);
    Drain();
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
    EXPECT_FALSE(ViewState().startBoardPending);
}

TEST_F(ShowBoardNodeTest, AQueuedCallForAProblemThatLeftIsDropped)
{
    TChessProblem& problem = AddProblem(1, kKings);
    AddProblem(2, kKings);
    Show(2);
    TChessboard* gone = problem.m_pStartBoard;
    ViewState().startBoardPending = true;
    platform::StartOwnThread([&] { ShowBoardNode(gone, true); })->Join();
    {
        // The map is changed under DisplayLock, as in the fixture. The erase falls between queuing
        // the call and running it, so the call arrives with a pointer to a deleted board and has
        // to be dropped without reading through it.
        std::lock_guard guard(DisplayLock);
        OpenCollection().m_mapProblems.erase(1);
    }
    Drain();
    EXPECT_NE(DisplayedBoard, gone);
    EXPECT_FALSE(ViewState().startBoardPending);  // the painting does not wait for it
}

TEST_F(ViewCallbacksTest, PassDoneShowsTheCurrentProblemsStartBoard)
{
    TChessProblem& problem = AddProblem(1, kKings);
    TChessProblem& other = AddProblem(2, kKings);
    Show(1);
    TChessboard child = *problem.m_pStartBoard;
    DisplayedBoard = &child;
    // The solving thread does not wait for the GUI thread, which joins it here without running
    // its events.
    platform::StartOwnThread([&] { OnProblemPassDone(&other, nullptr); })->Join();
    Drain();
    // Problem 2 is not current, so its finished pass leaves the display alone even after the
    // events have run.
    EXPECT_EQ(DisplayedBoard, &child);
    platform::StartOwnThread([&] { OnProblemPassDone(&problem, nullptr); })->Join();
    EXPECT_EQ(DisplayedBoard, &child);
    Drain();
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
    // While a main solve works on the start board, a new pass shows its copy.
    DisplayedBoard = &child;
    ShowStartBoardCopy(problem);
    platform::StartOwnThread([&] { OnProblemPassDone(&problem, nullptr); })->Join();
    Drain();
    EXPECT_EQ(DisplayedBoard, ShownStartBoard(problem));
    EXPECT_NE(DisplayedBoard, problem.m_pStartBoard);
    // Dropping the copy takes the display off it at once, with no event run in between; otherwise
    // DisplayedBoard would go on pointing to the dropped copy.
    DropStartBoardCopy(problem);
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
}

TEST_F(ShowBoardNodeTest, AStartBoardAMainSolveWorksOnIsShownByItsSetUpCopy)
{
    TChessProblem& problem = AddProblem(1, kKings);
    Show(1);
    TChessboard* start = problem.m_pStartBoard;
    ASSERT_EQ(DisplayedBoard, start);
    // A start board rebuilt for the run is not set up yet; the copy is, for the task.
    start->halfMovesLeft = 0;
    start->taskHalfMoves = 0;
    ShowStartBoardCopy(problem);
    const TChessboard* copy = DisplayedBoard;
    ASSERT_NE(copy, start);
    EXPECT_EQ(ShownStartBoard(problem), copy);
    // Code that asks whether the start board is shown may hold either pointer, so both the copy
    // and the original have to count.
    EXPECT_TRUE(IsShownStartBoard(problem, copy));
    EXPECT_TRUE(IsShownStartBoard(problem, start));
    EXPECT_EQ(std::memcmp(copy->squares, start->squares, sizeof start->squares), 0);
    // Two moves make 3 plies. The copy takes this number from the problem, since both counts on
    // the start board itself are 0 here.
    EXPECT_EQ(copy->halfMovesLeft, problem.m_shPlies);
    EXPECT_EQ(copy->taskHalfMoves, problem.m_shPlies);
    EXPECT_EQ(copy->problem, &problem);
    // The copy is for display only; the problem's current board remains the one the solve works
    // on.
    EXPECT_EQ(problem.m_pCurrentBoard, start);

    // Showing the problem or its start board again shows the copy, and leaves the board the solve
    // works on alone.
    ShowProblemCurrentBoard(problem);
    EXPECT_EQ(DisplayedBoard, copy);
    EXPECT_EQ(start->halfMovesLeft, 0);
    ShowBoardNode(start, false);
    EXPECT_EQ(DisplayedBoard, copy);
    EXPECT_EQ(problem.m_pCurrentBoard, start);
    // Passing the copy itself must not make it the current board either, or the problem would hold
    // a pointer to a board that DropStartBoardCopy() gives up.
    ShowBoardNode(DisplayedBoard, false);
    EXPECT_EQ(DisplayedBoard, copy);
    EXPECT_EQ(problem.m_pCurrentBoard, start);

    // Once the solve has ended, the start board is shown in the copy's place.
    DropStartBoardCopy(problem);
    EXPECT_EQ(DisplayedBoard, start);
    EXPECT_EQ(ShownStartBoard(problem), start);
    // The window sets the start board up for its task again when it shows it.
    start->taskHalfMoves = problem.m_shPlies;
    // With no copy in the way, this call sets up the real board: halfMovesLeft goes from 0 to 3.
    ShowProblemCurrentBoard(problem);
    EXPECT_EQ(start->halfMovesLeft, problem.m_shPlies);
}

TEST_F(ViewCallbacksTest, ATablebaseAnswerForTheShownPositionRepaints)
{
    AddProblem(1, kKings);
    Show(1);
    PaintCounter counter;
    counter.show();
    // A window that is not exposed gets no paint events, so the count would stay the same whatever
    // the answer did.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&counter));
    MainView = &counter;
    // Lets the first paints pass, so that they are not counted for a case.
    Drain();
    struct Case {
        const char* name;
        const char* key;
        int8_t result;
        bool repaint;
    };
    // The keys are FEN texts with underscores in place of spaces. Placement and side to move are
    // enough for a match, as the second case shows. The third has the White king on d1, and in the
    // last the position fits but the result 0 stands for a failed query.
    const Case cases[] = {
        {"ShownPosition", "4k3/8/8/8/8/8/8/4K3_w_-_-_0_1", 1, true},
        {"PlacementAndSide", "4k3/8/8/8/8/8/8/4K3_w_", 1, true},
        {"OtherPosition", "4k3/8/8/8/8/8/8/3K4_w_-_-_0_1", 1, false},
        {"Failed", "4k3/8/8/8/8/8/8/4K3_w_-_-_0_1", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Paints add up over the cases, so only the growth matters. One answer may cause more than
        // one paint, hence the comparison with greater than.
        const int before = counter.paints;
        platform::StartOwnThread([&] { OnTablebaseAnswer(c.key, c.result); })->Join();
        Drain();
        EXPECT_EQ(counter.paints > before, c.repaint);
    }
}

TEST_F(ViewCallbacksTest, ShowErrorTextWarnsWithTheErrorCaption)
{
    ScriptedPrompt prompt;
    LanguageId = 1;
    ShowErrorText(nullptr, "Improper FEN code");
    // The caption is chosen by LanguageId at the time of the call, 1 for English and 0 for Polish,
    // while the message text passes through unchanged.
    LanguageId = 0;
    ShowErrorText(nullptr, "Improper FEN code");
    const auto boxes = prompt.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[1].caption, "Błąd");
    EXPECT_EQ(boxes[0].text, "Improper FEN code");
    EXPECT_EQ(boxes[0].icon, platform::PromptIcon::Warning);
}

TEST_F(InPlaceEditorsTest, CancelRestoresTheTextCloseKeepsIt)
{
    // target points to the string being edited, and original keeps the text from before.
    // Cancelling writes "before" back through target; a plain close leaves "typed" alone.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        std::string description = "typed";
        InPlaceEditors().description.widget = new QLineEdit;
        InPlaceEditors().description.target = &description;
        InPlaceEditors().description.original = "before";
        CloseDescriptionEditor(cancel);
        EXPECT_EQ(description, cancel ? "before" : "typed");
        EXPECT_TRUE(InPlaceEditors().description.widget.isNull());
        Drain();
    }
}

TEST_F(InPlaceEditorsTest, ACommentWithABracketIsNoted)
{
    ScriptedPrompt prompt;
    // The commit took the bracket out and noted it.
    std::string comment = "see [1";
    // The flag, not the text, brings up the note: the comment no longer holds a closing bracket
    // when the editor closes.
    InPlaceEditors().commentRefused = true;
    InPlaceEditors().comment.widget = new QLineEdit;
    InPlaceEditors().comment.target = &comment;
    InPlaceEditors().comment.original = "";
    CloseCommentEditor(false);
    const auto boxes = prompt.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Information");
    EXPECT_EQ(boxes[0].text, "Komentarze nie mogą zawierać znaku ']'");
    CloseCommentEditor(false);  // closed already: nothing more
    EXPECT_EQ(prompt.Boxes().size(), 1u);
    Drain();
}

TEST_F(InPlaceEditorsTest, ClosingTheProblemListShowsTheBoardAgain)
{
    AddProblem(1, kKings);
    Show(1);
    InPlaceEditors().problemList.widget = new QWidget;
    // The mark and the widget are separate pieces of state, set by hand here; closing has to clear
    // both.
    ViewState().problemListBoxOpen = true;
    CloseProblemListBox();
    EXPECT_FALSE(ViewState().problemListBoxOpen);
    EXPECT_TRUE(InPlaceEditors().problemList.widget.isNull());
    EXPECT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    Drain();
}
