/*
 * Drives stored variants, the variant name box and the tag box on the running program. The tests
 * open a small two-problem file, show move lists or put variants straight into the problem's map,
 * and type names into the combo boxes. They then check the shown board, the redo list and the
 * message boxes that the scripted prompt recorded. The animation tests also depend on a global
 * state and a global stop request, which they clear before starting.
 */
#include "gui/variants.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/make_move.h"
#include "gui/board_view.h"
#include "gui/edit_boxes.h"
#include "gui/solving.h"
#include "gui/window_board_view.h"
#include "problems/problem_file.h"
#include "program_fixture.h"

namespace {

// White Ke1 Ra1, Black ke8 ph7, mate in four: the king walks, the pawn runs.
constexpr const char* kWalkFile = "UTF-8\n1 #4\n{\n\tDescription: walk\n\tFEN: 4k3/7p/8/8/8/8/8/R3K3\n}\n"
                                  "2 #4\n{\n\tDescription: other\n\tFEN: 4k3/7p/8/8/8/8/8/R3K3\n}\n";

// Files and ranks count from 0: (4, 0) to (4, 1) is Ke1-e2. The comment stays empty.
TVariantMove StoredMove(int fromFile, int fromRank, int toFile, int toRank, const char* text)
{
    return {MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)), text, ""};
}

// Six half-moves, White and Black in turn. A mate in four has 2 * 4 - 1 = 7, so the line fits the
// task with one to spare. Several tests rely on the length of six and on h7-h6 being at index 1.
std::vector<TVariantMove> WalkMoves()
{
    return {StoredMove(4, 0, 4, 1, "Ke1-e2"), StoredMove(7, 6, 7, 5, "h7-h6"), StoredMove(4, 1, 4, 2, "Ke2-e3"),
        StoredMove(7, 5, 7, 4, "h6-h5"), StoredMove(4, 2, 4, 3, "Ke3-e4"), StoredMove(7, 4, 7, 3, "h5-h4")};
}

class VariantsTest : public ProgramFixture {
protected:
    // TypeInVariantBox leaves its mode in the shared editor state, so it goes back to 0 here,
    // ahead of the base fixture's own teardown.
    void TearDown() override
    {
        InPlaceEditors().variantDialogMode = 0;
        ProgramFixture::TearDown();
    }
    // repaint() paints at once instead of queuing, so a test can go on without running events
    // first. The returned reference belongs to the open collection.
    TChessProblem& StartOnWalk()
    {
        MainWindow* window = Start(scratch->Write("walk.cp", kWalkFile));
        window->View()->repaint();
        return *CurrentProblemPtr();
    }
    // Keeps the map key and the name field alike. An existing entry gets its moves replaced.
    static void AddVariant(TChessProblem& problem, const std::string& name, std::vector<TVariantMove> moves)
    {
        TProblemTexts& variant = problem.m_mapLanguageTexts[name];
        variant.name = name;
        variant.moves = std::move(moves);
    }
    // The mode has to be set before the box opens and is applied: the tests save with 0 and delete
    // with 3. A failed ASSERT_NE leaves only this helper, not the test that called it.
    static void TypeInVariantBox(uint8_t mode, const char* text)
    {
        InPlaceEditors().variantDialogMode = mode;
        OpenVariantNameCombo();
        auto* box = qobject_cast<QComboBox*>(InPlaceEditors().variantName.widget.data());
        ASSERT_NE(box, nullptr);
        box->setEditText(text);
        ApplyVariantNameBox();
    }
};

}  // namespace

TEST_F(VariantsTest, ShownVariantIsReplayedByRedoMoveByMove)
{
    TChessProblem& problem = StartOnWalk();
    TChessboard& start = *problem.m_pStartBoard;
    // Recognisable values on the start board: showing a variant must leave both as they were.
    start.heuristics = 0x1234;
    start.heuristicsKey = 77;
    const std::vector<TVariantMove> moves = WalkMoves();
    ASSERT_TRUE(ShowVariant(moves, true, false, true));
    EXPECT_EQ(DisplayedBoard, &start);
    // The redo list is keyed by problem number. All six moves wait in it, since the show ended
    // back at the start board.
    ASSERT_EQ(ViewState().redoList[1].size(), moves.size());
    EXPECT_EQ(start.heuristics, 0x1234u);
    EXPECT_EQ(start.heuristicsKey, 77);
    // Each redo must play exactly the next stored move: the piece has left its from square and
    // stands on its to square. After the sixth the list is empty.
    for (const TVariantMove& move : moves) {
        SCOPED_TRACE(move.text);
        RedoMove(WindowBoardView());
        ASSERT_NE(DisplayedBoard, nullptr);
        EXPECT_TRUE(DisplayedBoard->lastMove.Equals(move.move));
        EXPECT_NE(DisplayedBoard->squares[move.move.to], 0);
        EXPECT_EQ(DisplayedBoard->squares[move.move.from], 0);
    }
    EXPECT_TRUE(ViewState().redoList[1].empty());
}

TEST_F(VariantsTest, AnInvalidMoveEndsTheShowAtTheStart)
{
    TChessProblem& problem = StartOnWalk();
    // Two legal moves come before the bad one, so the failure happens in mid-line and the display
    // must still be the start board, not the position after h7-h6.
    std::vector<TVariantMove> moves = WalkMoves();
    moves[2] = StoredMove(3, 1, 3, 2, "Kd2-d3");  // no king on d2
    EXPECT_FALSE(ShowVariant(moves, true, false, true));
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].text, "Move Kd2-d3 in the stored variant is invalid");
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
}

TEST_F(VariantsTest, MainVariantOfAnotherLanguageShowsNothing)
{
    TChessProblem& problem = StartOnWalk();
    // Picks the main variant's name for the language that is not set: with LanguageId 1 the name
    // for 0, otherwise the name for 1.
    AddVariant(problem, MainVariantName(LanguageId == 1 ? 0 : 1), WalkMoves());
    ShowStoredMainVariant(true, true, false, true);
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
    EXPECT_TRUE(ViewState().redoList[1].empty());
}

TEST_F(VariantsTest, SavingUnderAnExistingNameAsksAndNoKeepsTheBoxOpen)
{
    TChessProblem& problem = StartOnWalk();
    AddVariant(problem, "walk", WalkMoves());
    ASSERT_TRUE(ShowVariant(WalkMoves(), false, false, true));
    // The old prompt is destroyed before its successor is built. A plain assignment would
    // construct the new one first, and both would exist for a moment.
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::No});
    // The blanks are trimmed before the lookup, so the question names the variant "walk".
    TypeInVariantBox(0, " walk ");
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].text, "Variant \"walk\" already exists. Do you want to overwrite it?\n");
    EXPECT_FALSE(InPlaceEditors().variantName.widget.isNull());
    // Another name is stored, with the line's moves.
    auto* box = qobject_cast<QComboBox*>(InPlaceEditors().variantName.widget.data());
    // Braces around a typed name are dropped when it is stored: {second} becomes the key second.
    // No variant has that name yet.
    box->setEditText("{second}");
    ApplyVariantNameBox();
    EXPECT_TRUE(InPlaceEditors().variantName.widget.isNull());
    ASSERT_TRUE(problem.m_mapLanguageTexts.contains("second"));
    const auto& stored = problem.m_mapLanguageTexts.at("second").moves;
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[5].text, "h5-h4");
}

TEST_F(VariantsTest, SavedLineKeepsTheCommentsOfTheMainVariant)
{
    TChessProblem& problem = StartOnWalk();
    std::vector<TVariantMove> main = WalkMoves();
    // Only the stored main variant carries this comment. The line shown below comes from a fresh
    // WalkMoves() without one, so the text at index 1 of the collected line must have been taken
    // over from the stored variant.
    main[1].comment = "the pawn";
    AddVariant(problem, MainVariantName(LanguageId), main);
    ASSERT_TRUE(ShowVariant(WalkMoves(), false, false, true));
    TProblemTexts line;
    CollectShownLine(line);
    ASSERT_EQ(line.moves.size(), 6u);
    EXPECT_EQ(line.moves[0].text, "Ke1-e2");
    EXPECT_EQ(line.moves[1].comment, "the pawn");
    EXPECT_TRUE(line.moves[2].comment.empty());
}

TEST_F(VariantsTest, DeletingFindsTheNameWithOrWithoutBraces)
{
    TChessProblem& problem = StartOnWalk();
    AddVariant(problem, "plain", WalkMoves());
    AddVariant(problem, "{braced}", WalkMoves());
    // The two names cover both directions: plain is stored without braces but typed with them,
    // while {braced} has them in its key and is typed with blanks around it.
    TypeInVariantBox(3, "{plain}");
    EXPECT_FALSE(problem.m_mapLanguageTexts.contains("plain"));
    TypeInVariantBox(3, " {braced} ");
    EXPECT_FALSE(problem.m_mapLanguageTexts.contains("{braced}"));
    ASSERT_EQ(prompt->Boxes().size(), 2u);
    EXPECT_EQ(prompt->Boxes()[0].text, "Do you really want to delete variant \"plain\"?");
    // An unknown name brings an error box, and the name box closes all the same.
    TypeInVariantBox(3, "none");
    EXPECT_EQ(prompt->Boxes().back().text, "An error occurred");
    EXPECT_TRUE(InPlaceEditors().variantName.widget.isNull());
}

TEST_F(VariantsTest, RemovingTheLastUseOfATagForgetsIt)
{
    TChessProblem& problem = StartOnWalk();
    problem.m_setTags = {"shared", "own"};
    // Problem 2 uses shared as well, so once problem 1 has lost both tags, own has no user left
    // and shared still has one.
    OpenCollection().m_mapProblems.at(2)->m_setTags = {"shared"};
    AllTagsSet.insert({"shared", "own"});
    for (const char* tag : {"own", "shared"}) {
        OpenTagCombo(true);
        auto* box = qobject_cast<QComboBox*>(InPlaceEditors().tag.widget.data());
        ASSERT_NE(box, nullptr);
        box->setEditText(tag);
        ApplyTagBox();
        EXPECT_TRUE(InPlaceEditors().tag.widget.isNull());
    }
    EXPECT_TRUE(problem.m_setTags.empty());
    EXPECT_FALSE(AllTagsSet.contains("own"));
    EXPECT_TRUE(AllTagsSet.contains("shared"));
    // AllTagsSet is global and still holds shared, so the test takes it out itself.
    AllTagsSet.erase("shared");
}

TEST_F(VariantsTest, NewTagAsksAndCancelKeepsTheBoxOpen)
{
    TChessProblem& problem = StartOnWalk();
    // The script holds a single answer, Cancel, which the first question uses up. The second
    // ApplyTagBox() works on the same box, still open with its text.
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::Cancel});
    OpenTagCombo(false);
    auto* box = qobject_cast<QComboBox*>(InPlaceEditors().tag.widget.data());
    ASSERT_NE(box, nullptr);
    box->setEditText("fresh");
    ApplyTagBox();
    EXPECT_EQ(prompt->Boxes().back().text, "Are you sure you want to create a new tag:\nfresh");
    EXPECT_FALSE(InPlaceEditors().tag.widget.isNull());
    ApplyTagBox();  // Ok this time
    EXPECT_TRUE(problem.m_setTags.contains("fresh"));
    EXPECT_TRUE(AllTagsSet.contains("fresh"));
    AllTagsSet.erase("fresh");
}

TEST_F(VariantsTest, AnimationPlaysTheVariantAndStopsOnRequest)
{
    TChessProblem& problem = StartOnWalk();
    RegressionTestRunning = true;  // the quick pace
    AddVariant(problem, MainVariantName(LanguageId), WalkMoves());
    // A request left at 1 by an earlier stop would end this animation too early.
    VariantStopRequested = 0;
    ShowStoredMainVariant(true, false, true, true);
    // The state is already 1 when the call returns, so the wait for 0 below cannot succeed before
    // the animation has begun.
    EXPECT_EQ(VariantAnimationState.load(), 1);
    EXPECT_TRUE(WaitFor([] { return VariantAnimationState.load() == 0; }, 10000));
    ASSERT_NE(DisplayedBoard, nullptr);
    // The difference is the number of half-moves played: a task of 7 with 1 left gives 6, the
    // whole line.
    EXPECT_EQ(DisplayedBoard->taskHalfMoves - DisplayedBoard->halfMovesLeft, 6);
    RegressionTestRunning = false;
}

// A stop while the animation is paused lets it run again, so that it sees the request and ends.
TEST_F(VariantsTest, StoppingAPausedAnimationLetsItRunToItsEnd)
{
    TChessProblem& problem = StartOnWalk();
    AddVariant(problem, MainVariantName(LanguageId), WalkMoves());
    VariantStopRequested = 0;
    ShowStoredMainVariant(true, false, true, true);
    ASSERT_EQ(VariantAnimationState.load(), 1);
    // The quick pace is not switched on here, so the pause comes while moves of the line are still
    // to be played. State 2 means paused, 1 running.
    PauseSolving(false);
    ASSERT_EQ(VariantAnimationState.load(), 2);
    StopSolving();
    EXPECT_EQ(VariantAnimationState.load(), 1);
    EXPECT_EQ(VariantStopRequested.load(), 1);
    EXPECT_TRUE(WaitFor([] { return VariantAnimationState.load() == 0; }, 10000));
    ASSERT_NE(DisplayedBoard, nullptr);
    // Fewer than six half-moves on the board show that the request cut the line short.
    EXPECT_LT(DisplayedBoard->taskHalfMoves - DisplayedBoard->halfMovesLeft, 6);
}
