/*
 * Checks what a right click in the window does: which popup menu it opens, which items are enabled
 * and what choosing an item changes. A popup hook records each menu handed to it, so the tests
 * look up the menu's actions and trigger them directly. The walk tests load one small problem, put
 * a line of six half-moves on the board or into named variants, and then compare the displayed
 * board, the redo list or the menu's entries. The hook, the manual-control flag and the hover
 * level are shared by the whole program, so they are put back after use.
 */
#include "gui/right_button.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/make_move.h"
#include "gui/board_view.h"
#include "gui/edit_boxes.h"
#include "gui/menus.h"
#include "gui/move_panel.h"
#include "gui/variant_clicks.h"
#include "gui/variants.h"
#include "gui/view_layout.h"
#include "gui/window_board_view.h"
#include "problems/program_options.h"
#include "problems/value_scope.h"
#include "program_fixture.h"

namespace {

// White's rook on a1 takes no part in the walk, which leaves Ra1-a4 free as a move that no variant
// holds.
constexpr const char* kWalkFile = "UTF-8\n1 #4\n{\n\tDescription: walk\n\tFEN: 4k3/7p/8/8/8/8/8/R3K3\n}\n";

// Files and ranks count from 0, so (4, 0) to (4, 1) is e1-e2. The text is not derived from the
// squares; the two must be kept in agreement by hand.
TVariantMove StoredMove(int fromFile, int fromRank, int toFile, int toRank, const char* text)
{
    return {MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)), text, ""};
}

// White and Black alternate, so even indexes are White's moves and odd ones Black's: index 3 is
// h6-h5, Black's second move, and index 5 is h5-h4, the third. The half-move counts expected below
// rest on this order and on the length of six.
std::vector<TVariantMove> WalkMoves()
{
    return {StoredMove(4, 0, 4, 1, "Ke1-e2"), StoredMove(7, 6, 7, 5, "h7-h6"), StoredMove(4, 1, 4, 2, "Ke2-e3"),
        StoredMove(7, 5, 7, 4, "h6-h5"), StoredMove(4, 2, 4, 3, "Ke3-e4"), StoredMove(7, 4, 7, 3, "h5-h4")};
}

// The list outlives a single test, so SetUp empties it; otherwise menus of an earlier test would
// be counted. It does not own the menus.
std::vector<QMenu*>& OpenedMenus()
{
    static std::vector<QMenu*> menus;
    return menus;
}
void RecordPopup(QMenu* menu, const QPoint& /*point*/) { OpenedMenus().push_back(menu); }

class RightButtonTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        OpenedMenus().clear();
        m_previousHook = InstallPopupHook(&RecordPopup);
    }
    void TearDown() override
    {
        InstallPopupHook(m_previousHook);
        EnableManualEngineControl = 0;
        ProgramFixture::TearDown();
    }
    TChessProblem& StartOnWalk()
    {
        Start(scratch->Write("walk.cp", kWalkFile));
        return *CurrentProblemPtr();
    }
    // repaint() paints before it returns, whereas update() would only queue the painting; the link
    // test reads the link rectangles straight afterwards.
    static void Repaint() { ProgramMainWindow()->View()->repaint(); }
    // Half-moves played are those of the whole task less those still left, so the difference is 0
    // on the start board and 6 after the full walk.
    static int MovesMade() { return DisplayedBoard->taskHalfMoves - DisplayedBoard->halfMovesLeft; }

    TPopupHook m_previousHook = nullptr;
};

// An id the menu does not hold counts as disabled, so a false result alone does not prove that the
// item exists.
bool ItemEnabled(QMenu* menu, uint16_t id)
{
    const QAction* action = FindMenuAction(menu, id);
    return action && action->isEnabled();
}

}  // namespace

TEST(PanelOrderItemsEnabled, FollowsLevelSchedulerAndManualControl)
{
    struct Case {
        int level;
        int schedulerLevels;
        bool manual;
        bool enabled;
    };
    // With no scheduler levels, level 1 is refused and level 2 allowed; with two, levels 3 and 5
    // are refused while 4 and 7 are allowed. The third row shows that an allowed level is still
    // refused without manual control.
    const Case cases[] = {
        {2, 0, true, true},
        {1, 0, true, false},
        {2, 0, false, false},
        {3, 2, true, false},
        {5, 2, true, false},
        {7, 2, true, true},
        {4, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.schedulerLevels << " " << c.manual);
        EXPECT_EQ(PanelOrderItemsEnabled(c.level, c.schedulerLevels, c.manual), c.enabled);
    }
}

// "Open page in default browser" of a link's menu, without a browser (the offscreen desktop has
// none): a box says so with the page's address, in the program's language.
TEST_F(RightButtonTest, LinkPageWithoutABrowserSaysSoWithTheAddress)
{
    Start(
        scratch->Write("link.cp", "UTF-8\n1 #2\n{\n\tDescription: Source: P1097852\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n"));
    ValueScope<int32_t> polish(LanguageId, 0);
    Repaint();
    const QRect link = WindowState().mouse.descriptionLinks[0];
    ASSERT_FALSE(link.isEmpty());
    // A real mouse event goes through the view here, while the walk tests call the right-button
    // handler directly.
    QTest::mousePress(ProgramMainWindow()->View(), Qt::RightButton, Qt::NoModifier, link.center());
    ASSERT_EQ(OpenedMenus().size(), 1u);
    ASSERT_EQ(OpenedMenus()[0], ProgramMenus().problemLink.data());
    QAction* open = FindMenuAction(OpenedMenus()[0], 320);
    ASSERT_NE(open, nullptr);
    open->trigger();
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].caption, "Ostrzeżenie");
    EXPECT_EQ(prompt->Boxes()[0].text,
        "Nie udało się otworzyć strony: nie udało się uruchomić przeglądarki.\n" +
            WindowState().mouse.descriptionLinkTargets[0]);
    EXPECT_EQ(prompt->Boxes()[0].icon, platform::PromptIcon::Warning);
}

TEST_F(RightButtonTest, ProgressMenuGreysTheOrderItemsWithoutManualControl)
{
    StartOnWalk();
    QMenu* menu = ProgramMenus().progressArea.data();
    ASSERT_NE(menu, nullptr);
    // Level 2 is one the table above allows, so the manual-control flag alone decides the two
    // order items; item 250 stays enabled without it.
    WindowState().panel.hoverLevel = 2;
    EnableManualEngineControl = 0;
    ApplyProgressMenuState(*menu);
    EXPECT_FALSE(ItemEnabled(menu, 256));
    EXPECT_FALSE(ItemEnabled(menu, 257));
    EXPECT_TRUE(ItemEnabled(menu, 250));
    EnableManualEngineControl = 1;
    ApplyProgressMenuState(*menu);
    EXPECT_TRUE(ItemEnabled(menu, 256));
    EXPECT_TRUE(ItemEnabled(menu, 257));
    WindowState().panel.hoverLevel = 0;
}

TEST_F(RightButtonTest, MoveBackWithFewerThanTenMovesStopsAtTheStart)
{
    TChessProblem& problem = StartOnWalk();
    ASSERT_TRUE(ShowVariant(WalkMoves(), false, false, true));
    ASSERT_EQ(MovesMade(), 6);
    OnRightButtonDown(kHitMoveBack.center());
    // Compares pointers: going back must show the problem's own start board, not an equal copy.
    // All six undone moves must then be waiting in the redo list.
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
    EXPECT_EQ(ViewState().redoList[1].size(), 6u);
    // The redo button makes them again, at most ten.
    OnRightButtonDown(kHitRedo.center());
    EXPECT_EQ(MovesMade(), 6);
}

TEST_F(RightButtonTest, MoveOutsideEveryVariantCannotBeCommented)
{
    TChessProblem& problem = StartOnWalk();
    TChessboard& child = NextNodeSlot(*problem.m_pStartBoard);
    TMove move = MakeMove(MakeSquare(0, 0), MakeSquare(0, 3));
    ASSERT_NE(MakeWhiteMoveQuickGui(child, move), 0);
    ShowBoardNode(&child, false);
    Repaint();
    // Cleared after the repaint, so that the click has only its place in the move list to go by:
    // the first row, White's column.
    VariantClicks().regions.clear();
    OnRightButtonDown(QPoint(kMoveListLeft + 20, kMoveListTop + 2));
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].text, "You can add comments only to moves that belong to a variant");
    EXPECT_TRUE(OpenedMenus().empty());
}

TEST_F(RightButtonTest, MoveOfTheMainVariantOpensTheCommentMenu)
{
    TChessProblem& problem = StartOnWalk();
    TProblemTexts& main = problem.m_mapLanguageTexts[MainVariantName(LanguageId)];
    main.name = MainVariantName(LanguageId);
    main.moves = WalkMoves();
    ASSERT_TRUE(ShowVariant(main.moves, false, false, true));
    Repaint();
    VariantClicks().regions.clear();
    // Black's first move: row 0, second column.
    OnRightButtonDown(QPoint(kMoveListLeft + 80 + 20, kMoveListTop + 2));
    ASSERT_EQ(OpenedMenus().size(), 1u);
    EXPECT_EQ(OpenedMenus()[0], ProgramMenus().moveComment.data());
    // The target points into the stored variant itself, at index 1 (h7-h6), so it is valid only
    // while that vector of moves is not reallocated.
    EXPECT_EQ(InPlaceEditors().commentTarget, &problem.m_mapLanguageTexts.at(MainVariantName(LanguageId)).moves[1]);
}

TEST_F(RightButtonTest, VariantListEndsAtItsLastId)
{
    TChessProblem& problem = StartOnWalk();
    TVariantHit hit;
    // Makes v1000 to v1149, all counted as clicked. That is more than the menu takes: it must stop
    // at 100 items, with 1999 as the highest id.
    for (int i = 0; i < 150; ++i) {
        const std::string name = std::string("v").append(std::to_string(1000 + i));
        problem.m_mapLanguageTexts[name] = TProblemTexts{name, WalkMoves()};
        hit.clicked.insert(name);
    }
    QMenu* menu = ProgramMenus().variantList.data();
    ASSERT_NE(menu, nullptr);
    FillVariantListMenu(*menu, 0, hit);
    uint16_t last = 0;
    for (const QAction* action : menu->actions())
        last = std::max<uint16_t>(last, static_cast<uint16_t>(action->data().toInt()));
    EXPECT_EQ(last, 1999);
    EXPECT_EQ(menu->actions().size(), 100);
    EXPECT_EQ(VariantListMenu().names.size(), 100u);
}

TEST_F(RightButtonTest, SecondSectionLeavesTheBoardAfterTheChosenMove)
{
    TChessProblem& problem = StartOnWalk();
    problem.m_mapLanguageTexts["v"] = TProblemTexts{"v", WalkMoves()};
    TVariantHit hit;
    // Both variants belong to the group but only "v" was clicked, so "v" gets an enabled item and
    // "w" a greyed one. Below the separator only the clicked variant is listed, with its move
    // first.
    hit.clicked = {"v"};
    hit.group = {"v", "w"};
    problem.m_mapLanguageTexts["w"] = TProblemTexts{"w", WalkMoves()};
    QMenu* menu = ProgramMenus().variantList.data();
    ASSERT_NE(menu, nullptr);
    FillVariantListMenu(*menu, 5, hit);  // Black's third move
    std::vector<std::string> texts;
    for (const QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"v (3...h5-h4)", "w (3...h5-h4)", "-", "3...h5-h4 (v)"}));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    menu->actions()[3]->trigger();
    EXPECT_EQ(MovesMade(), 6);
    // The texts run parallel to the menu's entries, the separator included: two variants, the
    // separator and one move make four.
    ASSERT_EQ(VariantListMenu().moveTexts.size(), 4u);

    // Black's second move: four half-moves made.
    FillVariantListMenu(*menu, 3, hit);
    // The second fill must replace the first one's items; if it appended, index 3 would still lead
    // to the position after six half-moves instead of four.
    menu->actions()[3]->trigger();
    EXPECT_EQ(MovesMade(), 4);
    EXPECT_FALSE(StatusText().empty());
}
