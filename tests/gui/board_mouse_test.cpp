/*
 * Sends real mouse events to the board view and checks what the handlers make of them: moves and
 * promotions by dragging, position setting, the palette, the move list, the buttons, the
 * description's links and the status text. A press picks a piece up, moves update the target, and
 * the release carries out the action, so buttons and links are clicked with a release alone.
 * Several click targets are computed while painting, so a test has to paint after a change before
 * it can aim. The window, panel and mouse state is shared by the process; the fixture or the test
 * itself puts back what it changed.
 */
#include "gui/board_mouse.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "gui/board_bitmaps.h"
#include "gui/board_view.h"
#include "gui/main_window.h"
#include "gui/move_panel.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_layout.h"
#include "gui/window_state.h"
#include "precalc_data.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "problems/value_scope.h"
#include "scripted_prompt.h"
#include "support/test_position.h"
#include "tablebase/saved_tablebase_data.h"
#include "threads/processor_count.h"
#include "view_fixture.h"

// Takes the web addresses the program hands to the system instead of the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // QDesktopServices calls the slot by its name, so Open must stay a public slot under exactly
    // this name, and the class needs Q_OBJECT and the moc include at the end of the file.
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler("http", this, "Open");
        QDesktopServices::setUrlHandler("https", this, "Open");
    }
    ~UrlCatcher() override
    {
        // Without this QDesktopServices would go on calling an object that no longer exists.
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }
    std::vector<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

namespace {

// The centre of `square`'s cell on the screen.
QPoint CellCentre(int square, bool flipped)
{
    // Cells are 50 pixels wide and the board's lower edge lies at y 430. For b7 (file 1, rank 6)
    // this gives x 75 and y 430 - 300 - 25 = 105; flipped it becomes file 6, rank 1, so x 325 and
    // y 355.
    int file = FileOf(static_cast<Square>(square));
    int rank = RankOf(static_cast<Square>(square));
    if (flipped) {
        file = 7 - file;
        rank = 7 - rank;
    }
    return QPoint(file * 50 + 25, 430 - rank * 50 - 25);
}

// A window around the view; the mouse reaches the handlers through the window's event filter.
class BoardMouseTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // These three values change how a press or release is treated: a release nested in
        // another, a running animation, and the start button's corner. Each test begins with all
        // of them off, whatever the one before left.
        WindowState().mouse.buttonUpDepth = 0;
        MoveAnimationActive = false;
        StartButtonCornerFlag = false;
    }
    void TearDown() override
    {
        // The global view goes first, so that it does not refer to a view whose window is already
        // destroyed; the base fixture is torn down last.
        MainView.clear();
        window.reset();
        WindowState().mouse.descriptionLinks = {};
        WindowState().mouse.descriptionLinkTargets = {};
        ViewFixture::TearDown();
    }
    void Open(const PositionText& pieces, int moves = 2, uint8_t type = PT_DIRECTMATE)
    {
        // The order matters: the problem exists before the window does, MainView is set before the
        // problem is shown, and the pending events run last, so that the first layout and paint
        // are over when the test aims its mouse.
        AddProblem(1, pieces, moves, type);
        window = std::make_unique<MainWindow>();
        MainView = window->View();
        Show(1);
        window->show();
        QCoreApplication::processEvents();
    }
    QWidget* View() const { return window->View(); }
    void Press(const QPoint& point) const { QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, point); }
    void Move(const QPoint& point) const
    {
        // No button changes during a move, but the left one is reported as held, which is how Qt
        // describes a drag in progress.
        QMouseEvent move(QEvent::MouseMove, point, View()->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(View(), &move);
    }
    void Release(const QPoint& point, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseRelease(View(), button, Qt::NoModifier, point);
    }
    void Drag(const QPoint& from, const QPoint& to) const
    {
        Press(from);
        Move(to);
        Release(to);
    }
    // Grabbing paints the view at once, so some tests call this only for what painting records.
    // The fixed format lets pixels and whole images be compared.
    QImage Shot() const { return View()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<MainWindow> window;
};

TEST(BoardSquareAt, EdgesCountAsTheBoard)
{
    struct Case {
        QPoint point;
        bool flipped;
        int square;
    };
    // Columns begin at multiples of 50 and rows at 31, 81 and so on down to 381. So (49, 429) is
    // still a1, and (50, 380) is the first column and last row of pixels of b2. The right edge x
    // 400 still counts as the last column, while 401, 30 and 431 are outside.
    const Case cases[] = {
        {{400, 430}, false, MakeSquare(7, 0)},
        {{400, 430}, true, MakeSquare(0, 7)},
        {{0, 31}, false, MakeSquare(0, 7)},
        {{49, 429}, false, MakeSquare(0, 0)},
        {{50, 380}, false, MakeSquare(1, 1)},
        {{401, 430}, false, -1},
        {{0, 30}, false, -1},
        {{0, 431}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y() << (c.flipped ? " flipped" : ""));
        EXPECT_EQ(BoardSquareAt(c.point, c.flipped), c.square);
    }
}

TEST(PaletteColumns, PiecesBothWaysAndTheirErrors)
{
    // The palette's last two columns both hold a pawn, so the way back from piece to column is not
    // unique: it answers 5 for both.
    const uint8_t kinds[] = {KIND_KING, KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT, KIND_PAWN, KIND_PAWN};
    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(ColumnToPiece(column), kinds[column]);
        // Black is added to the kind to show that the column depends on the kind alone; the
        // palette's row holds the colour.
        ValueScope<uint8_t> chosen(WindowState().board.selectedPalettePiece,
            static_cast<uint8_t>(kinds[column] | COLOUR_BLACK));
        EXPECT_EQ(PieceToColumn(), column == 6 ? 5 : column);
    }
    EXPECT_THROW(ColumnToPiece(7), std::runtime_error);
    EXPECT_THROW(ColumnToPiece(-1), std::runtime_error);
    {
        // Nothing chosen is an ordinary state with its own answer, unlike an unknown kind, which
        // throws below.
        ValueScope<uint8_t> none(WindowState().board.selectedPalettePiece, 0);
        EXPECT_EQ(PieceToColumn(), kNoPaletteColumn);
    }
    ValueScope<uint8_t> unknown(WindowState().board.selectedPalettePiece, static_cast<uint8_t>(COLOUR_WHITE | 3));
    // Caught by hand because the message is compared too, which EXPECT_THROW cannot do.
    try {
        PieceToColumn();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown figure code passed to PieceToColumn.");
    }
}

TEST(NextPeekedThread, CyclesThroughAllThreadsAndA)
{
    // Each array lists the stops in order for three threads, and each neighbouring pair is one
    // step. The value -1 lies between the last thread and the first, in both directions.
    const int16_t up[] = {-1, 1, 2, 3, -1};
    const int16_t down[] = {-1, 3, 2, 1, -1};
    for (int i = 0; i + 1 < 5; ++i) {
        EXPECT_EQ(NextPeekedThread(up[i], 3, true), up[i + 1]);
        EXPECT_EQ(NextPeekedThread(down[i], 3, false), down[i + 1]);
    }
}

TEST_F(BoardMouseTest, APawnPromotesByTheQuarterOfItsRelease)
{
    // The quarter is taken as seen on the screen and does not turn with the board: the upper left
    // gives a queen in both orientations.
    struct Case {
        const char* name;
        bool flipped;
        QPoint release;
        PieceCode piece;
    };
    // b8's cell: x 50..99 and y 31..80 unflipped; x 300..349 and y 381..430 flipped.
    const Case cases[] = {
        {"UpperLeft", false, {60, 40}, WHITE_QUEEN},
        {"LowerLeft", false, {60, 70}, WHITE_BISHOP},
        {"UpperRight", false, {90, 40}, WHITE_ROOK},
        {"LowerRight", false, {90, 70}, WHITE_KNIGHT},
        {"FlippedUpperLeft", true, {310, 390}, WHITE_QUEEN},
        {"FlippedLowerLeft", true, {310, 420}, WHITE_BISHOP},
        {"FlippedUpperRight", true, {340, 390}, WHITE_ROOK},
        {"FlippedLowerRight", true, {340, 420}, WHITE_KNIGHT},
    };
    Open("Ka1 Pb7 kh3");
    TChessProblem& problem = *CurrentProblemPtr();
    const int b7 = MakeSquare(1, 6);
    const int b8 = MakeSquare(1, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the start board, since the drag before it has moved the
        // view to the promoted position.
        ShowBoardNode(problem.m_pStartBoard, false);
        WindowState().board.flipped = c.flipped;
        // The source is computed for the orientation, while the release points are screen
        // positions written out for it.
        Drag(CellCentre(b7, c.flipped), c.release);
        ASSERT_NE(DisplayedBoard, problem.m_pStartBoard);
        EXPECT_EQ(DisplayedBoard->squares[b8], c.piece);
        EXPECT_EQ(DisplayedBoard->squares[b7], 0);
        EXPECT_EQ(WindowState().board.dragSourceSquare, -1);
        EXPECT_EQ(HighlightedSquare.load(), -1);
    }
}

TEST_F(BoardMouseTest, AReleaseOnTheSourceSquareMakesNoMove)
{
    Open("Ka1 Pb7 kh3");
    TChessboard* start = DisplayedBoard;
    const QPoint a1 = CellCentre(MakeSquare(0, 0), false);
    Press(a1);
    EXPECT_EQ(WindowState().board.dragSourceSquare, MakeSquare(0, 0));
    EXPECT_EQ(HighlightedSquare.load(), MakeSquare(0, 0));
    // Five pixels further, from (25, 405) to (30, 410), is still within a1's cell, so this release
    // counts as one on the source.
    Release(a1 + QPoint(5, 5));
    EXPECT_EQ(DisplayedBoard, start);
    EXPECT_EQ(WindowState().board.dragSourceSquare, -1);
    EXPECT_EQ(HighlightedSquare.load(), -1);
}

TEST_F(BoardMouseTest, OnlyTheSideToMoveIsPickedUpAndIllegalMovesAreDropped)
{
    Open("Ka1 Pb7 kh3");
    TChessboard* start = DisplayedBoard;
    Press(CellCentre(MakeSquare(7, 2), false));  // the Black king
    EXPECT_EQ(WindowState().board.dragSourceSquare, -1);
    // A release without a picked up piece has to be harmless: it ends the refused press and must
    // not move anything.
    Release(CellCentre(MakeSquare(7, 3), false));
    Drag(CellCentre(MakeSquare(0, 0), false), CellCentre(MakeSquare(0, 3), false));  // Ka1-a4
    EXPECT_EQ(DisplayedBoard, start);
    EXPECT_EQ(HighlightedSquare.load(), -1);
    // The king on a1 could be picked up a moment ago; with an animation running the same press is
    // ignored.
    MoveAnimationActive = true;
    Press(CellCentre(MakeSquare(0, 0), false));
    EXPECT_EQ(WindowState().board.dragSourceSquare, -1);
}

TEST_F(BoardMouseTest, AMoveToAMateInOneSaysSoAndFillsTheLine)
{
    // Three moves are five half-moves. White's and Black's drags below use up two of them, which
    // leaves the 3 expected later.
    Open("Kf6 Qb1 kh8 pa5", 3);
    TChessProblem& problem = *CurrentProblemPtr();
    Drag(CellCentre(MakeSquare(5, 5), false), CellCentre(MakeSquare(6, 5), false));  // Kf6-g6
    ASSERT_NE(DisplayedBoard, problem.m_pStartBoard);
    // The first move played from the start board becomes the head of the problem's solution tree.
    EXPECT_EQ(problem.m_pSolutionTree, DisplayedBoard);
    Drag(CellCentre(MakeSquare(0, 4), false), CellCentre(MakeSquare(0, 3), false));  // a5-a4
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, 3);
    // White, to move again, mates with Qb1-b8, since the king on g6 covers g7 and h7.
    EXPECT_EQ(StatusText(), "#1 in current position");
    // The move list shows both moves, Black's with no mark.
    QCoreApplication::processEvents();
    // The tests here take a panel frame only under the display lock, and only after pending events
    // have run.
    std::lock_guard guard(DisplayLock);
    const TMovePanelFrame frame = TakeMovePanelFrame(problem, *DisplayedBoard, true, false);
    ASSERT_EQ(frame.moves.size(), 2u);
    // Both moves share one row: White's stands in column 0 and Black's in column 1.
    EXPECT_EQ(MovePanelFigures.lastRow, 0);
    EXPECT_EQ(MovePanelFigures.lastColumn, 1);
}

TEST_F(BoardMouseTest, ClicksOnTheMoveListTakeBackAndRedo)
{
    Open("Kf6 Qb1 kh8 pa5", 3);
    Drag(CellCentre(MakeSquare(5, 5), false), CellCentre(MakeSquare(6, 5), false));
    Drag(CellCentre(MakeSquare(0, 4), false), CellCentre(MakeSquare(0, 3), false));
    // Called for its side effect: it lays the list out again and refreshes MovePanelFigures, which
    // tell where the cells are. Without it after each change a click would be judged by the old
    // layout.
    const auto paint = [] {
        std::lock_guard guard(DisplayLock);
        TakeMovePanelFrame(*CurrentProblemPtr(), *DisplayedBoard, true, false);
    };
    paint();
    // White's first move: one move back.
    Release(QPoint(480, 140));
    // The click on White's move keeps that move and takes back Black's, so 4 half-moves are left
    // and one move waits in the redo list.
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, 4);
    EXPECT_EQ(ViewState().redoList[1].size(), 1u);
    paint();
    EXPECT_EQ(MovePanelFigures.redoShown, 1);
    // The move taken back, shown after it: redone.
    Release(QPoint(560, 140));
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, 3);
    EXPECT_TRUE(ViewState().redoList[1].empty());
    paint();
    // Below the last cell nothing happens.
    Release(QPoint(480, 170));
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, 3);
}

TEST_F(BoardMouseTest, AnInvalidStartPositionRefusesTheFirstMove)
{
    // The Black king stands in check with White to move.
    Open("Ka1 Rh1 kh3");
    TChessboard* start = DisplayedBoard;
    Drag(CellCentre(MakeSquare(0, 0), false), CellCentre(MakeSquare(0, 1), false));
    EXPECT_EQ(DisplayedBoard, start);
    EXPECT_EQ(StatusText().rfind("Invalid position", 0), 0u) << StatusText();
}

TEST_F(BoardMouseTest, TheDragShowsItsTargetOnTheScreen)
{
    const QColor green(34, 204, 34);
    const QColor red(255, 0, 0);
    Open("Ka1 Pb7 kh3");
    struct Case {
        const char* name;
        int source;
        int target;
        QColor colour;
    };
    // The king on a1 can step to a2 but cannot reach e4, so the same drag is framed in green once
    // and in red once.
    const Case cases[] = {
        {"Reachable", MakeSquare(0, 0), MakeSquare(0, 1), green},
        {"Unreachable", MakeSquare(0, 0), MakeSquare(4, 3), red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(CellCentre(c.source, false));
        Move(CellCentre(c.target, false));
        EXPECT_EQ(WindowState().board.dragTargetSquare, c.target);
        const QImage shot = Shot();
        // Half a cell back from the centre is the cell's upper left corner. The frame is then
        // sampled at half height from the left: insets 0, 1 and 2 have its colour and inset 3 no
        // longer does, so it is exactly three pixels thick.
        const QPoint cell = CellCentre(c.target, false) - QPoint(25, 25);
        for (int inset = 0; inset < 3; ++inset)
            EXPECT_EQ(shot.pixelColor(cell + QPoint(inset, 25)), c.colour);
        EXPECT_NE(shot.pixelColor(cell + QPoint(3, 25)), c.colour);
        Release(QPoint(620, 300));  // off the board: the drag ends
        EXPECT_EQ(WindowState().board.dragTargetSquare, -1);
    }
    // Over a free last-rank square the promotion chooser stands there.
    Press(CellCentre(MakeSquare(1, 6), false));
    // The pawn stands on b7, and this point lies in the cell of b8.
    Move(QPoint(60, 40));
    EXPECT_TRUE(WindowState().board.dragTargetIsPromotion);
    // The screen is copied from (51, 31) and the bitmap from (1, 1), so the chooser's origin has
    // to be at (50, 30); its first row and column of pixels are left out of the comparison.
    const QImage shot = Shot();
    EXPECT_EQ(shot.copy(51, 31, 48, 48),
        BoardBitmap(kBitmapPromotionWhite).toImage().convertToFormat(QImage::Format_RGB32).copy(1, 1, 48, 48));
    Release(QPoint(620, 300));
}

TEST_F(BoardMouseTest, PositionSettingMovesRemovesAndPlacesPieces)
{
    Open("Ka1 Pb6 kh3");
    TChessProblem& problem = *CurrentProblemPtr();
    TChessboard& start = *problem.m_pStartBoard;
    // The result is not the new mode: entering returns false, leaving with a valid position
    // returns true, and leaving with an invalid one returns false as well.
    EXPECT_FALSE(TogglePositionSetting());
    EXPECT_TRUE(WindowState().board.positionSettingMode);
    EXPECT_FALSE(IsMoveMode());
    const int a1 = MakeSquare(0, 0);
    const int b6 = MakeSquare(1, 5);
    const int c1 = MakeSquare(2, 0);
    const int d4 = MakeSquare(3, 3);

    // A drag frames its target in the position-setting colour.
    Press(CellCentre(a1, false));
    Move(CellCentre(c1, false));
    const QImage shot = Shot();
    // 25 pixels left of the centre is the cell's left edge, where the frame runs.
    EXPECT_EQ(shot.pixelColor(CellCentre(c1, false) - QPoint(25, 0)), QColor(128, 128, 255));
    Release(CellCentre(c1, false));
    EXPECT_EQ(start.squares[c1], WHITE_KING);
    EXPECT_EQ(start.squares[a1], 0);
    // Position setting edits the start board in place. No move is made, so no child node appears
    // and the shown board stays the same.
    EXPECT_EQ(DisplayedBoard, &start);

    // Dragged off the board: the pawn goes.
    Drag(CellCentre(b6, false), QPoint(620, 300));
    EXPECT_EQ(start.squares[b6], 0);

    // A Black rook from the palette (column 2, lower row) onto an empty square.
    Press(QPoint(430 + 2 * 32 + 5, 80));
    Release(QPoint(430 + 2 * 32 + 5, 80));
    EXPECT_EQ(WindowState().board.selectedPalettePiece, BLACK_ROOK);
    Press(CellCentre(d4, false));
    Release(CellCentre(d4, false));
    EXPECT_EQ(start.squares[d4], BLACK_ROOK);

    // Takes the place of real message boxes and records them, so that the empty list proves the
    // valid position was accepted without a word.
    ScriptedPrompt prompt;
    EXPECT_TRUE(TogglePositionSetting());
    EXPECT_FALSE(WindowState().board.positionSettingMode);
    EXPECT_TRUE(prompt.Boxes().empty());
}

TEST_F(BoardMouseTest, LeavingWithTwoWhiteKingsShowsTheErrorAndStillLeaves)
{
    Open("Ka1 Kc1 kh3");
    TogglePositionSetting();
    ScriptedPrompt prompt;
    EXPECT_FALSE(TogglePositionSetting());
    // The mode ends although the position is refused, so the user is told about the error but not
    // held in the mode.
    EXPECT_FALSE(WindowState().board.positionSettingMode);
    ASSERT_EQ(prompt.Boxes().size(), 1u);
    EXPECT_EQ(prompt.Boxes()[0].icon, platform::PromptIcon::Warning);
    EXPECT_FALSE(prompt.Boxes()[0].text.empty());
}

TEST_F(BoardMouseTest, StartingWithAnInvalidPositionInPositionSettingStartsNothing)
{
    Open("Ka1 Kc1 kh3");
    TogglePositionSetting();
    ScriptedPrompt prompt;
    // Starting ends position setting first; the check of the two White kings then stops the solve
    // before it begins.
    StartSolving(false);
    EXPECT_FALSE(IsCurrentProblemRunning());
    EXPECT_FALSE(WindowState().board.positionSettingMode);
}

TEST_F(BoardMouseTest, TheHandToolIsRefusedDuringASolve)
{
    Open("Ka1 kh3");
    // Only the flag is raised, no solve runs. It is lowered again before the checks, because a
    // failing ASSERT would leave the test early and pass the flag on.
    SetCurrentProblemRunning(true);
    ScriptedPrompt prompt;
    // The refusal returns true although the mode was not entered, so only the mode itself tells
    // the two cases apart.
    EXPECT_TRUE(TogglePositionSetting());
    SetCurrentProblemRunning(false);
    EXPECT_FALSE(WindowState().board.positionSettingMode);
    ASSERT_EQ(prompt.Boxes().size(), 1u);
    EXPECT_EQ(prompt.Boxes()[0].text, "The tool is unavailable when engine is analysing a position");
}

TEST_F(BoardMouseTest, TheStipulationStaysWithinItsLimits)
{
    Open("Ka1 kh3", 1);
    TChessProblem& problem = *CurrentProblemPtr();
    QCoreApplication::processEvents();
    // The arrows follow the stipulation's text: each click aims at the last painted place.
    const auto click = [this](bool raise) {
        QCoreApplication::processEvents();
        // The upper part of the rectangle raises the stipulation and the lower part lowers it,
        // hence the points two pixels inside the top and bottom edges.
        const QRect arrows = static_cast<BoardView*>(View())->HitAreas().stipulationArrows;
        ASSERT_FALSE(arrows.isEmpty());
        Release(QPoint(arrows.center().x(), raise ? arrows.top() + 2 : arrows.bottom() - 2));
    };
    {
        // Outside position setting only the note comes.
        ScriptedPrompt prompt;
        click(true);
        EXPECT_EQ(problem.m_shPlies, 1);
        ASSERT_EQ(prompt.Boxes().size(), 1u);
        EXPECT_EQ(prompt.Boxes()[0].caption, "Information");
    }
    TogglePositionSetting();
    // One half-move is the lower limit. A step is a whole move, so the click upwards leads from 1
    // to 3 half-moves.
    click(false);
    EXPECT_EQ(problem.m_shPlies, 1);
    click(true);
    EXPECT_EQ(problem.m_shPlies, 3);
    EXPECT_EQ(problem.m_pStartBoard->halfMovesLeft, 3);
    // From 3 to 599 are 298 steps of two, so the last of the 300 clicks run against the upper
    // limit. 599 half-moves are 300 moves, 2 x 300 - 1.
    for (int i = 0; i < 300; ++i)
        click(true);
    EXPECT_EQ(problem.m_shPlies, 599);
    // The original length follows the edited one, so the new stipulation replaces the old one in
    // both fields.
    EXPECT_EQ(problem.m_shOriginalPlies, 599);
}

TEST_F(BoardMouseTest, ThreadsPerLevelStayWithinTheThreadTree)
{
    Open("Ka1 kh3");
    struct Case {
        uint8_t levels;
        size_t highest;
    };
    // 31 + 31^2 + 31^3 = 30783 fits below 32767; 32 does not.
    const Case cases[] = {{1, 32}, {2, 32}, {3, 31}};
    // The counter has one hit area: a release near its top adds a thread, one near its bottom
    // takes one away.
    const QPoint up(kHitThreadCount.center().x(), kHitThreadCount.top() + 2);
    const QPoint down(kHitThreadCount.center().x(), kHitThreadCount.bottom() - 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.levels));
        ValueScope<uint8_t> levels(MultithreadingLevels, c.levels);
        ValueScope<size_t> threads(ThreadsPerLevel, 1);
        // Forty clicks are more than the 31 steps between 1 and 32, so both loops are sure to run
        // into their limit.
        for (int i = 0; i < 40; ++i)
            Release(up);
        // With one or two levels the plain limit of 32 decides, since 32 + 32^2 = 1056 is far from
        // the sum's limit; only the third level makes the sum decide.
        EXPECT_EQ(ThreadsPerLevel, c.highest);
        for (int i = 0; i < 40; ++i)
            Release(down);
        EXPECT_EQ(ThreadsPerLevel, 1u);
    }
}

TEST_F(BoardMouseTest, StartStopClicks)
{
    Open("Ka1 kh3");
    // A middle click elsewhere does nothing.
    Release(QPoint(200, 200), Qt::MiddleButton);
    EXPECT_FALSE(IsCurrentProblemRunning());
    // While only the regression test runs a click ends it and starts nothing.
    RegressionTestRunning = true;
    // This point lies on the start button, which later tests click as well.
    Release(QPoint(30, 480));
    EXPECT_FALSE(RegressionTestRunning.load());
    EXPECT_FALSE(IsCurrentProblemRunning());
    // Every release outside the button's corner clears the corner flag.
    StartButtonCornerFlag = true;
    Release(QPoint(200, 200), Qt::MiddleButton);
    EXPECT_FALSE(StartButtonCornerFlag.load());
}

TEST_F(BoardMouseTest, StartInPositionSettingEndsItAndSolves)
{
    Open("Ka1 Rb2 kh8");
    TogglePositionSetting();
    ASSERT_TRUE(WindowState().board.positionSettingMode);
    ScriptedPrompt prompt;
    Release(QPoint(30, 480));
    EXPECT_FALSE(WindowState().board.positionSettingMode);
    // Solving goes on in other threads, so either sign of it counts: the running flag or a live
    // solving thread.
    EXPECT_TRUE(IsCurrentProblemRunning() || SolvingThreadCount() != 0);
    // Waiting keeps solving threads from working on the problem while the fixture takes it apart.
    WaitForSolvingThreads();
    EXPECT_FALSE(IsCurrentProblemRunning());
}

TEST_F(BoardMouseTest, CtrlClickOnStartAsksForTheHeuristicsDialog)
{
    Open("Ka1 Rb2 kh8");
    ScriptedPrompt prompt;
    // Sent directly because the fixture's Release passes no modifier keys.
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 480));
    EXPECT_EQ(CurrentProblemPtr()->m_bAskHeuristicsOnce, 1);
    WaitForSolvingThreads();
    // The second click starts from the start board again. Being a plain click, it has to put the
    // request back to 0 rather than leave the earlier one standing.
    ShowBoardNode(CurrentProblemPtr()->m_pStartBoard, false);
    Release(QPoint(30, 480));
    EXPECT_EQ(CurrentProblemPtr()->m_bAskHeuristicsOnce, 0);
    WaitForSolvingThreads();
}

TEST_F(BoardMouseTest, ANestedReleaseDoesNothing)
{
    Open("Ka1 kh3");
    ValueScope<size_t> threads(ThreadsPerLevel, 1);
    // A depth of 1 looks like a release whose handler is still at work. The click on the thread
    // counter would otherwise raise it to 2; now neither the count nor the depth may change.
    WindowState().mouse.buttonUpDepth = 1;
    Release(QPoint(kHitThreadCount.center().x(), kHitThreadCount.top() + 2));
    EXPECT_EQ(ThreadsPerLevel, 1u);
    EXPECT_EQ(WindowState().mouse.buttonUpDepth, 1);
    WindowState().mouse.buttonUpDepth = 0;
}

TEST_F(BoardMouseTest, TheDescriptionsLinksAreDrawnInBlueAndRecorded)
{
    Open("Ka1 kh3");
    CurrentProblemPtr()->m_wsDescription = "Source: P1097852";
    // The description is set after the window was opened, so it takes this paint to find the link
    // and record its rectangle and target.
    const QImage shot = Shot();
    ASSERT_FALSE(WindowState().mouse.descriptionLinks[0].isEmpty());
    EXPECT_TRUE(WindowState().mouse.descriptionLinks[1].isEmpty());
    EXPECT_NE(WindowState().mouse.descriptionLinkTargets[0].find("PROBID='P1097852'"), std::string::npos);
    // The underline runs the link's width in blue.
    const QRect link = WindowState().mouse.descriptionLinks[0];
    // Counts blue pixels down the column through the link's centre. One is enough: the underline
    // crosses that column whatever the letters look like in the font at hand.
    int blue = 0;
    for (int y = link.top(); y <= link.bottom(); ++y)
        blue += shot.pixelColor(link.center().x(), y) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_GE(blue, 1);
    // Plain text before the link is not blue.
    int plainBlue = 0;
    for (int y = link.top(); y <= link.bottom(); ++y)
        plainBlue += shot.pixelColor(link.left() - 3, y) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_EQ(plainBlue, 0);
}

TEST(OpenDescriptionLink, OnlyWebAddressesAreOpened)
{
    for (const char* target : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "", "ftp://x.org"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(OpenDescriptionLink(target));
    }
}

TEST(LayOutDescriptionLinks, LinksSitAfterTheTextInFrontOfThem)
{
    const QFont font;
    // The expected places are computed with the same metrics as the layout, so the test holds for
    // whatever font the system offers.
    const QFontMetrics metrics(font);
    // A segment without a target is plain text: it takes up width but no link slot. So the fourth
    // segment becomes link 1 and slot 2 stays empty.
    const std::vector<TLinkSegment> segments = {{"Source: ", ""}, {"P12", "https://a/"}, {" and ", ""},
        {"M3", "http://b/"}};
    // Built from two corner points, a QRect includes both, so its right is 500 and its bottom 20.
    const QRect area(QPoint(100, 5), QPoint(500, 20));
    LayOutDescriptionLinks(metrics, segments, area);
    const int first = 100 + metrics.horizontalAdvance("Source: ");
    EXPECT_EQ(WindowState().mouse.descriptionLinks[0].left(), first);
    EXPECT_EQ(WindowState().mouse.descriptionLinks[0].width(), metrics.horizontalAdvance("P12"));
    EXPECT_EQ(WindowState().mouse.descriptionLinks[0].top(), 5);
    EXPECT_EQ(WindowState().mouse.descriptionLinks[0].bottom(), 20);
    EXPECT_EQ(WindowState().mouse.descriptionLinks[1].left(),
        first + metrics.horizontalAdvance("P12") + metrics.horizontalAdvance(" and "));
    EXPECT_EQ(WindowState().mouse.descriptionLinkTargets[1], "http://b/");
    EXPECT_TRUE(WindowState().mouse.descriptionLinks[2].isEmpty());

    // A link reaching the area's end is cut 41 pixels short of it.
    LayOutDescriptionLinks(metrics, {{std::string(200, 'x'), "http://c/"}}, area);
    EXPECT_EQ(WindowState().mouse.descriptionLinks[0].right(), 500 - 41);
    // There is no fixture here to clear the shared links, and a rectangle left behind could catch
    // a click in a later test.
    WindowState().mouse.descriptionLinks = {};
    WindowState().mouse.descriptionLinkTargets = {};
}

TEST_F(BoardMouseTest, AClickOnADescriptionLinkOpensItsAddress)
{
    Open("Ka1 kh3");
    CurrentProblemPtr()->m_wsDescription = "Source: P1097852";
    // The picture is not used; painting records the link's rectangle that the clicks below need.
    Shot();
    ASSERT_FALSE(WindowState().mouse.descriptionLinks[0].isEmpty());
    UrlCatcher catcher;
    // The plain text before the link opens nothing.
    Release(QPoint(WindowState().mouse.descriptionLinks[0].left() - 3,
        WindowState().mouse.descriptionLinks[0].center().y()));
    EXPECT_TRUE(catcher.opened.empty());
    Release(WindowState().mouse.descriptionLinks[0].center());
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0].scheme(), "https");
    // Fully decoded, so that characters which the address carries as percent escapes compare as
    // plain text.
    EXPECT_TRUE(catcher.opened[0].query(QUrl::FullyDecoded).endsWith("PROBID='P1097852'"))
        << catcher.opened[0].toString().toStdString();
}

// Without a browser (the offscreen desktop has none) a box says so with the page's address.
TEST_F(BoardMouseTest, AClickOnALinkWithoutABrowserSaysSoWithTheAddress)
{
    // The box is compared word for word, so the language is fixed for this test.
    ValueScope<int32_t> english(LanguageId, 1);
    Open("Ka1 kh3");
    CurrentProblemPtr()->m_wsDescription = "Source: P1097852";
    Shot();
    ASSERT_FALSE(WindowState().mouse.descriptionLinks[0].isEmpty());
    // Copied before the click, to be compared with the address on the box's second line.
    const std::string address = WindowState().mouse.descriptionLinkTargets[0];
    ScriptedPrompt prompt;
    Release(WindowState().mouse.descriptionLinks[0].center());
    ASSERT_EQ(prompt.Boxes().size(), 1u);
    EXPECT_EQ(prompt.Boxes()[0].caption, "Warning");
    EXPECT_EQ(prompt.Boxes()[0].text, "The page could not be opened: no browser could be started.\n" + address);
    EXPECT_EQ(prompt.Boxes()[0].icon, platform::PromptIcon::Warning);
}

TEST_F(BoardMouseTest, AfterBlacksReplyThePrecalculatedDataGiveTheStatus)
{
    PrecalcData data;
    struct Case {
        const char* name;
        // Moves to the mate from the reached position: 3 reads as #3, 0 as no mate, and 255 as not
        // known, which leaves the status empty.
        uint8_t stored;
        const char* status;
    };
    const Case cases[] = {
        {"Mate", 3, "#3 in current position"},
        {"NoMate", 0, "No mate in this position"},
        {"Unknown", 255, ""},
    };
    // Built on its own as the position after Ka1-a2 and kh5-h6, so the status appears only if the
    // board reached by dragging is looked up as the same position.
    const TChessboard reached = BoardOf("Ka2 Rb2 kh6", {.derive = Derive::SetUp});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.Store(reached, c.stored);
        Open("Ka1 Rb2 kh5", 3);
        Drag(CellCentre(MakeSquare(0, 0), false), CellCentre(MakeSquare(0, 1), false));  // Ka1-a2
        Drag(CellCentre(MakeSquare(7, 4), false), CellCentre(MakeSquare(7, 5), false));  // kh5-h6
        ASSERT_EQ(DisplayedBoard->halfMovesLeft, 3);
        EXPECT_EQ(StatusText(), c.status);
        // Each case opens problem 1 anew, so the window and the view are taken down here in the
        // fixture's order.
        MainView.clear();
        window.reset();
        ResetView();
    }
}

TEST_F(BoardMouseTest, WithoutPrecalculatedDataTheTemporaryRegisterGivesTheStatus)
{
    // Eight men: no precalculated data can cover the position.
    const char* const pieces = "Ka1 Rb2 Pc2 Pd2 Pe2 kh5 pa7 pb7";
    const TChessboard reached = BoardOf("Ka2 Rb2 Pc2 Pd2 Pe2 kh6 pa7 pb7", {.derive = Derive::SetUp});
    struct Case {
        const char* name;
        uint16_t mate;  // half-moves stored as a mate; 0 none
        const char* status;
    };
    // Five half-moves are shown as #3, since (5 + 1) / 2 = 3. With 0 nothing is inserted, and the
    // look-up has to end with an empty status.
    const Case cases[] = {
        {"Stored", 5, "Temp.reg.: #3 (or less) in current position"},
        {"Absent", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(pieces, 3);
        TChessProblem& problem = *CurrentProblemPtr();
        // The register gets its size by hand because no solve has run that would have prepared it.
        problem.m_regTemporary.SetHashTableSize(16384, false);
        problem.m_regTemporary.SetCapacity(1u << 20);
        if (c.mate != 0)
            problem.m_regTemporary.Insert(c.mate, reached.squares, true);
        Drag(CellCentre(MakeSquare(0, 0), false), CellCentre(MakeSquare(0, 1), false));  // Ka1-a2
        Drag(CellCentre(MakeSquare(7, 4), false), CellCentre(MakeSquare(7, 5), false));  // kh5-h6
        ASSERT_EQ(DisplayedBoard->halfMovesLeft, 3);
        EXPECT_EQ(StatusText(), c.status);
        // The look-up kept the register's size for a short task, and what it held.
        EXPECT_EQ(problem.m_regTemporary.HashTableSize(), 16384u);
        MainView.clear();
        window.reset();
        ResetView();
    }
}

TEST(PrecalculatedDataMayCover, SevenMenOrASingleQueenMateType)
{
    EXPECT_TRUE(PrecalculatedDataMayCover(BoardOf("Ka1 Qb2 Rc3 Bd4 Ne5 kh8 ph7")));
    // The seven men from above with a pawn on g7 added: one man too many for the ordinary limit.
    TestPosition eight("Ka1 Qb2 Rc3 Bd4 Ne5 kh8 ph7 pg7");
    EXPECT_FALSE(PrecalculatedDataMayCover(eight.Node()));
    // The analysis data decided the single-queen mate: the custom type may have data.
    eight.Node().analysisData->m_ucSingleQueenMateState = 0;
    EXPECT_TRUE(PrecalculatedDataMayCover(eight.Node()));
    // The analysis data are reached through a pointer, so the changed field is put back instead of
    // being left for other users.
    eight.Node().analysisData->m_ucSingleQueenMateState = kSingleQueenMateUndecided;
}

TEST(PeekableThreads, BoardThreadsToTheLevelsWithTheFirstMovesForOneFactor)
{
    struct Case {
        uint8_t boardThreads;
        uint8_t levels;
        uint8_t firstMoves;
        // The threads per board to the power of the levels: 2^2 = 4. Once the first moves are
        // counted they replace one factor, 2 x 5 = 10. The result has 16 bits, and 32^4 = 2^20 has
        // nothing in its low 16, hence 0.
        uint16_t threads;
    };
    const Case cases[] = {
        {2, 2, 0, 4},                // the first moves are not counted yet
        {2, 2, 5, 10},               // 2 x 2 with one 2 replaced by the 5 first moves
        {4, 1, 3, 3}, {1, 3, 5, 1},  // one thread per level: no factor to replace
        {32, 4, 0, 0},               // 32^4 in 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.boardThreads) << "^" << int(c.levels) << " " << int(c.firstMoves));
        TChessProblem problem;
        problem.m_byBoardThreads = c.boardThreads;
        problem.m_byLevels = c.levels;
        problem.m_byProgressFactor = c.firstMoves;
        EXPECT_EQ(PeekableThreads(problem), c.threads);
    }
}

TEST_F(BoardMouseTest, TheRotateAndPanelSizeButtons)
{
    Open("Ka1 kh3");
    Release(kHitRotate.center());
    EXPECT_TRUE(WindowState().board.flipped);
    // Drawn from Black's side: a1 sits at the top right.
    EXPECT_EQ(BoardSquareAt(QPoint(375, 55), WindowState().board.flipped), MakeSquare(0, 0));
    Release(kHitRotate.center());
    EXPECT_FALSE(WindowState().board.flipped);
    // Kept so that the second click can be checked to bring back exactly the old height, not
    // merely a smaller one.
    const int height = View()->height();
    Release(kHitPanelSize.center());
    EXPECT_TRUE(WindowState().panel.largeProgressPanel);
    EXPECT_GT(View()->height(), height);
    Release(kHitPanelSize.center());
    EXPECT_FALSE(WindowState().panel.largeProgressPanel);
    EXPECT_EQ(View()->height(), height);
    // Their tooltip and their neighbours keep apart.
    EXPECT_FALSE(kHitRotate.intersects(kHitSave));
    EXPECT_FALSE(kHitPanelSize.intersects(kHitRotate));
}

// A saved tablebase answer for `board` listing `moves`, each a draw.
void SaveTablebaseAnswer(const TChessboard& board, std::initializer_list<std::pair<int, int>> moves)
{
    TTablebaseReply reply;
    reply.result = 0;
    for (const auto& [from, to] : moves) {
        TTablebaseMove m{};
        m.from = static_cast<uint8_t>(from);
        m.to = static_cast<uint8_t>(to);
        m.SetDtm(kTablebaseUnknownDtm);
        m.dtz = 255;
        reply.moves.push_back(m);
    }
    // The count is stored beside the list and has to agree with it, so it is taken after the last
    // move was added.
    reply.moveCount = static_cast<int16_t>(reply.moves.size());
    // The reply is complete before the lock is taken; only the entry into the shared map happens
    // under it.
    std::lock_guard lock(SavedTablebaseDataLock);
    SavedTablebaseData[TablebaseKey(board, 0)] = reply;
}

TEST_F(BoardMouseTest, AClickOnALegalMoveOfTheDetailsMakesIt)
{
    // One move is one half-move: the king's step uses it up and leaves 0, which the second half of
    // the test relies on.
    Open("Ka1 Qb2 kh8", 1);
    TChessProblem& problem = *CurrentProblemPtr();
    SaveTablebaseAnswer(*problem.m_pStartBoard, {{MakeSquare(0, 0), MakeSquare(0, 1)}});
    // With this tab chosen the frame lists the saved moves as detail cells, and their rectangles
    // are where the test clicks.
    WindowState().panel.positionDetailsTab = true;
    const auto paint = [] {
        std::lock_guard guard(DisplayLock);
        return TakeMovePanelFrame(*CurrentProblemPtr(), *DisplayedBoard, true, false);
    };
    const TMovePanelFrame frame = paint();
    ASSERT_EQ(frame.detailCells.size(), 1u);
    Release(frame.detailCells[0].rect.center());
    ASSERT_NE(DisplayedBoard, problem.m_pStartBoard);
    EXPECT_EQ(DisplayedBoard->lastMove.from, MakeSquare(0, 0));
    EXPECT_EQ(DisplayedBoard->lastMove.to, MakeSquare(0, 1));
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, 0);
    // Past the stipulation a listed move is refused with a note.
    SaveTablebaseAnswer(*DisplayedBoard, {{MakeSquare(7, 7), MakeSquare(6, 7)}});
    const TMovePanelFrame last = paint();
    ASSERT_EQ(last.detailCells.size(), 1u);
    TChessboard* shown = DisplayedBoard;
    Release(last.detailCells[0].rect.center());
    EXPECT_EQ(DisplayedBoard, shown);
    EXPECT_EQ(StatusText(), "No more moves can be made because of stipulation #1");
    // The tab and the saved answers are shared by the process, so they are put back for the tests
    // that follow.
    WindowState().panel.positionDetailsTab = false;
    ClearSavedTablebaseData();
}

}  // namespace

#include "board_mouse_test.moc"
