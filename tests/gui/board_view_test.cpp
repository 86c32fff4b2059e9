/*
 * Checks what the main board view paints by grabbing the widget as an image and comparing regions
 * of it with numbered bitmaps or counting pixels of a colour. The view tests follow one path: add
 * a problem, show it, change the global window, view or thread state, then take a new shot,
 * because a shot is a fresh paint from that state. Hit areas are also read after a shot. The plain
 * tests at the end, without the fixture, call the functions that choose a bitmap, a colour or a
 * shortened text directly, with tables of inputs.
 */
#include "gui/board_view.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

#include "gui/board_bitmaps.h"
#include "problems/program_options.h"
#include "problems/value_scope.h"
#include "threads/processor_count.h"
#include "view_fixture.h"

namespace {

// Piece lists name a white piece with a capital letter and a black one with a small letter,
// followed by the square: here the white king on e1 and the black king on e8.
constexpr const char* kKings = "Ke1 ke8";

// Owns the view under test and publishes it through the global MainView, which the program's own
// functions, such as the panel resizing, work on. SetUp and TearDown mirror each other: the base
// fixture is set up first and torn down last.
class BoardViewTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        view = std::make_unique<BoardView>();
        MainView = view.get();
    }
    void TearDown() override
    {
        // The global pointer is emptied before the widget is destroyed, so nothing run during the
        // teardown can reach the view through it.
        MainView.clear();
        view.reset();
        ViewFixture::TearDown();
    }

    // grab() renders the widget into a pixmap, so state changed just before the call is in the
    // picture and no event loop is needed. Both this and Bitmap convert to RGB32, so that the
    // image comparison is between equal formats.
    QImage Shot() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage Bitmap(int number) { return BoardBitmap(number).toImage().convertToFormat(QImage::Format_RGB32); }
    // The bitmap stands at `at`, pixel for pixel.
    static bool Shows(const QImage& shot, QPoint at, int number)
    {
        const QImage bitmap = Bitmap(number);
        // The size compared is the bitmap's own, so a caller gives only the top left corner.
        // Anything painted over even one pixel of that area makes the result false; ShowsPart is
        // for those cases.
        return shot.copy(QRect(at, bitmap.size())) == bitmap;
    }
    // The region `part` (in the bitmap's own pixels) of the bitmap stands at `at`: for bitmaps that
    // others are drawn over.
    static bool ShowsPart(const QImage& shot, QPoint at, int number, const QRect& part)
    {
        return shot.copy(part.translated(at)) == Bitmap(number).copy(part);
    }
    static int CountColour(const QImage& shot, const QRect& area, const QColor& colour)
    {
        int count = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
        // A 28 by 33 area gives 924 pixels looked at.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += shot.pixelColor(x, y) == colour ? 1 : 0;
        }
        return count;
    }
    static bool AllWhite(const QImage& shot, const QRect& area)
    {
        // White must fill the whole area, so one pixel of text or of a button is enough for false.
        return CountColour(shot, area, Qt::white) == area.width() * area.height();
    }

    std::unique_ptr<BoardView> view;
};

using ProgressPanelSizeTest = BoardViewTest;

}  // namespace

TEST_F(BoardViewTest, KingsOnE1AndE8)
{
    AddProblem(1, kKings);
    Show(1);
    const QImage shot = Shot();
    // Squares are 50 pixels wide and the board's top left corner is at (0, 30). With files and
    // ranks counted from 0, a square is at x = file * 50, y = 30 + (7 - rank) * 50: e1 is file 4,
    // rank 0, so (200, 380).
    EXPECT_TRUE(Shows(shot, {200, 380}, 336));
    EXPECT_TRUE(Shows(shot, {200, 30}, 324));
    EXPECT_TRUE(Shows(shot, {0, 380}, 320));  // a1, dark and empty
    // The Start/stop button covers the bottom rows of the letters.
    EXPECT_TRUE(ShowsPart(shot, {0, 430}, 346, QRect(0, 0, 397, 33)));
    EXPECT_TRUE(Shows(shot, {400, 30}, 348));
    EXPECT_TRUE(Shows(shot, {0, 0}, 367));
    EXPECT_TRUE(Shows(shot, {599, 0}, 364));
}

TEST_F(BoardViewTest, AFlippedBoardTurnsSquaresAndStrips)
{
    AddProblem(1, "Ke1 Ra1 ke8 rh8");
    Show(1);
    // Flipped, both axes turn round: x = (7 - file) * 50, y = 30 + rank * 50. So e1 goes to (150,
    // 30) and h8 to (0, 380).
    WindowState().board.flipped = true;
    const QImage shot = Shot();
    EXPECT_TRUE(Shows(shot, {350, 30}, 344));  // a1: white rook, dark square
    EXPECT_TRUE(Shows(shot, {0, 380}, 331));   // h8: black rook, dark square
    EXPECT_TRUE(Shows(shot, {150, 30}, 336));  // e1
    EXPECT_TRUE(ShowsPart(shot, {0, 430}, 347, QRect(0, 0, 397, 33)));
    EXPECT_TRUE(Shows(shot, {400, 30}, 349));
}

TEST_F(BoardViewTest, MarkedCodesShowAnEmptySquareExceptTheBlackPawn)
{
    TChessProblem& problem = AddProblem(1, kKings);
    Show(1);
    struct Case {
        const char* name;
        uint8_t code;
        int bitmap;  // on d5, a light square
    };
    // Bit 0x20 marks a piece code. The marked black pawn is drawn as the plain one (330), while
    // the other marked codes tested give 333, the same picture as the code for no piece.
    const Case cases[] = {
        {"MarkedBlackPawn", BLACK_PAWN_FIXED, 330},
        {"BlackPawn", BLACK_PAWN, 330},
        {"MarkedWhitePawn", WHITE_PAWN | 0x20, 333},
        {"MarkedBlackKnight", BLACK_KNIGHT | 0x20, 333},
        {"NoPiece", 0x07, 333},
        {"WhiteKnight", WHITE_KNIGHT, 339},
    };
    // MakeSquare takes file and rank from 0, so (3, 4) is d5, drawn at x = 150, y = 30 + 3 * 50 =
    // 180.
    const Square d5 = MakeSquare(3, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        problem.m_pStartBoard->squares[d5] = c.code;
        EXPECT_TRUE(Shows(Shot(), {150, 180}, c.bitmap));
    }
    problem.m_pStartBoard->squares[d5] = 0;
}

TEST_F(BoardViewTest, ThreadCountColourAndExponent)
{
    AddProblem(1, kKings);
    Show(1);
    const QColor orange(219, 109, 34);
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    struct Case {
        const char* name;
        size_t threads;
        uint8_t levels;
        size_t processors;
        QColor colour;
        bool exponent;
    };
    // The colour compares threads to the power of levels with the processors: 4^2 = 16 is orange
    // against 16, red against 8 and green against 64. The exponent is expected only when both
    // numbers exceed 1: 4^1 and 1^3 are drawn without it.
    const Case cases[] = {
        {"SixteenProcessors", 4, 2, 16, orange, true},
        {"EightProcessors", 4, 2, 8, red, true},
        {"ManyProcessors", 4, 2, 64, green, true},
        {"OneLevel", 4, 1, 4, orange, false},
        {"OneThread", 1, 3, 2, green, false},
    };
    // The control spans (562,93)-(589,125); an exponent stands in its upper right, above the
    // count's own digit.
    const QRect control(562, 93, 28, 33);
    const QRect exponentArea(574, 93, 16, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These objects live for one pass of the loop, so the shot has to be taken inside it,
        // while the three globals hold the case's values.
        ValueScope<size_t> threads(ThreadsPerLevel, c.threads);
        ValueScope<uint8_t> levels(MultithreadingLevels, c.levels);
        ValueScope<size_t> processors(ProcessorCount, c.processors);
        const QImage shot = Shot();
        EXPECT_GT(CountColour(shot, control, c.colour), 0);
        EXPECT_EQ(CountColour(shot, exponentArea, c.colour) > 0, c.exponent);
        // The other two colours must be absent from the whole control, which shows that the count
        // and its exponent share one colour.
        for (const QColor& other : {orange, red, green}) {
            if (other != c.colour) {
                EXPECT_EQ(CountColour(shot, control, other), 0);
            }
        }
    }
}

TEST_F(BoardViewTest, TheThreadCountIsGreyedOffTheStartBoard)
{
    TChessProblem& problem = AddProblem(1, kKings);
    Show(1);
    // The count is drawn over the control: its upper arrow shows which picture it is.
    EXPECT_TRUE(ShowsPart(Shot(), {562, 93}, 393, QRect(0, 0, 28, 7)));
    // A copy of the start board linked to it as parent stands for a position reached by a move.
    // Being off the start board is what turns picture 393 into 394 and brings up the Move back
    // button.
    TChessboard child = *problem.m_pStartBoard;
    child.parent = problem.m_pStartBoard;
    child.halfMovesLeft = 2;
    ShowBoardNode(&child, false);
    const QImage shot = Shot();
    EXPECT_TRUE(Shows(shot, {562, 93}, 394));
    EXPECT_TRUE(Shows(shot, {430, 95}, 354));  // Move back
    // The child is a local object, so the start board is shown again before the child goes out of
    // scope.
    ShowBoardNode(problem.m_pStartBoard, false);
}

TEST_F(BoardViewTest, APendingStartBoardIsLeftOutUntilItIsShown)
{
    TChessProblem& problem = AddProblem(1, kKings);
    Show(1);
    ViewState().startBoardPending = true;
    // The 400 by 400 pixels are the whole board: with the flag set not even empty squares are
    // drawn. Showing the start board clears the flag and the pieces appear.
    EXPECT_TRUE(AllWhite(Shot(), QRect(0, 30, 400, 400)));
    view->show();
    ShowBoardNode(problem.m_pStartBoard, true);
    EXPECT_FALSE(ViewState().startBoardPending);
    EXPECT_TRUE(Shows(Shot(), {200, 380}, 336));
}

TEST_F(BoardViewTest, TargetFramesAndThePromotionChooser)
{
    AddProblem(1, kKings);
    Show(1);
    const QColor green(34, 204, 34);
    const QColor red(255, 0, 0);
    const QColor blue(128, 128, 255);
    // The top left corner of e4: x = 4 * 50, y = 30 + 4 * 50. The offsets below are counted from
    // here, 0 to 49 across the square.
    const QPoint e4(200, 230);
    struct Case {
        const char* name;
        bool illegal;
        bool positionSetting;
        QColor colour;
    };
    const Case cases[] = {
        {"Legal", false, false, green},
        {"Illegal", true, false, red},
        {"PositionSetting", false, true, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowState().board.dragTargetSquare = MakeSquare(4, 3);
        WindowState().board.dragTargetIllegal = c.illegal;
        WindowState().board.positionSettingMode = c.positionSetting;
        const QImage shot = Shot();
        // Three pixels wide on every edge, nothing inside.
        for (int inset = 0; inset < 3; ++inset) {
            // Offset 25 is the middle of an edge, away from the corners. Insets 0 to 2 test pixels
            // 0, 1, 2 and 49, 48, 47; pixel 3, tested after the loop, must already have another
            // colour.
            EXPECT_EQ(shot.pixelColor(e4 + QPoint(inset, 25)), c.colour);
            EXPECT_EQ(shot.pixelColor(e4 + QPoint(49 - inset, 25)), c.colour);
            EXPECT_EQ(shot.pixelColor(e4 + QPoint(25, inset)), c.colour);
            EXPECT_EQ(shot.pixelColor(e4 + QPoint(25, 49 - inset)), c.colour);
        }
        EXPECT_NE(shot.pixelColor(e4 + QPoint(3, 25)), c.colour);
    }
    // The last case left position setting on, which would colour the frame blue, so it is turned
    // off before the promotion square is tested.
    WindowState().board.positionSettingMode = false;
    WindowState().board.dragTargetSquare = MakeSquare(3, 7);  // d8
    WindowState().board.dragTargetIllegal = false;
    WindowState().board.dragTargetIsPromotion = true;
    const QImage shot = Shot();
    // On d8, at (150, 30), the chooser's picture keeps its inner 48 by 48 pixels and the green
    // frame is only one pixel wide, so the comparison leaves out the outermost pixel on each side.
    EXPECT_EQ(shot.copy(151, 31, 48, 48), Bitmap(351).copy(1, 1, 48, 48));
    EXPECT_EQ(shot.pixelColor(150, 30), green);
    EXPECT_NE(shot.pixelColor(151, 31), green);
}

TEST_F(BoardViewTest, SaveAndRedoFollowTheProblem)
{
    TChessProblem& problem = AddProblem(1, kKings);
    Show(1);
    QImage shot = Shot();
    EXPECT_TRUE(Shows(shot, {590, 90}, 377));
    // This area takes in the places of both Move back at (430, 95) and redo at (463, 95): on the
    // start board with nothing to redo, neither is drawn.
    EXPECT_TRUE(AllWhite(shot, QRect(427, 92, 66, 36)));
    problem.m_wsDescription = "Changed";
    // The redo list is kept under the problem's number, here 1. Squares are numbered rank * 8 +
    // file, so e1 is 4 and e2 is 12.
    ViewState().redoList[1] = {{MakeMove(4, 12), "Ke1-e2"}};
    shot = Shot();
    EXPECT_TRUE(Shows(shot, {590, 90}, 376));
    EXPECT_TRUE(Shows(shot, {463, 95}, 372));
}

TEST_F(BoardViewTest, StartStopFollowsTheSolve)
{
    TChessProblem& problem = AddProblem(1, kKings);
    Show(1);
    EXPECT_TRUE(Shows(Shot(), {0, 463}, 379));
    SetCurrentProblemRunning(true);
    EXPECT_TRUE(Shows(Shot(), {0, 463}, 387));
    problem.SetControlState(CS_PAUSE, kAllThreads);
    EXPECT_TRUE(Shows(Shot(), {0, 463}, 389));
    // The run and the pause are taken back first, so that the busy picture below can come only
    // from the regression test's flag.
    SetCurrentProblemRunning(false);
    problem.SetControlState(CS_RUN, kAllThreads);
    RegressionTestRunning = true;
    EXPECT_TRUE(Shows(Shot(), {0, 463}, 387));
}

TEST_F(BoardViewTest, PaletteInMoveModeAndInPositionSetting)
{
    AddProblem(1, kKings);
    Show(1);
    EXPECT_TRUE(Shows(Shot(), {430, 30}, 353));
    EXPECT_TRUE(Shows(Shot(), {400, 430}, 362));
    WindowState().board.positionSettingMode = true;
    WindowState().board.selectedPalettePiece = BLACK_ROOK;
    const QImage shot = Shot();
    EXPECT_TRUE(Shows(shot, {400, 430}, 361));
    // The rook's column 2 of Black's row: x 494 to 526, y 57 to 85, two pixels wide.
    const QColor green(34, 204, 34);
    EXPECT_EQ(shot.pixelColor(494, 70), green);
    EXPECT_EQ(shot.pixelColor(495, 70), green);
    EXPECT_EQ(shot.pixelColor(526, 70), green);
    EXPECT_EQ(shot.pixelColor(510, 57), green);
    EXPECT_EQ(shot.pixelColor(510, 85), green);
    EXPECT_NE(shot.pixelColor(496, 70), green);
}

TEST_F(BoardViewTest, DescriptionHitArea)
{
    TChessProblem& problem = AddProblem(1, kKings);
    Show(1);
    // Taken for its side effect: the paint sets the hit areas that are read next.
    Shot();
    // A short description gets x 120 to 589, ending just before the save button at 590. The long
    // one below may start further left, but not before 100 nor over the stipulation arrows.
    EXPECT_EQ(view->HitAreas().description, QRect(120, 0, 470, 30));
    problem.m_wsDescription = std::string(300, 'x');
    Shot();
    const QRect area = view->HitAreas().description;
    EXPECT_GE(area.left(), 100);
    EXPECT_GE(area.left(), view->HitAreas().stipulationArrows.right());
    EXPECT_LE(area.right(), 540);
    EXPECT_EQ(view->HitAreas().number.topLeft(), QPoint(31, 0));
}

TEST_F(BoardViewTest, TheTemporaryRegistersCountIsDrawnInGreenWhileNotSolving)
{
    TChessProblem& problem = AddProblem(1, kKings);
    problem.m_regTemporary.SetHashTableSize(1024, false);
    problem.m_regTemporary.SetCapacity(1u << 20);
    Show(1);
    const QRect box(1, 492, 99, 15);
    const QColor green(0, 128, 0);
    // No element: no text, and the tooltip keeps its least width.
    const int idleEmpty = CountColour(Shot(), box, green);
    EXPECT_EQ(view->HitAreas().registerCount.topLeft(), QPoint(1, 492));
    EXPECT_EQ(view->HitAreas().registerCount.width(), 2);
    // A rectangle with top 492 and height 0 has bottom 491, so an area of no height still passes.
    EXPECT_GE(view->HitAreas().registerCount.bottom(), 491);

    TChessboard board = *problem.m_pStartBoard;
    // The pawns add up on a copy of the start board: a2, then a2 and b2, then a2, b2 and c2. The
    // three positions differ, so they make three elements.
    for (int file = 0; file < 3; ++file) {
        board.squares[MakeSquare(file, 1)] = WHITE_PAWN;
        problem.m_regTemporary.Insert(3, board.squares, true);
    }
    ASSERT_EQ(problem.m_regTemporary.GetElementsIn(), 3);
    EXPECT_GT(CountColour(Shot(), box, green), idleEmpty);
    EXPECT_GT(view->HitAreas().registerCount.width(), 2);

    // While the problem is solved the count is left out.
    SetCurrentProblemRunning(true);
    const int solving = CountColour(Shot(), box, green);
    // Emptying the registers would change the green pixels if the count were still drawn; an equal
    // number shows that it is left out.
    problem.m_regTemporary.Clear(0, true);
    EXPECT_EQ(CountColour(Shot(), box, green), solving);
    SetCurrentProblemRunning(false);
}

TEST_F(BoardViewTest, BeforeTheMenusOnlyTheLoadersCount)
{
    AddProblem(1, kKings);
    Show(1);
    WindowState().paint.menusAttached = false;
    WindowState().paint.loadedProblemCount = 12;
    const QImage shot = Shot();
    // Everything below the top 30 rows stays white, although a problem is shown; only the strip at
    // the top has text.
    EXPECT_TRUE(AllWhite(shot, QRect(0, 30, 640, 480)));
    EXPECT_FALSE(AllWhite(shot, QRect(5, 5, 200, 25)));
}

TEST(StartStopBitmap, Table)
{
    struct Case {
        const char* name;
        TStartStopInputs in;
        int bitmap;
    };
    // Builds a case from the default inputs and changes only what it names. The expected results
    // depend on moveMode, startBoard and directMate being true by default.
    auto with = [](auto change) {
        TStartStopInputs in;
        change(in);
        return in;
    };
    // Busy states come first. Black to move gives 385 with no half moves left, otherwise 380 or
    // 381 by whether the defence is known, but 379 in position setting or in a move list. A solved
    // problem gives 383 only on the start board in move mode. Off the start board a known mate
    // gives 384 in a direct mate, and 379 in a selfmate.
    const Case cases[] = {
        {"Idle", {}, 379},
        {"Busy", with([](auto& i) { i.busy = true; }), 387},
        {"Paused", with([](auto& i) { i.busy = i.paused = true; }), 389},
        {"BlackNoMoves", with([](auto& i) { i.blackToMove = true; }), 385},
        {"DefenceUnknown", with([](auto& i) { i.blackToMove = true, i.halfMovesLeft = 4; }), 380},
        {"DefenceKnown", with([](auto& i) { i.blackToMove = true, i.halfMovesLeft = 4, i.defenceKnown = true; }), 381},
        {"BlackInPositionSetting", with([](auto& i) { i.blackToMove = true, i.moveMode = false; }), 379},
        {"BlackInMoveList", with([](auto& i) { i.blackToMove = true, i.moveList = true; }), 379},
        {"Solved", with([](auto& i) { i.solvedForHalfMoves = true; }), 383},
        {"Unsolved", with([](auto& i) { i.unsolvedForHalfMoves = true; }), 384},
        {"SolvedInPositionSetting", with([](auto& i) { i.solvedForHalfMoves = true, i.moveMode = false; }), 379},
        {"MateKnown", with([](auto& i) { i.startBoard = false, i.mateKnown = true; }), 384},
        {"MateKnownSelfmate", with([](auto& i) { i.startBoard = false, i.mateKnown = true, i.directMate = false; }),
            379},
        {"SolvedOffTheStart", with([](auto& i) { i.startBoard = false, i.solvedForHalfMoves = true; }), 379},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartStopBitmap(c.in), c.bitmap);
    }
}

TEST(ThreadCountColour, PowerAgainstProcessors)
{
    struct Case {
        size_t threads;
        size_t levels;
        size_t processors;
        QColor colour;
    };
    // The rows for 16, 8 and 17 processors put the power 4^2 = 16 exactly at, above and just below
    // the count. 32^64 is 2^320, which no size_t holds: wrapped round in 64 bits it would be 0 and
    // look green, so the overflow has to count as above.
    const Case cases[] = {
        {4, 2, 16, QColor(219, 109, 34)}, {4, 2, 8, QColor(255, 0, 0)}, {4, 2, 17, QColor(0, 255, 0)},
        {7, 0, 1, QColor(219, 109, 34)},    // no levels: the power is 1
        {32, 64, 1000, QColor(255, 0, 0)},  // past every size: above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threads * 1000 + c.levels);
        EXPECT_EQ(ThreadCountColour(c.threads, c.levels, c.processors), c.colour);
    }
}

TEST_F(ProgressPanelSizeTest, TheLargePanelGrowsWithTheTask)
{
    struct Case {
        int moves;
        int height;
    };
    // The move counts stand on both sides of the steps: 30 and 31, then 64 and 65. Past 65 the
    // height stays at 912, even for 300 moves.
    const Case cases[] = {{30, 592}, {31, 662}, {64, 662}, {65, 912}, {300, 912}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        ResetView();
        // The global is set again for each case, as SetUp does, since the resizing functions take
        // no view as argument.
        MainView = view.get();
        AddProblem(1, kKings, c.moves);
        Show(1);
        EXPECT_FALSE(ResizeForProgressPanel(false));
        EXPECT_EQ(view->height(), 510);
        // Passing true switches the panel's size: the first call grows the view from 510, the
        // second returns it to 510, and both return true. Passing false leaves the height alone
        // and returns false. The refit between them must not change a size that already suits the
        // task.
        EXPECT_TRUE(ResizeForProgressPanel(true));
        EXPECT_EQ(view->height(), c.height);
        EXPECT_EQ(view->width(), 640);
        RefitProgressPanel();
        EXPECT_EQ(view->height(), c.height);
        EXPECT_TRUE(ResizeForProgressPanel(true));
        EXPECT_EQ(view->height(), 510);
    }
}

TEST(EllipsizeText, ShortensUntilItFits)
{
    const QFontMetrics metrics(QFont("DejaVu Sans", 10));
    const QString text = "A long description of the problem with its source and its award";
    // A text that fits comes back unchanged, without dots.
    EXPECT_EQ(EllipsizeText(metrics, text, 10000), text);
    for (const int width : {300, 120, 60}) {
        SCOPED_TRACE(width);
        const QString shown = EllipsizeText(metrics, text, width);
        EXPECT_TRUE(shown.endsWith("..."));
        // With the three dots cut off, what is left must be the beginning of the text: shortening
        // takes characters only from the end. The width limit includes the dots.
        EXPECT_TRUE(text.startsWith(shown.chopped(3)));
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
    }
    // Never fewer than six characters are kept, even when they do not fit.
    EXPECT_EQ(EllipsizeText(metrics, text, 5), "A long...");
}
