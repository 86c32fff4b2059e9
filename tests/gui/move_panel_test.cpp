#include "gui/move_panel.h"

#include <gtest/gtest.h>

#include <mutex>

#include "gui/tooltips.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "support/test_position.h"
#include "tablebase/saved_tablebase_data.h"
#include "view_fixture.h"

namespace {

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
    EXPECT_EQ(DetailCellRect(0), QRect(QPoint(440, 130), QPoint(535, 145)));
    EXPECT_EQ(DetailCellRect(20), QRect(QPoint(440, 450), QPoint(535, 465)));
    // The 22nd legal move opens the second column.
    EXPECT_EQ(DetailCellRect(21), QRect(QPoint(536, 130), QPoint(631, 145)));
}

TEST(MoveListRowHeight, TallRowsBelowTwentyFiveHalfMoves)
{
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
    const PositionOptions blackToMove{.derive = Derive::SetUp, .halfMoves = 8};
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
    EXPECT_EQ(MoveMark(mate.Node(), true, true), "+");
}

using MovePanelTest = ViewFixture;

TEST_F(MovePanelTest, RowsShrinkFromTwentyFiveHalfMoves)
{
    AddProblem(1, "Ka1 kh3");
    TChessProblem& problem = Show(1);
    for (const int count : {24, 25}) {
        SCOPED_TRACE(count);
        std::vector<TRedoEntry>& redo = RedoList[problem.m_nNumber];
        redo.clear();
        for (int i = 0; i < count; ++i)
            redo.push_back({MakeMove(MakeSquare(0, 0), MakeSquare(0, 1)), "Ka2"});
        std::lock_guard guard(DisplayLock);
        const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
        ASSERT_TRUE(frame.moveList);
        EXPECT_EQ(MovePanelFigures.rowHeight, count == 24 ? 25 : 16);
        ASSERT_GE(frame.moves.size(), 2u);
        EXPECT_EQ(frame.moves[1].rect.top() - frame.moves[0].rect.top(), 0);
        EXPECT_EQ(frame.moves[2].rect.top() - frame.moves[0].rect.top(), count == 24 ? 25 : 16);
        // Redo moves outside any variant are light grey.
        EXPECT_EQ(frame.moves[0].colour, QColor(186, 186, 186));
        EXPECT_EQ(frame.mainVariantMark, 359);
        // Each listed cell has its tooltip; none beyond the list.
        EXPECT_EQ(MoveCellToolTips[0].rect, frame.moves[0].rect);
        EXPECT_FALSE(MoveCellToolTips[static_cast<size_t>(count) - 1].body.isEmpty());
        EXPECT_TRUE(MoveCellToolTips[static_cast<size_t>(count)].body.isEmpty());
    }
    MoveCellToolTips = {};
}

TEST_F(MovePanelTest, ASavedTablebaseAnswerGivesTheDetails)
{
    AddProblem(1, "Ka1 Qb2 kh8");
    TChessProblem& problem = Show(1);
    TTablebaseReply reply;
    reply.result = 1;
    reply.moveCount = 3;
    const auto move = [](int from, int to, int8_t result) {
        TTablebaseMove m{};
        m.from = static_cast<uint8_t>(from);
        m.to = static_cast<uint8_t>(to);
        m.result = result;
        m.SetDtm(kTablebaseUnknownDtm);
        m.dtz = 255;
        return m;
    };
    reply.moves = {move(MakeSquare(1, 1), MakeSquare(1, 7), -1), move(MakeSquare(0, 0), MakeSquare(0, 1), 0),
        move(MakeSquare(1, 1), MakeSquare(7, 7), 1)};
    {
        std::lock_guard lock(SavedTablebaseDataLock);
        SavedTablebaseData[TablebaseKey(*problem.m_pStartBoard, 0)] = reply;
    }
    PositionDetailsTab = true;
    std::lock_guard guard(DisplayLock);
    const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
    PositionDetailsTab = false;
    EXPECT_TRUE(frame.tabs);
    ASSERT_TRUE(frame.details);
    ASSERT_EQ(frame.detailCells.size(), 3u);
    // White to move: ascending values.
    EXPECT_TRUE(frame.detailCells[0].text.endsWith(" Lose"));
    EXPECT_TRUE(frame.detailCells[1].text.endsWith(" Draw"));
    EXPECT_TRUE(frame.detailCells[2].text.endsWith(" Win"));
    EXPECT_EQ(frame.detailCells[2].rect, DetailCellRect(2));
    EXPECT_FALSE(frame.lastMoveNote);
    ClearSavedTablebaseData();
}

TEST_F(MovePanelTest, NothingListedNearTheEndSaysSo)
{
    AddProblem(1, "Ka1 Qb2 kh8", 1);
    TChessProblem& problem = Show(1);
    TTablebaseReply reply;
    reply.result = 0;
    reply.moveCount = 0;
    {
        std::lock_guard lock(SavedTablebaseDataLock);
        SavedTablebaseData[TablebaseKey(*problem.m_pStartBoard, 0)] = reply;
    }
    PositionDetailsTab = true;
    std::lock_guard guard(DisplayLock);
    const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
    PositionDetailsTab = false;
    EXPECT_TRUE(frame.details);
    EXPECT_TRUE(frame.detailCells.empty());
    EXPECT_TRUE(frame.lastMoveNote);
    ClearSavedTablebaseData();
}

}  // namespace
