/*
 * Checks the move panel, first its small rules (value texts, cell places, row height, check marks)
 * and then whole frames. A frame test adds and shows a problem, sets up redo moves, variants or
 * tablebase answers, and calls TakeMovePanelFrame while holding DisplayLock. Taking a frame does
 * more than return it: it also fills the global tooltips of the cells, MovePanelFigures and the
 * clickable variant regions, which the tests read and, for tooltips and regions, clear afterwards.
 * PaintMovePanel then draws from the frame alone.
 */
#include "gui/move_panel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <mutex>

#include "gui/board_bitmaps.h"
#include "gui/tooltips.h"
#include "gui/variant_clicks.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "precalc_data.h"
#include "problems/problem_texts.h"
#include "problems/program_options.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "tablebase/saved_tablebase_data.h"
#include "view_fixture.h"

namespace {

// Green marks a mate that fits into the half-moves left, dark blue one that takes longer.
const QColor kGreen(42, 171, 10);
const QColor kDarkBlue(51, 63, 138);
const QColor kRed(250, 5, 46);
const QColor kOrange(252, 173, 3);

TEST(TablebaseValueText, TextsAndColours)
{
    struct Case {
        int value;
        uint16_t left;
        const char* text;
        QColor colour;
    };
    // Values count half-moves: half the figure, rounded down, plus one gives the moves, so 5 is
    // #3, 7 is #4 and -4 is L#3. With 5 half-moves left, 5 still fits and is green while 7 does
    // not. -32768 stands for no answer, and 32767 and -32767 for a win and a loss without a
    // distance.
    const Case cases[] = {
        {-32768, 5, "n.a.", Qt::black},
        {-32767, 5, "Lose", kRed},
        {32767, 5, "Win", QColor(0, 64, 0)},
        {5, 5, "#3", kGreen},
        {7, 5, "#4", kDarkBlue},
        {-4, 5, "L#3", kRed},
        {0, 5, "Draw", kOrange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const TValueText value = TablebaseValueText(c.value, c.left);
        EXPECT_EQ(value.text, c.text);
        EXPECT_EQ(value.colour, c.colour);
    }
}

TEST(PrecalcValueText, TextsAndColours)
{
    struct Case {
        int value;
        uint16_t left;
        bool blackMen;
        bool special;
        const char* text;
        QColor colour;
    };
    // Here the value already counts moves, so 3 is #3. A mate in 3 takes 5 half-moves: green with
    // 5 left, dark blue with 4. Without a mate the text depends on the flags: "No #" needs black
    // men and no `special`, otherwise it is "Draw".
    const Case cases[] = {
        {3, 5, false, false, "#3", kGreen},
        {3, 4, false, false, "#3", kDarkBlue},
        {-2, 5, false, false, "L#2", kRed},
        {-32768, 5, false, false, "n.a.", Qt::black},
        {32767, 5, true, false, "No #", kOrange},
        {0, 5, true, false, "No #", kOrange},
        {32767, 5, false, false, "Draw", kOrange},
        {32767, 5, true, true, "Draw", kOrange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const TValueText value = PrecalcValueText(c.value, c.left, c.blackMen, c.special);
        EXPECT_EQ(value.text, c.text);
        EXPECT_EQ(value.colour, c.colour);
    }
}

TEST(DetailCellRect, TwentyOneCellsAColumn)
{
    // QRect includes both corner points, so a cell is 96 wide and 16 high. Cell 20 starts at 130 +
    // 20 * 16 = 450, and cell 21 is back at 130, one width further right at 440 + 96 = 536.
    EXPECT_EQ(DetailCellRect(0), QRect(QPoint(440, 130), QPoint(535, 145)));
    EXPECT_EQ(DetailCellRect(20), QRect(QPoint(440, 450), QPoint(535, 465)));
    // The 22nd legal move opens the second column.
    EXPECT_EQ(DetailCellRect(21), QRect(QPoint(536, 130), QPoint(631, 145)));
}

TEST(MoveListRowHeight, TallRowsBelowTwentyFiveHalfMoves)
{
    // The count is of half-moves, two to a row: 24 fill 12 rows of 25, 300 pixels in all, while a
    // 25th opens a 13th row and makes all rows low.
    EXPECT_EQ(MoveListRowHeight(1), 25);
    EXPECT_EQ(MoveListRowHeight(24), 25);
    EXPECT_EQ(MoveListRowHeight(25), 16);
}

TEST(MoveMark, MateDoubleAndSingleCheck)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool last;
        const char* mark;
    };
    // Black is to move because the mark describes what the move just made does to the side now to
    // move.
    const PositionOptions blackToMove{.derive = Derive::SetUp, .halfMoves = 8};
    // The first two cases share one position: a mate gets "x" only as the last move and otherwise
    // counts as a plain check. In the double check the rook on the h-file and the bishop on the
    // long diagonal both attack h8.
    const Case cases[] = {
        {"MateWhenLast", "Kf6 Qg7 kh8", true, "x"},
        {"MateNotLastIsACheck", "Kf6 Qg7 kh8", false, "+"},
        {"DoubleCheck", "Kc1 Rh1 Bd4 kh8", true, "++"},
        {"Check", "Ka1 Rh1 kh4", true, "+"},
        {"Quiet", "Ka1 Ra7 kh4", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, blackToMove);
        EXPECT_EQ(MoveMark(p.Node(), c.last, false), c.mark);
    }
    TestPosition mate("Kf6 Qg7 kh8", blackToMove);
    // With the third argument set, even a mate on the last move is marked as a check.
    EXPECT_EQ(MoveMark(mate.Node(), true, true), "+");
}

using MovePanelTest = ViewFixture;

TEST_F(MovePanelTest, RowsShrinkFromTwentyFiveHalfMoves)
{
    AddProblem(1, "Ka1 kh3");
    TChessProblem& problem = Show(1);
    for (const int count : {24, 25}) {
        SCOPED_TRACE(count);
        // Redo entries fill the list without any move being played on the board. They are all the
        // same a1-a2, since only their number matters here.
        std::vector<TRedoEntry>& redo = ViewState().redoList[problem.m_nNumber];
        redo.clear();
        for (int i = 0; i < count; ++i)
            redo.push_back({MakeMove(MakeSquare(0, 0), MakeSquare(0, 1)), "Ka2"});
        // Guards DisplayedBoard while the frame is taken from it. It is a new guard in each round,
        // released before the next one changes the redo list.
        std::lock_guard guard(DisplayLock);
        const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
        ASSERT_TRUE(frame.moveList);
        EXPECT_EQ(MovePanelFigures.rowHeight, count == 24 ? 25 : 16);
        ASSERT_GE(frame.moves.size(), 2u);
        // Cells 0 and 1 are the two half-moves of one row, cell 2 begins the next. The step
        // between the rows must equal the row height.
        EXPECT_EQ(frame.moves[1].rect.top() - frame.moves[0].rect.top(), 0);
        EXPECT_EQ(frame.moves[2].rect.top() - frame.moves[0].rect.top(), count == 24 ? 25 : 16);
        // Redo moves outside any variant are light grey.
        EXPECT_EQ(frame.moves[0].colour, QColor(186, 186, 186));
        EXPECT_EQ(frame.mainVariantMark, 359);
        // Each listed cell has its tooltip; none beyond the list.
        EXPECT_EQ(ToolTips().moveCells[0].rect, frame.moves[0].rect);
        EXPECT_FALSE(ToolTips().moveCells[static_cast<size_t>(count) - 1].body.isEmpty());
        EXPECT_TRUE(ToolTips().moveCells[static_cast<size_t>(count)].body.isEmpty());
    }
    ToolTips().moveCells = {};
}

TEST_F(MovePanelTest, ASavedTablebaseAnswerGivesTheDetails)
{
    AddProblem(1, "Ka1 Qb2 kh8");
    TChessProblem& problem = Show(1);
    TTablebaseReply reply;
    reply.result = 1;
    reply.moveCount = 3;
    // Builds a move whose distance to mate is unknown, so that its cell can only show the bare
    // result and no number of moves.
    const auto move = [](int from, int to, int8_t result) {
        TTablebaseMove m{};
        m.from = static_cast<uint8_t>(from);
        m.to = static_cast<uint8_t>(to);
        m.result = result;
        m.SetDtm(kTablebaseUnknownDtm);
        m.dtz = 255;
        return m;
    };
    // One move for each result, so that all three texts appear.
    reply.moves = {move(MakeSquare(1, 1), MakeSquare(1, 7), -1), move(MakeSquare(0, 0), MakeSquare(0, 1), 0),
        move(MakeSquare(1, 1), MakeSquare(7, 7), 1)};
    {
        // Stored under the key of the start board, which Show displays, so the frame finds it. The
        // lock is released at the end of the block, before DisplayLock is taken.
        std::lock_guard lock(SavedTablebaseDataLock);
        SavedTablebaseData[TablebaseKey(*problem.m_pStartBoard, 0)] = reply;
    }
    // Chooses the details instead of the move list. It is global, so it is put back right after
    // the frame is taken, before an ASSERT can leave the test.
    WindowState().panel.positionDetailsTab = true;
    std::lock_guard guard(DisplayLock);
    const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
    WindowState().panel.positionDetailsTab = false;
    EXPECT_TRUE(frame.tabs);
    ASSERT_TRUE(frame.details);
    ASSERT_EQ(frame.detailCells.size(), 3u);
    // White to move: ascending values.
    EXPECT_TRUE(frame.detailCells[0].text.endsWith(" Lose"));
    EXPECT_TRUE(frame.detailCells[1].text.endsWith(" Draw"));
    EXPECT_TRUE(frame.detailCells[2].text.endsWith(" Win"));
    // The third cell is in the first column, at 130 + 2 * 16 = 162.
    EXPECT_EQ(frame.detailCells[2].rect, DetailCellRect(2));
    EXPECT_FALSE(frame.lastMoveNote);
    ClearSavedTablebaseData();
}

TEST_F(MovePanelTest, NothingListedNearTheEndSaysSo)
{
    AddProblem(1, "Ka1 Qb2 kh8", 1);
    TChessProblem& problem = Show(1);
    // An answer that lists no moves is still an answer: the details are shown, but with a note in
    // place of the cells.
    TTablebaseReply reply;
    reply.result = 0;
    reply.moveCount = 0;
    {
        std::lock_guard lock(SavedTablebaseDataLock);
        SavedTablebaseData[TablebaseKey(*problem.m_pStartBoard, 0)] = reply;
    }
    WindowState().panel.positionDetailsTab = true;
    std::lock_guard guard(DisplayLock);
    const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
    WindowState().panel.positionDetailsTab = false;
    EXPECT_TRUE(frame.details);
    EXPECT_TRUE(frame.detailCells.empty());
    EXPECT_TRUE(frame.lastMoveNote);
    ClearSavedTablebaseData();
}

TEST_F(MovePanelTest, CommentsAndBranchingVariantsMarkTheirMoves)
{
    AddProblem(1, "Ka1 Rb2 kh5", 3);
    TChessProblem& problem = Show(1);
    const std::string main = MainVariantName(LanguageId);
    // The main variant goes Ka2, Kh6 and only Ka2 has a comment. "Side" begins with Kb1, so it
    // leaves the main variant at the very first move.
    problem.m_mapLanguageTexts[main] = {main,
        {{MoveFromText("a1a2"), "Ka2", "Quiet"}, {MoveFromText("h5h6"), "Kh6", ""}}};
    problem.m_mapLanguageTexts["Side"] = {"Side", {{MoveFromText("a1b1"), "Kb1", "Elsewhere"}}};
    // Plays the line from the start board and returns the board it ends on. Showing that board
    // makes the two played moves the listed ones.
    TChessboard* reached = PlayLine(*problem.m_pStartBoard, {"a1a2", "h5h6"}, MoveMakers::Replay);
    ASSERT_NE(reached, nullptr);
    ShowBoardNode(reached, false);
    std::lock_guard guard(DisplayLock);
    const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
    ASSERT_EQ(frame.moves.size(), 2u);
    EXPECT_EQ(frame.moves[0].colour, QColor(0, 64, 0));
    // Ka2: its comment's mark just left of the text, the mark of the variant leaving there.
    const QRect cell = frame.moves[0].rect;
    // Both marks belong to Ka2. Kh6 has an empty comment and no variant leaving there, so it gets
    // none.
    ASSERT_EQ(frame.marks.size(), 2u);
    EXPECT_EQ(frame.marks[0].bitmap, kCommentMark);
    EXPECT_EQ(frame.marks[0].at, QPoint(cell.left() - 18, cell.top() + 5));
    EXPECT_EQ(frame.marks[1].bitmap, kVariantMark);
    EXPECT_EQ(frame.marks[1].at, QPoint(cell.left() - 14, cell.top() + 2));
    EXPECT_EQ(ToolTips().moveCells[0].body, "Quiet");
    EXPECT_NE(ToolTips().moveCells[1].body, "Quiet");
    EXPECT_FALSE(ToolTips().moveCells[1].body.isEmpty());
    // The cell presents the variant that leaves; the group is every variant that got there.
    ASSERT_EQ(VariantClicks().regions.size(), 1u);
    EXPECT_EQ(VariantClicks().regions[0].rect, cell);
    // Only the variant that departs is offered as an entry, while `second` also holds the main
    // variant, as both reach this point.
    EXPECT_EQ(VariantClicks().regions[0].entries, std::vector<TVariantNames>{TVariantNames{"Side"}});
    EXPECT_EQ(VariantClicks().regions[0].second, (TVariantNames{main, "Side"}));
    // The marks are drawn.
    QImage image(640, 510, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has to be gone before the image is read, hence the block.
        QPainter painter(&image);
        PaintMovePanel(painter, frame);
    }
    // Its first columns, left of the variant mark, show the comment mark on white.
    QImage comment(BoardBitmap(kCommentMark).size(), QImage::Format_RGB32);
    // Same format and same white ground as the panel's image, so that transparent pixels of the
    // mark come out equal in both.
    comment.fill(Qt::white);
    {
        QPainter painter(&comment);
        painter.drawPixmap(0, 0, BoardBitmap(kCommentMark));
    }
    ASSERT_EQ(comment.size(), QSize(18, 15));
    // The comment mark starts 18 left of the cell and the variant mark 14 left, so the latter
    // covers all but the first 18 - 14 = 4 columns. Only those 4, over the full height of 15, can
    // be compared.
    EXPECT_EQ(image.copy(QRect(frame.marks[0].at, QSize(4, 15))), comment.copy(0, 0, 4, 15));
    ToolTips().moveCells = {};
    VariantClicks().regions.clear();
}

TEST_F(MovePanelTest, PrecalculatedDataOfThePositionBringTheTabs)
{
    // Has to exist before the first frame is taken and lives until the end of the test, through
    // all the cases.
    PrecalcData data;
    struct Case {
        const char* name;
        const char* pieces;
        bool tabs;
    };
    // A rook against the bare king has data, a queen in the same place has none here, and neither
    // does the position with eight men.
    const Case cases[] = {
        {"ItsType", "Ka1 Rb2 kh5", true},
        {"NoData", "Ka1 Qb2 kh5", false},
        {"EightMen", "Ka1 Rb2 Pc2 Pd2 Pe2 kh5 pa7 pb7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round adds its problem as number 1 again, so the view has to be emptied first.
        ResetView();
        AddProblem(1, c.pieces, 3);
        TChessProblem& problem = Show(1);
        WindowState().panel.positionDetailsTab = true;
        std::lock_guard guard(DisplayLock);
        const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
        WindowState().panel.positionDetailsTab = false;
        EXPECT_EQ(frame.tabs, c.tabs);
        // The details tab is chosen in each case, yet without data the choice has no effect and
        // the details stay away.
        EXPECT_EQ(frame.details, c.tabs);
        EXPECT_EQ(MovePanelFigures.tabs, c.tabs);
        // In position setting the palette stays.
        EXPECT_FALSE(TakeMovePanelFrame(problem, *DisplayedBoard, false, false).tabs);
    }
}

}  // namespace
