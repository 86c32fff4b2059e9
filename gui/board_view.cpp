/*
 * Paints the whole client area and records the hit areas that belong to what was painted.
 * PaintFrame first lets TakeViewFrame copy the problem, board and window state under DisplayLock
 * into a TViewFrame, then draws from that copy after the lock is released. While drawing it fills
 * m_hitAreas and, through LayOutDescriptionLinks, the link areas in WindowState, which must be
 * laid out before DrawDescriptionLinks reads them. StartStopBitmap, ThreadCountColour and
 * EllipsizeText work from their arguments alone. The functions at the end repaint the view and fit
 * its height to the progress panel and the length of the shown task.
 */
#include "gui/board_view.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#include "globreg/global_register.h"
#include "gui/board_bitmaps.h"
#include "gui/message_texts.h"
#include "gui/move_panel.h"
#include "gui/progress_panel.h"
#include "gui/solving.h"
#include "gui/view_layout.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/description_links.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "shell/running_problems.h"
#include "solve/window_helpers.h"
#include "threads/processor_count.h"

namespace {

// Layout of the client area.
constexpr int kTopStripHeight = 30;
constexpr int kNumberLeft = 31;
constexpr int kNextButtonLeft = 599;
constexpr int kArrowsWidth = 22;
constexpr int kBoardTop = 30;
constexpr int kSquareSize = 50;
constexpr QRect kBoardArea(0, 30, 400, 400);
constexpr QPoint kFileLetters(0, 430);
constexpr QPoint kRankDigits(400, 30);
constexpr QPoint kPositionSettingButton(400, 430);
constexpr QPoint kPalette(430, 30);
// Starts one pixel left of the palette bitmap and covers x 429 to 622 and y 30 to 84; it is
// cleared to white before the tabs are drawn in the palette's place.
constexpr QRect kPaletteArea(429, 30, 194, 55);
constexpr QPoint kMoveBack(430, 95);
constexpr QPoint kRedo(463, 95);
// Covers x 427 to 492, so that clearing it wipes both move buttons or the elapsed time but stops
// short of the tag button at x 498.
constexpr QRect kMoveButtonsArea(427, 92, 66, 36);
constexpr QPoint kTagButton(498, 93);
constexpr QPoint kOptionsButton(532, 95);
constexpr QPoint kThreadControl(562, 93);
// Ends at x 589, just before the save button at 590. The thread count is also centred in this
// rectangle.
constexpr QRect kThreadControlHit(562, 93, 28, 33);
constexpr QPoint kSaveButton(590, 90);
constexpr QPoint kStartStopButton(0, 463);
constexpr QPoint kPeekedThreadIcon(610, 480);
constexpr QRect kPeekedThreadLabel(620, 477, 25, 20);
constexpr QRect kInitialisationText(5, 5, 635, 25);
// The temporary register's count: its text box, and the top-left corner and least size of its
// tooltip rectangle.
constexpr QRect kRegisterCountText(1, 492, 99, 15);
constexpr int kRegisterCountMinWidth = 2;

// Descriptions: the hit area stays within these bounds; without a description it is fixed.
constexpr int kDescriptionMinLeft = 100;
constexpr int kDescriptionMaxRight = 540;
constexpr QRect kEmptyDescriptionArea(120, 0, 470, 30);
// A title taller than this is drawn at a display scaling the layout was not made for.
constexpr int kStandardTitleHeight = 18;

// Heights the enlarged progress panel adds, by the task's half-moves.
constexpr uint16_t kShortTaskHalfMoves = 60;
// Both limits are inclusive: 60 half-moves still get 82 extra pixels, 61 to 128 get 152, and 129
// or more get 402.
constexpr uint16_t kMediumTaskHalfMoves = 128;
constexpr int kShortTaskExtra = 82;
constexpr int kMediumTaskExtra = 152;
constexpr int kLongTaskExtra = 402;

const QColor kWhite(255, 255, 255);
const QColor kLegalTarget(34, 204, 34);
const QColor kIllegalTarget(255, 0, 0);
const QColor kPositionSettingFrame(128, 128, 255);
const QColor kLinkColour(0, 0, 255);
// Link hit areas end at least this many pixels before the description's right end.
constexpr int kLinkRightMargin = 41;
const QColor kThreadsAbove(255, 0, 0);
const QColor kThreadsEqual(219, 109, 34);
const QColor kThreadsBelow(0, 255, 0);
const QColor kRegisterCount(0, 128, 0);
const QColor kSmallButtonFrame(160, 173, 184);

// Palette columns by piece kind; 255: none.
uint8_t PaletteColumn(uint8_t pieceCode)
{
    // The mask drops the colour, so a white and a black piece of one kind share a column; the
    // caller picks the row by colour.
    switch (pieceCode & KIND_MASK) {
    case KIND_KING: return 0;
    case KIND_QUEEN: return 1;
    case KIND_ROOK: return 2;
    case KIND_BISHOP: return 3;
    case KIND_KNIGHT: return 4;
    case KIND_PAWN: return 5;
    default: return 255;
    }
}

// The code a square is drawn with: marked codes (0x20) show an empty square, except the marked
// black pawn.
uint8_t DrawnCode(uint8_t code)
{
    // Must come before the test of 0x20, which would otherwise turn the marked pawn into an empty
    // square.
    if (code == BLACK_PAWN_FIXED)
        return BLACK_PAWN;
    if (code & 0x20)
        return 0;
    return code;
}

// The top-left corner of a square's cell, the view's orientation applied.
QPoint SquareCell(int square, bool flipped)
{
    int file = FileOf(static_cast<Square>(square));
    int rank = RankOf(static_cast<Square>(square));
    if (flipped) {
        file = 7 - file;
        rank = 7 - rank;
    }
    // Rank 7 is the top row, so y falls as the rank rises; 350 is seven squares of 50. File 4,
    // rank 0 gives (200, 380); flipped it becomes file 3, rank 7 and gives (150, 30).
    return QPoint(kSquareSize * file, kBoardTop + 350 - kSquareSize * rank);
}

// A frame one pixel wide on the inner edge of `rect`, as a frame drawn with a brush.
void FrameRect(QPainter& painter, const QRect& rect, const QColor& colour)
{
    // An empty rectangle has no inner edge; without this return, its right and bottom would lie
    // before its left and top and lines would still be drawn.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

void DrawBitmap(QPainter& painter, const QPoint& at, int number) { painter.drawPixmap(at, BoardBitmap(number)); }

// The rotate button: a framed circular arrow.
void DrawRotateButton(QPainter& painter, const QRect& area)
{
    // The pen and brush set below are undone by restore, so the caller goes on drawing with its
    // own.
    painter.save();
    FrameRect(painter, area, kSmallButtonFrame);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    // The circle sits left of the middle, so that the arrowhead on its right keeps a pixel clear
    // of the frame.
    const QRect circle = area.adjusted(2, 4, -6, -4);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
    painter.drawArc(circle, 60 * 16, 270 * 16);
    // The arrowhead points down, its base three pixels above the tip. The base reaches
    // circle.right() + 4, which is area.right() - 2, leaving the column next to the frame free.
    const QPoint tip(circle.right() + 1, circle.top() + 3);
    painter.drawPolygon(QPolygon({tip, tip + QPoint(-3, -3), tip + QPoint(3, -3)}));
    painter.restore();
}

// The progress panel's size button: a framed triangle, down to enlarge the panel, up to shrink it.
void DrawPanelSizeButton(QPainter& painter, const QRect& area, bool large)
{
    painter.save();
    FrameRect(painter, area, kSmallButtonFrame);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    const int left = area.left() + 4;
    const int right = area.right() - 4;
    // The apex lies halfway between the base corners; the same three x values serve both
    // directions and only the y values swap.
    const int middle = (left + right) / 2;
    const int top = area.top() + 5;
    const int bottom = area.bottom() - 5;
    if (large)
        painter.drawPolygon(QPolygon({QPoint(left, bottom), QPoint(right, bottom), QPoint(middle, top)}));
    else
        painter.drawPolygon(QPolygon({QPoint(left, top), QPoint(right, top), QPoint(middle, bottom)}));
    painter.restore();
}

// Texts of the small numbers are drawn without smoothing, in their one colour.
QFont Unsmoothed(QFont font)
{
    // `font` is a copy, so a font member passed in, such as m_fntSmall, keeps its own smoothing.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The copy of the view that one paint draws from.
struct TViewFrame {
    // While this is false, only it and loadedProblems are filled; the other fields keep the
    // defaults given here.
    bool menusAttached = false;
    uint32_t loadedProblems = 0;
    bool hasProblem = false;
    bool showBoard = false;  // false without a board, or while a starting solve has shown none
    // Piece codes by square number: those of the position hovered over in the move panel, or else
    // of the shown board.
    TBoardSquares squares = {};
    bool flipped = false;
    bool moveMode = true;
    bool solving = false;
    QString numberText;
    QString titleText;  // number, ". " and stipulation
    QString description;
    std::vector<TLinkSegment> links;  // the description's segments up to its last link; empty: none
    int startStopBitmap = kBitmapStart;
    bool showMoveBack = false;
    bool showRedo = false;
    bool modified = false;
    bool threadControlActive = false;
    // The count shown is threadsPerLevel to the power of levels; its colour compares that power
    // with processors.
    size_t threadsPerLevel = 1;
    size_t levels = 1;
    size_t processors = 1;
    bool showPeek = false;
    bool largePanel = false;
    // -1 stands for all threads and is labelled "A".
    int16_t peekedThread = -1;
    // -1 means no square, for the drag target as for the highlighted one.
    int dragTarget = -1;
    int highlighted = -1;
    bool dragIllegal = false;
    bool dragPromotion = false;
    uint8_t selectedPalettePiece = 0;
    bool showTabs = false;
    // Stays at its defaults when no board is shown, and is then still handed to PaintMovePanel.
    TMovePanelFrame panel;
    bool showRegisterCount = false;
    QString registerCount;  // empty for none
    int64_t elapsedSeconds = 0;
};

// Whether the shown position has precalculated data to detail; the register taken for the
// look-up is released at once.
TStartStopInputs StartStopInputsOf(const TChessProblem& problem, const TChessboard* board, bool solving, bool moveMode)
{
    TStartStopInputs in;
    // Each state is read once into a local, so that `busy` and `paused` are derived from the same
    // values even if another thread changes them meanwhile.
    const uint8_t showState = MainVariantShowState.load(std::memory_order_relaxed);
    const uint8_t animationState = VariantAnimationState.load(std::memory_order_relaxed);
    in.busy = solving || RegressionTestRunning.load(std::memory_order_relaxed) || showState != 0 || animationState != 0;
    in.paused = problem.m_ctl.IsPaused() || showState == 2 || animationState >= 2;
    in.moveMode = moveMode;
    in.moveList = problem.m_byType == PT_NOSTIPULATION;
    in.directMate = problem.m_byType == PT_DIRECTMATE;
    // Without a board the fields that depend on one keep their defaults; the type and busy fields
    // are already set.
    if (!board)
        return in;
    in.blackToMove = !board->IsWhiteToMove();
    in.halfMovesLeft = board->halfMovesLeft;
    in.startBoard = IsShownStartBoard(problem, board);
    // A busy problem shows the stop or resume bitmap whatever the register holds, so the look-ups
    // below are spared.
    if (in.busy)
        return in;
    // Takes the move that the look-ups answer with; it is discarded, as only whether something was
    // found matters here.
    TMove move{};
    // The look-up is made just where StartStopBitmap reads its result: Black to move in move mode,
    // no plain move list, and half-moves left.
    if (in.moveMode && in.blackToMove && !in.moveList && in.halfMovesLeft != 0)
        in.defenceKnown =
            problem.m_regSolved.LookupDefence(board->halfMovesLeft, board->squares, &move) != kSolvedUnknown;
    const TSolvedProblemHeader& header = problem.m_regSolved.GetSolvedProblemHeader();
    const auto halfMoves = static_cast<int16_t>(board->halfMovesLeft);
    in.solvedForHalfMoves = header.IsSolvedFor(halfMoves);
    in.unsolvedForHalfMoves = header.IsUnsolvedFor(halfMoves);
    // On the start board the header's two answers above decide instead, so the mate look-up is
    // kept for later positions of direct mates.
    if (in.moveMode && !in.startBoard && in.directMate)
        in.mateKnown = problem.m_regSolved.LookupMate(board->halfMovesLeft, board->squares, &move) != kSolvedUnknown;
    return in;
}

// Draws each laid-out link over its place in blue, underlined.
void DrawDescriptionLinks(QPainter& painter, const QFontMetrics& metrics, const std::vector<TLinkSegment>& links)
{
    painter.save();
    painter.setPen(kLinkColour);
    // Counts the segments with a URL and nothing else, in step with LayOutDescriptionLinks, so
    // that index and area belong together.
    size_t link = 0;
    for (const TLinkSegment& segment : links) {
        if (segment.m_sUrl.empty())
            continue;
        if (link >= WindowState().mouse.descriptionLinks.size())
            break;
        // The slot is used up even when its area is empty; otherwise a link without room would
        // shift the areas of those after it.
        const QRect area = WindowState().mouse.descriptionLinks[link++];
        if (area.isEmpty())
            continue;
        // The full description has already been drawn in black here; the white fill removes it
        // before the blue text goes on top.
        painter.fillRect(area, Qt::white);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(segment.m_wsText));
        const int underline = area.top() + metrics.ascent() + 1;
        painter.drawLine(area.left(), underline, area.right(), underline);
    }
    painter.restore();
}

// Under DisplayLock: everything the paint needs, so that no live state is read while drawing.
TViewFrame TakeViewFrame()
{
    TViewFrame frame;
    // Read with acquire: once the flag is seen set, whatever was written before a releasing store
    // of it can be seen too.
    frame.menusAttached = WindowState().paint.menusAttached.load(std::memory_order_acquire);
    frame.loadedProblems = WindowState().paint.loadedProblemCount.load(std::memory_order_relaxed);
    // Returns before the lock and before any problem or board is looked at; the paint then shows
    // the loading count alone.
    if (!frame.menusAttached)
        return frame;

    // Held until the copy is complete, so that board, problem and marks belong to one moment.
    // PaintFrame calls ProgressPanelExtraHeight, which takes this lock itself, after this function
    // has returned.
    std::lock_guard guard(DisplayLock);
    frame.flipped = WindowState().board.flipped;
    frame.moveMode = IsMoveMode();
    frame.threadsPerLevel = ThreadsPerLevel;
    frame.largePanel = WindowState().panel.largeProgressPanel;
    frame.levels = MultithreadingLevels;
    frame.processors = ProcessorCount;
    frame.peekedThread = PeekedThread;
    frame.dragTarget = WindowState().board.dragTargetSquare;
    frame.highlighted = HighlightedSquare.load(std::memory_order_relaxed);
    frame.dragIllegal = WindowState().board.dragTargetIllegal;
    frame.dragPromotion = WindowState().board.dragTargetIsPromotion;
    frame.selectedPalettePiece = WindowState().board.selectedPalettePiece;

    const TChessProblem* problem = CurrentProblemPtr();
    const TChessboard* board = DisplayedBoard;
    frame.hasProblem = problem != nullptr;
    if (!problem)
        return frame;
    frame.solving = IsCurrentProblemRunning();
    // A side effect of painting: the running state found here is also published for others to read
    // without the lock.
    CurrentProblemSolving.store(frame.solving ? 1 : 0, std::memory_order_relaxed);

    if (board && !ViewState().startBoardPending.load(std::memory_order_acquire)) {
        frame.showBoard = true;
        // A hovered entry of the move panel shows its position in place of the board's; -1 means
        // that nothing is hovered. Only the squares are replaced, while the buttons still follow
        // the real board.
        if (WindowState().panel.hoverIndex != -1)
            frame.squares = WindowState().panel.hoverSquares;
        else
            std::memcpy(frame.squares.data(), board->squares, frame.squares.size());
    }

    frame.elapsedSeconds = ProblemElapsedSeconds(problem->m_nNumber);
    frame.numberText = QString::number(problem->m_nNumber);
    // Caught here rather than in PaintFrame, where the same exception would replace the whole view
    // by the error text.
    try {
        frame.titleText = frame.numberText + ". " + QString::fromStdString(StipulationText(*problem));
    } catch (const std::exception&) {
        // A type without a stipulation text shows the number alone.
        frame.titleText = frame.numberText + ". ";
    }
    frame.description = QString::fromStdString(problem->m_wsDescription);
    // The plain search for http links is the fallback when the description holds no links that
    // SplitDescriptionLinks recognises; both fill the same segment list.
    if (!SplitDescriptionLinks(problem->m_wsDescription, frame.links))
        ExtractHttpLinks(problem->m_wsDescription, frame.links);

    frame.startStopBitmap = StartStopBitmap(StartStopInputsOf(*problem, board, frame.solving, frame.moveMode));

    const bool presenting = MainVariantShowState.load(std::memory_order_relaxed) != 0 ||
        VariantAnimationState.load(std::memory_order_relaxed) != 0;
    // Without a board there is nothing to take back, so this counts as the start and hides the
    // move-back button.
    const bool atStart = !board || IsShownStartBoard(*problem, board);
    frame.showMoveBack = !atStart && !presenting;
    // Looked up with find, so that a problem without a redo list does not get an empty one merely
    // by being painted.
    const auto redo = ViewState().redoList.find(problem->m_nNumber);
    frame.showRedo = redo != ViewState().redoList.end() && !redo->second.empty() && !presenting;
    frame.modified = IsProblemModified();
    // The thread count can be changed only before a solve, on the start board with White to move;
    // the test of `board` also guards the call, as `atStart` is true without one.
    frame.threadControlActive = !frame.solving && atStart && board && board->IsWhiteToMove();
    // With one thread on one level there is nothing to choose between, so the peek display stays
    // away.
    frame.showPeek = frame.solving && (problem->m_byBoardThreads > 1 || problem->m_byLevels > 1);
    if (DisplayedBoard && frame.showBoard)
        frame.panel = TakeMovePanelFrame(*CurrentProblemPtr(), *DisplayedBoard, frame.moveMode, frame.solving);
    frame.showTabs = frame.panel.tabs;
    // During a solve the count is hidden, except while the register is being cleared.
    frame.showRegisterCount = !frame.solving || ClearingRegister.load();
    if (frame.showRegisterCount)
        frame.registerCount = QString::fromStdString(FormatElementCount(*problem));
    return frame;
}

}  // namespace

// Chooses by the first rule that fits, so the order matters: a running or paused activity, then
// Black to move in move mode, then what is known about the start board or a later direct-mate
// position, and finally the plain start bitmap.
int StartStopBitmap(const TStartStopInputs& in)
{
    if (in.busy)
        return in.paused ? kBitmapResume : kBitmapStop;
    if (in.moveMode && in.blackToMove && !in.moveList) {
        // Tested before defenceKnown, because StartStopInputsOf makes no look-up at zero
        // half-moves left.
        if (in.halfMovesLeft == 0)
            return kBitmapStartNoMoves;
        return in.defenceKnown ? kBitmapStartDefenceKnown : kBitmapStartDefenceUnknown;
    }
    if (in.startBoard) {
        // Solved is asked first and wins if both answers are set. In position setting neither
        // counts and the plain bitmap is shown.
        if (in.moveMode && in.solvedForHalfMoves)
            return kBitmapStartSolved;
        if (in.moveMode && in.unsolvedForHalfMoves)
            return kBitmapStartOneBook;
    } else if (in.moveMode && in.directMate && in.mateKnown) {
        return kBitmapStartOneBook;
    }
    return kBitmapStart;
}

// With 4 threads on 2 levels the power is 16: red on 8 processors, orange on 16 and green on 32.
// Zero levels leave the power at 1.
QColor ThreadCountColour(size_t threads, size_t levels, size_t processors)
{
    // threads ^ levels, held at the largest size_t: any overflow is above every processor count.
    size_t power = 1;
    for (size_t i = 0; i < levels; ++i) {
        // Dividing the limit finds an overflow before the multiplication could wrap round to a
        // small, seemingly harmless number. Zero threads are excluded first, to avoid dividing by
        // zero.
        if (threads != 0 && power > std::numeric_limits<size_t>::max() / threads) {
            power = std::numeric_limits<size_t>::max();
            break;
        }
        power *= threads;
    }
    if (power > processors)
        return kThreadsAbove;
    return power == processors ? kThreadsEqual : kThreadsBelow;
}

// Shortens the text from its end until it fits with "..." added. At least six characters are kept,
// so for a very small maxWidth the result can still be wider than asked.
QString EllipsizeText(const QFontMetrics& metrics, const QString& text, int maxWidth)
{
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    QString kept = text;
    for (;;) {
        // The first pass measures the bare text, which is known to be too wide; the dots are
        // counted from the second pass on, which may therefore cut once more.
        const QString shown = kept.size() == text.size() ? text : kept + "...";
        const int overflow = metrics.horizontalAdvance(shown) - maxWidth;
        if (overflow <= 0)
            return shown;
        if (kept.size() <= 6)
            return kept + "...";
        // Estimates seven pixels a character and rounds up: 50 pixels too many drop (50 + 6) / 7 =
        // 8 characters. Even one pixel drops one character, so each pass shortens the text and the
        // loop ends.
        const qsizetype keep = std::max<qsizetype>(6, kept.size() - (overflow + 6) / 7);
        kept = kept.left(keep);
    }
}

BoardView::BoardView(QWidget* parent) : QWidget(parent)
{
    setObjectName("boardView");
    // The size without the enlarged progress panel; ResizeMainWindow later replaces it with a
    // taller one where needed.
    setFixedSize(kViewWidth, kViewHeight);
    // Tells Qt not to erase the background before a paint, which avoids flicker but obliges
    // PaintFrame to fill the whole view itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_fntSmall = QFont("Arial");
    m_fntSmall.setStyleHint(QFont::SansSerif);
    // Set in pixels rather than points, because the text boxes of the layout are fixed in pixels
    // too.
    m_fntSmall.setPixelSize(12);
}

// The event's region is ignored: the whole view is drawn anew each time, since the hit areas are
// recorded along with the drawing.
void BoardView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PaintFrame(painter);
}

void BoardView::PaintFrame(QPainter& painter)
{
    // Set for the duration of the paint. Both ways out, the early return while loading and the end
    // of the function, must clear it again.
    WindowState().paint.inProgress.store(true, std::memory_order_relaxed);
    try {
        const TViewFrame frame = TakeViewFrame();
        painter.fillRect(rect(), kWhite);
        painter.setPen(Qt::black);

        // Until the loader is done, only its count.
        if (!frame.menusAttached) {
            // Nothing else is drawn or recorded yet: the hit areas stay as they were and
            // paintedOnce is not set by this path.
            painter.drawText(kInitialisationText, Qt::AlignLeft | Qt::AlignTop,
                LocalMessageQText("Initialization... " + std::to_string(frame.loadedProblems) + "..."));
            WindowState().paint.inProgress.store(false, std::memory_order_relaxed);
            return;
        }

        // Top strip: number and stipulation, the arrows, the description.
        const QFontMetrics metrics(font());
        if (frame.hasProblem) {
            const int titleWidth = metrics.horizontalAdvance(frame.titleText);
            // The flag is only ever set here, so one paint with a tall font is enough to keep it.
            if (metrics.height() > kStandardTitleHeight)
                WindowState().paint.nonStandardScaling = true;
            painter.drawText(QRect(kNumberLeft, 0, titleWidth + 1, kTopStripHeight), Qt::AlignLeft | Qt::AlignVCenter,
                frame.titleText);
            const int textTop = (kTopStripHeight - metrics.height()) / 2;
            m_hitAreas.number = QRect(kNumberLeft, 0, metrics.horizontalAdvance(frame.numberText), metrics.height());
            // The arrows follow the title, so their place and the room for the description change
            // with the title's width.
            const int arrowsLeft = kNumberLeft + titleWidth;
            m_hitAreas.stipulationArrows = QRect(arrowsLeft, 0, kArrowsWidth, kTopStripHeight);
            DrawBitmap(painter, QPoint(arrowsLeft, 0),
                frame.moveMode ? kBitmapStipulationArrowsGreyed : kBitmapStipulationArrows);

            const int roomLeft = arrowsLeft + kArrowsWidth;
            // With a title 150 pixels wide the arrows start at 181 and the room at 203, leaving
            // 396 pixels up to the next button. A title that leaves no room gives width 0, not a
            // negative one.
            const QRect room(roomLeft, 0, std::max(0, kNextButtonLeft - roomLeft), kTopStripHeight);
            const QString shown = EllipsizeText(metrics, frame.description, room.width());
            // Cleared for every problem painted, since LayOutDescriptionLinks runs only for a
            // description with links; otherwise the links of the problem shown before would stay
            // clickable.
            WindowState().mouse.descriptionLinks = {};
            WindowState().mouse.descriptionLinkTargets = {};
            if (shown.isEmpty()) {
                // An empty description still gets an area of fixed size, so that there is a place
                // to click.
                m_hitAreas.description = kEmptyDescriptionArea;
            } else {
                const bool withLinks = !frame.links.empty();
                // A description with links is left-aligned because the link areas are added up
                // from the left edge of the room; centred text would not lie under them.
                painter.drawText(room, (withLinks ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, shown);
                const int shownWidth = metrics.horizontalAdvance(shown);
                const int textLeft = withLinks ? room.left() : room.left() + (room.width() - shownWidth) / 2;
                if (withLinks) {
                    // One text line high and centred in the strip, so that links drawn from its
                    // top cover the same words of the vertically centred description.
                    const QRect textArea(QPoint(room.left(), textTop),
                        QPoint(room.right(), textTop + metrics.height() - 1));
                    LayOutDescriptionLinks(metrics, frame.links, textArea);
                    DrawDescriptionLinks(painter, metrics, frame.links);
                }
                // The area extends five pixels beyond the text on both sides but stays within its
                // bounds and off the arrows. Text from 250 with a width of 200 gives 245 to 455.
                const int left = std::max({textLeft - 5, kDescriptionMinLeft, m_hitAreas.stipulationArrows.right()});
                const int right = std::min(textLeft + shownWidth + 5, kDescriptionMaxRight);
                m_hitAreas.description = QRect(QPoint(left, textTop), QPoint(right, textTop + metrics.height() - 1));
            }
        }

        // Previous and next problem.
        DrawBitmap(painter, QPoint(0, 0), kBitmapPreviousProblem);
        DrawBitmap(painter, QPoint(kNextButtonLeft, 0), kBitmapNextProblem);

        // The board.
        if (frame.showBoard) {
            for (int square = 0; square < 64; ++square) {
                // An odd sum of file and rank is a light square; file 0, rank 0 has sum 0 and is
                // dark.
                const bool light =
                    ((FileOf(static_cast<Square>(square)) + RankOf(static_cast<Square>(square))) & 1) != 0;
                const int bitmap = SquareBitmapNumber(DrawnCode(frame.squares[square]), light);
                DrawBitmap(painter, SquareCell(square, frame.flipped), bitmap);
            }

            // The drag target and the highlighted square.
            const QColor frameColour =
                frame.moveMode ? (frame.dragIllegal ? kIllegalTarget : kLegalTarget) : kPositionSettingFrame;
            const int marked[2] = {frame.dragTarget, frame.highlighted};
            for (int i = 0; i < 2; ++i) {
                const int square = marked[i];
                // Skips -1, and the highlighted square when it is also the drag target, so that no
                // square is marked twice.
                if (square < 0 || square >= 64 || (i == 1 && square == marked[0]))
                    continue;
                const QRect cell(SquareCell(square, frame.flipped), QSize(kSquareSize, kSquareSize));
                // The chooser takes the place of the thick frame; a single-pixel frame keeps its
                // four quarters visible. Rank 7 is where White promotes, so any other rank shows
                // the black pieces.
                if (square == frame.dragTarget && frame.dragPromotion) {
                    DrawBitmap(painter, cell.topLeft(),
                        RankOf(static_cast<Square>(square)) == 7 ? kBitmapPromotionWhite : kBitmapPromotionBlack);
                    FrameRect(painter, cell, frameColour);
                } else {
                    // Insets 0, 1 and 2 give three nested frames, together a border three pixels
                    // thick.
                    for (int inset = 0; inset < 3; ++inset)
                        FrameRect(painter, cell.adjusted(inset, inset, -inset, -inset), frameColour);
                }
            }
        }

        // Coordinates.
        DrawBitmap(painter, kFileLetters, frame.flipped ? kBitmapFileLettersFlipped : kBitmapFileLetters);
        DrawBitmap(painter, kRankDigits, frame.flipped ? kBitmapRankDigitsFlipped : kBitmapRankDigits);

        // Start/stop.
        if (frame.hasProblem) {
            DrawBitmap(painter, kStartStopButton, frame.startStopBitmap);
            // Keeps the number of the bitmap now on screen, which can differ from what the live
            // state would give a moment later.
            m_nStartStopBitmap = frame.startStopBitmap;
        }

        // The progress strip.
        if (frame.hasProblem) {
            // The height is worked out from the live state, not from the frame, and takes
            // DisplayLock again for a moment.
            const QRect strip = ProgressStripRect(ProgressPanelExtraHeight());
            painter.fillRect(strip, kWhite);
            DrawProgressPanel(painter, strip, kProgressPanelOrigin);
        }

        // Palette, or the tabs of the position details.
        if (frame.showTabs) {
            painter.fillRect(kPaletteArea, kWhite);
            DrawMovePanelTabs(painter, frame.panel.details);
        } else {
            DrawBitmap(painter, kPalette, frame.moveMode ? kBitmapPaletteGreyed : kBitmapPalette);
            const uint8_t column = PaletteColumn(frame.selectedPalettePiece);
            // Code 0 means no selection and 255 a code without a column; either way no cell is
            // framed.
            if (!frame.moveMode && frame.selectedPalettePiece != 0 && column != 255) {
                const bool white = IsWhitePiece(frame.selectedPalettePiece);
                // Cells are 32 pixels apart but include both edges, so neighbours share a line. A
                // white queen, column 1, gets x 462 to 494 and y 30 to 58; the black one y 57 to
                // 85.
                const QRect cell(QPoint(kPalette.x() + 32 * column, white ? 30 : 57),
                    QPoint(kPalette.x() + 32 + 32 * column, white ? 58 : 85));
                FrameRect(painter, cell, kLegalTarget);
                FrameRect(painter, cell.adjusted(1, 1, -1, -1), kLegalTarget);
            }
        }

        if (frame.hasProblem) {
            // Move back and redo, or the elapsed time of a running solve.
            painter.fillRect(kMoveButtonsArea, kWhite);
            // The time and the two move buttons share this area, so a solve shows the one and a
            // resting problem the others.
            if (frame.solving) {
                painter.setPen(Qt::black);
                painter.drawText(kElapsedTimeRect, Qt::AlignCenter | Qt::TextSingleLine,
                    QString::fromStdString(FormatElapsedTime(frame.elapsedSeconds)));
            } else {
                if (frame.showMoveBack)
                    DrawBitmap(painter, kMoveBack, kBitmapMoveBack);
                if (frame.showRedo)
                    DrawBitmap(painter, kRedo, kBitmapRedo);
            }

            // Save button, thread-count control and the count.
            DrawBitmap(painter, kSaveButton, frame.modified ? kBitmapSave : kBitmapSaveGreyed);
            DrawBitmap(painter, kThreadControl,
                frame.threadControlActive ? kBitmapThreadCount : kBitmapThreadCountGreyed);
            if (frame.threadControlActive) {
                const QColor colour = ThreadCountColour(frame.threadsPerLevel, frame.levels, frame.processors);
                painter.setPen(colour);
                QRect countRect = kThreadControlHit;
                // Written as a power, the levels as a small exponent. With one thread the power is
                // 1 whatever the levels, so the exponent is left out.
                if (frame.levels > 1 && frame.threadsPerLevel > 1) {
                    // Moves the base left and down to make room; the exponent then takes the upper
                    // right quarter of the moved rectangle.
                    countRect.translate(-3, 3);
                    painter.setFont(Unsmoothed(m_fntSmall));
                    const QRect exponent(QPoint(countRect.center().x(), countRect.top()),
                        QPoint(countRect.right(), countRect.center().y()));
                    painter.drawText(exponent, Qt::AlignCenter, QString::number(frame.levels));
                }
                painter.setFont(Unsmoothed(font()));
                painter.drawText(countRect, Qt::AlignCenter, QString::number(frame.threadsPerLevel));
                painter.setFont(font());
                painter.setPen(Qt::black);
            }

            // Tag and Options, the rotate and panel-size buttons; the peeked thread while several
            // threads solve.
            DrawBitmap(painter, kTagButton, kBitmapTag);
            DrawBitmap(painter, kOptionsButton, kBitmapOptions);
            DrawRotateButton(painter, kHitRotate);
            DrawPanelSizeButton(painter, kHitPanelSize, frame.largePanel);
            if (frame.showPeek) {
                DrawBitmap(painter, kPeekedThreadIcon, kBitmapPeekedThread);
                const QString label = frame.peekedThread == -1 ? QString("A") : QString::number(frame.peekedThread);
                // Numbers of two digits or more need the small font to fit into the 25-pixel
                // label.
                painter.setFont(Unsmoothed(frame.peekedThread > 9 ? m_fntSmall : font()));
                painter.drawText(kPeekedThreadLabel, Qt::AlignCenter, label);
                painter.setFont(font());
                m_hitAreas.peekedThreadLabel = kPeekedThreadLabel;
            }
        }

        // The move list or the position details.
        PaintMovePanel(painter, frame.panel);
        // Without a mark, or outside the move list, the area is an empty rectangle, which contains
        // no point and so takes no clicks.
        m_hitAreas.mainVariantMark = frame.panel.mainVariantMark != 0 && frame.panel.moveList
            ? QRect(QPoint(kMainVariantMarkLeft, frame.panel.mainVariantY),
                  BoardBitmap(frame.panel.mainVariantMark).size())
            : QRect();
        DrawBitmap(painter, kPositionSettingButton,
            frame.moveMode ? kBitmapPositionSettingGreyed : kBitmapPositionSetting);

        // The temporary register's position count, over the bottom of the Start/stop button.
        if (frame.hasProblem && frame.showRegisterCount) {
            const QFont small = Unsmoothed(m_fntSmall);
            painter.setFont(small);
            painter.setPen(kRegisterCount);
            painter.drawText(kRegisterCountText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                frame.registerCount);
            const QFontMetrics smallMetrics(small);
            // An empty count has no width, so the minimum keeps a narrow area for the tooltip.
            const int width = std::max(kRegisterCountMinWidth, smallMetrics.horizontalAdvance(frame.registerCount));
            // The maximum keeps the height from going negative. A font 15 pixels high gives bottom
            // 506 and so an area 14 pixels high.
            const int bottom = std::max(kRegisterCountText.top(), kRegisterCountText.top() - 1 + smallMetrics.height());
            m_hitAreas.registerCount =
                QRect(kRegisterCountText.topLeft(), QSize(width, bottom - kRegisterCountText.top()));
            painter.setFont(font());
            painter.setPen(Qt::black);
        }
    } catch (const std::exception&) {
        // Covers whatever was drawn before the exception, so that no half-finished view remains.
        // Every std::exception ends in this one message.
        painter.fillRect(rect(), kWhite);
        painter.setPen(Qt::black);
        painter.drawText(kInitialisationText, Qt::AlignLeft | Qt::AlignTop, LocalMessageQText("Out of memory..."));
    }
    // The frame is painted.
    WindowState().paint.paintedOnce = true;
    // Reached after a caught exception as well, so a failed paint does not leave the flag set.
    WindowState().paint.inProgress.store(false, std::memory_order_relaxed);
}

// Walks the segments with a running x position and stores area and target of each link under the
// same index. Links beyond the fixed number of slots get neither and stay plain text.
void LayOutDescriptionLinks(const QFontMetrics& metrics, const std::vector<TLinkSegment>& segments, const QRect& area)
{
    WindowState().mouse.descriptionLinks = {};
    WindowState().mouse.descriptionLinkTargets = {};
    // Links keep clear of the text's last pixels, where a shortened text shows "...".
    const int rightLimit = area.right() - kLinkRightMargin;
    int left = area.left();
    size_t link = 0;
    for (const TLinkSegment& segment : segments) {
        if (link >= WindowState().mouse.descriptionLinks.size())
            break;
        const int width = metrics.horizontalAdvance(QString::fromStdString(segment.m_wsText));
        if (!segment.m_sUrl.empty()) {
            // The right edge is inclusive, hence the -1. In an area ending at 598 the limit is
            // 557: a link from 500 with width 100 is cut there instead of ending at 599.
            const int right = std::min(left + width - 1, rightLimit);
            // A link that starts beyond the limit keeps an empty area, yet its target is stored
            // and its slot counted, as DrawDescriptionLinks expects.
            if (right >= left)
                WindowState().mouse.descriptionLinks[link] =
                    QRect(QPoint(left, area.top()), QPoint(right, area.bottom()));
            WindowState().mouse.descriptionLinkTargets[link] = segment.m_sUrl;
            ++link;
        }
        // Plain segments move the position too, since the links after them stand that much further
        // right.
        left += width;
    }
}

// Null when there is no main view or when it is a widget of another class; callers must test the
// result.
const BoardView* MainBoardView() { return qobject_cast<const BoardView*>(MainView.data()); }

void RepaintMainViewNow()
{
    if (QWidget* view = MainView.data())
        view->repaint();
}

int ProgressPanelExtraHeight()
{
    if (!WindowState().panel.largeProgressPanel)
        return 0;
    // Stays 0 when neither a shown board nor a start board exists; the enlarged panel then gets
    // the smallest extra height.
    uint16_t halfMoves = 0;
    {
        // The block limits the lock to reading the task's length. The shown board goes first, with
        // the problem's start board as the substitute.
        std::lock_guard guard(DisplayLock);
        if (DisplayedBoard)
            halfMoves = DisplayedBoard->taskHalfMoves;
        else if (const TChessProblem* problem = CurrentProblemPtr(); problem && problem->m_pStartBoard)
            halfMoves = ShownStartBoard(*problem)->taskHalfMoves;
    }
    if (halfMoves <= kShortTaskHalfMoves)
        return kShortTaskExtra;
    return halfMoves <= kMediumTaskHalfMoves ? kMediumTaskExtra : kLongTaskExtra;
}

void ResizeMainWindow()
{
    QWidget* view = MainView.data();
    if (!view)
        return;
    // The view has a fixed size, so a new height has to be set explicitly; the width never changes
    // here.
    view->setFixedSize(kViewWidth, kViewHeight + ProgressPanelExtraHeight());
    // A window around the view (menus, status) follows it; its top-left corner stays.
    if (QWidget* window = view->window(); window != view)
        window->adjustSize();
    // Only schedules a paint, so several changes in a row can share one.
    view->update();
}

// With `toggle` the panel changes between small and large and the window follows. Without it an
// enlarged panel is fitted again, while a small one, whose height does not depend on the task, is
// left alone with false as the answer.
bool ResizeForProgressPanel(bool toggle)
{
    if (toggle)
        WindowState().panel.largeProgressPanel = !WindowState().panel.largeProgressPanel;
    else if (!WindowState().panel.largeProgressPanel)
        return false;
    ResizeMainWindow();
    // Also false when there is no view to resize; a toggle has changed the setting even then.
    return MainView != nullptr;
}

// For a change of the shown task, whose half-moves decide the enlarged height; whether anything
// was resized is not passed on.
void RefitProgressPanel() { ResizeForProgressPanel(false); }
