/*
 * Turns presses, movements and releases of the mouse over the chess window into moves, position
 * edits and panel actions. OnBoardButtonDown marks a drag source, TrackBoardDrag follows the
 * pointer and judges the target, and OnBoardButtonUp does the main work by testing hit areas in a
 * fixed order, where most matches end the handling. The three share the drag fields of
 * WindowState().board, in which a square of -1 means none. When moves are allowed a release runs
 * through MakeDraggedMove to MakeWindowMove; while the start board is being set up it runs through
 * FinishPositionSettingRelease.
 */
#include "gui/board_mouse.h"

#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/position_state.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/menu_state.h"
#include "gui/move_panel.h"
#include "gui/navigation.h"
#include "gui/outside_programs.h"
#include "gui/prompt.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/variant_clicks.h"
#include "gui/variants.h"
#include "gui/view_layout.h"
#include "gui/view_state.h"
#include "gui/window_board_view.h"
#include "gui/window_state.h"
#include "heuristics/setup/task_start_position.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/aggregated_temporary_register.h"
#include "search/probes/mate_in_one.h"
#include "search/search_control.h"
#include "shell/edit_refusals.h"
#include "shell/running_problems.h"
#include "solve/checkmate.h"
#include "solve/precalc_commands.h"
#include "solve/window_analysis.h"
#include "threads/processor_count.h"
#include "threads/thread_analysis_data.h"

namespace {

// Board geometry in view pixels. Files run from x = 0 in steps of 50, and ranks are counted
// upwards from y = 430, so the lowest row covers y 381 to 430 and the top one y 31 to 80.
constexpr int kSquarePixels = 50;
constexpr int kBoardBottom = 430;
// Half a square: PromotionAt splits the target square into four quarters of this size.
constexpr int kQuarterPixels = 25;
constexpr int kPaletteLeft = 430;
constexpr int kPaletteColumnWidth = 32;
// How far ahead, in half-moves, MakeWindowMove looks for a mate threat after White's move.
constexpr uint16_t kThreatPlies = 7;
// The temporary register's size for the look-up after a move, by the task's half-moves.
// The temporary register is asked for a mate within this many half-moves, then for the shortest.
constexpr uint16_t kAnyMateHalfMoves = 601;
constexpr uint16_t kShortestMateFrom = 599;
constexpr uint32_t kClearedAfterWindowMove = 0x4;
// The Start/stop button and its top-left corner.
constexpr QRect kStartStopClickArea(QPoint(0, 462), QPoint(51, 501));
// These two bound the part of the Start/stop button that sets StartButtonCornerFlag on release: x
// below 15 and y below 477.
constexpr int kCornerRight = 15;
constexpr int kCornerBottom = 477;
// A click on the Start/stop button left of this x stops instead of resuming.
constexpr int kStopClickRight = 17;
constexpr int kProblemArrowsBottom = 30;
constexpr int kPreviousArrowRight = 30;
constexpr int kNextArrowLeft = 598;
// Two separate caps apply in StepThreadsPerLevel: this one on the threads of a single level, the
// next on the sum over all levels.
constexpr int kMaxThreadsPerLevel = 32;
constexpr int64_t kThreadTreeLimit = 32767;
// Both bounds are odd, so steps of two from an odd length meet them exactly: 597 rises to 599 and
// then stays there.
constexpr int kMinPlies = 1;
constexpr int kMaxPlies = 599;
// The peek button's icon; its label lies right of it.
constexpr QRect kPeekIconArea(610, 480, 10, 11);
// The commands the painted buttons stand for, where a button does what a command does.
constexpr uint16_t kCommandSave = 123;
constexpr uint16_t kCommandSelectProblem = 154;
constexpr uint16_t kCommandAddTag = 161;
constexpr uint16_t kCommandOptions = 170;
constexpr uint16_t kCommandMarkMainVariant = 270;
constexpr uint16_t kCommandEditDescription = 325;

// The cursor to put back after a drag; it has meaning only while g_cursorSaved is true.
QCursor g_savedCursor;
bool g_cursorSaved = false;

void SetDragCursor()
{
    if (QWidget* view = MainView.data()) {
        // The cursor is saved only once per drag. A second call before RestoreCursor would
        // otherwise save the closed hand itself, and the restore would then bring back the wrong
        // shape.
        if (!g_cursorSaved)
            g_savedCursor = view->cursor();
        g_cursorSaved = true;
        view->setCursor(Qt::ClosedHandCursor);
    }
}

void RestoreCursor()
{
    if (QWidget* view = MainView.data(); view && g_cursorSaved)
        view->setCursor(g_savedCursor);
    // Dropped even without a view, so that the next drag saves the cursor afresh instead of
    // reusing a stale one.
    g_cursorSaved = false;
}

// Ends a drag as far as the board state goes: source, highlight and target return to -1 and both
// target flags go down. Code that still needs the source or target must copy it first, as
// MakeDraggedMove does.
void ClearSquareMarks()
{
    WindowState().board.dragSourceSquare = -1;
    HighlightedSquare.store(-1);
    WindowState().board.dragTargetSquare = -1;
    WindowState().board.dragTargetIllegal = false;
    WindowState().board.dragTargetIsPromotion = false;
}

// Being in position-setting mode is not enough: the displayed board must also be the problem's
// start board. With another node shown, the edit steps of the mouse handlers stay off although the
// mode flag is set.
bool OnPositionSettingBoard()
{
    const TChessProblem* problem = CurrentProblemPtr();
    return WindowState().board.positionSettingMode && problem && IsShownStartBoard(*problem, DisplayedBoard);
}

// The piece chosen in the palette at `point`, with its colour.
void ChoosePalettePiece(const QPoint& point)
{
    // Columns are 32 pixels wide from x = 430: x = 500 gives 70 / 32 = 2, the rook. The row
    // decides the colour, white down to kPaletteWhiteBottom and black below it.
    const int column = (point.x() - kPaletteLeft) / kPaletteColumnWidth;
    try {
        // ColumnToPiece throws before the assignment takes place, so a click past the last column
        // keeps the earlier choice and causes no repaint.
        WindowState().board.selectedPalettePiece = static_cast<uint8_t>(
            ColumnToPiece(column) | (point.y() <= kPaletteWhiteBottom ? COLOUR_WHITE : COLOUR_BLACK));
    } catch (const std::exception&) {
        // The palette's last pixels lie past its seven columns.
        return;
    }
    RepaintWindow();
}

void RefreshPositionInfo()
{
    if (TChessboard* board = DisplayedBoard)
        ShowPrecalculatedDataInfo(WindowBoardView(), *board);
}

// The move dragged from `source` to `target` and released at `point`.
TMove DraggedMove(const TChessboard& board, int source, int target, const QPoint& point)
{
    uint8_t promotion = 0;
    const uint8_t code = board.squares[source];
    const int rank = RankOf(static_cast<Square>(target));
    // A pawn reaching either end rank needs a promotion piece, which comes from the quarter of the
    // square under the pointer. Colour is not tested here; the legality check on the finished move
    // settles whether it can be played.
    if ((code & KIND_MASK) == KIND_PAWN && (rank == 0 || rank == 7))
        promotion = PromotionAt(point);
    return MakeMove(static_cast<Square>(source), static_cast<Square>(target), promotion);
}

// A dragged move's start-position test: the start position must stand before the first move.
bool StartPositionAccepted(TChessboard& board)
{
    try {
        // A plain refusal leaves the status line as it was, while an exception is turned into a
        // message there. In both cases the caller drops the move.
        if (!SetUpPosition(board, true))
            return false;
    } catch (const ChessException& e) {
        SetStatusText("Invalid position: " + e.Message());
        return false;
    } catch (const std::exception&) {
        SetStatusText("Invalid position");
        return false;
    }
    if (IsSquareAttackedByWhite(board, board.blackKingFile, board.blackKingRank)) {
        SetStatusText("Invalid position: Black king cannot be checked in starting position.");
        return false;
    }
    return true;
}

// The mate the problem's temporary register knows for `node`, in half-moves; 0 when none. Its
// own locks guard the register: lookups hold it shared, the sizing exclusively.
int TemporaryRegisterMate(TChessProblem& problem, const TChessboard& node)
{
    TAggregatedTemporaryChessboardRegister& reg = problem.m_regTemporary;
    const uint16_t taskHalfMoves = problem.m_pStartBoard ? problem.m_pStartBoard->taskHalfMoves : 0;
    // The table size follows from the task's length, so a changed stipulation shows up here as a
    // size mismatch and the table is resized before the look-up.
    const uint32_t tableSlots = TAggregatedTemporaryChessboardRegister::SlotsForTask(taskHalfMoves);
    if (reg.HashTableSize() != tableSlots)
        reg.SetHashTableSize(tableSlots, true);
    // Two look-ups are made: the first asks whether a mate is known at all, and the second, made
    // only on a hit, asks for its length.
    if (reg.Lookup(kAnyMateHalfMoves, node.squares, node.heuristics, node.heuristicsKey) !=
        TAggregatedTemporaryChessboardRegister::kMate)
        return 0;
    const int16_t shortest =
        reg.LookupShortestMate(kShortestMateFrom, node.squares, node.heuristics, node.heuristicsKey);
    // A mate may be known while no usable length comes back. The wide bound of 601 then stands in,
    // so the result stays above 0 and the caller still reports a mate.
    return shortest < 1 ? kAnyMateHalfMoves : shortest;
}

// What is known of the new position with White to move.
std::string WhiteToMoveStatus(TChessProblem& problem, TChessboard& node, const std::string& moveText)
{
    if (PrecalculatedDataMayCover(node) && AreCastlingAndEnPassantImpossible(node)) {
        TGlobalRegisterManager& manager = WindowBoardView().Registers();
        TGlobalRegisterUse use(manager, GetGlobalSubregister(manager, node));
        if (use.Get()) {
            // Three kinds of answer: 0 means no mate, kUnknownMate means the data cannot tell, and
            // other values are half-moves to mate. Half-moves become full moves by n / 2 + 1, so 5
            // half-moves read as #3.
            const uint16_t halfMoves = use.Get()->IsMateByIndex(node);
            if (halfMoves == 0)
                return "No mate in this position";
            if (halfMoves != kUnknownMate) {
                char text[64];
                std::snprintf(text, sizeof text, "#%d in current position", halfMoves / 2 + 1);
                return text;
            }
            // With precalculated data in use but no answer in it, the later sources are not asked
            // and the status text stays empty.
            return std::string();
        }
    }
    if (IsMateInOne(node))
        return "#1 in current position";
    if (const int mate = TemporaryRegisterMate(problem, node); mate > 0) {
        char text[64];
        // The register proves a mate within this length but does not exclude a shorter one, hence
        // the wording. A stored length of 7 half-moves shows as #4.
        std::snprintf(text, sizeof text, "Temp.reg.: #%d (or less) in current position", mate / 2 + 1);
        return text;
    }
    return moveText;
}

// The board move of a drag released at `point` (moves mode, a drag source).
void MakeDraggedMove(const QPoint& point)
{
    TChessProblem* problem = CurrentProblemPtr();
    TChessboard* board = DisplayedBoard;
    const int source = WindowState().board.dragSourceSquare;
    const int target = BoardSquareAt(point, WindowState().board.flipped);
    // Off the board or back on the source: only the marks go.
    if (!problem || !board || target < 0 || target == source || board->halfMovesLeft == 0) {
        ClearSquareMarks();
        RepaintWindow();
        return;
    }
    // The dragged move.
    TMove move = DraggedMove(*board, source, target, point);
    // A first move needs an accepted start position; the move must be legal.
    const bool firstMove = board->halfMovesLeft == problem->m_shPlies && board == problem->m_pStartBoard;
    // The order matters: on a first move the start position is set up and accepted before legality
    // is tested on it. For later moves the first half is skipped and legality alone decides.
    if ((firstMove && !StartPositionAccepted(*board)) || !IsLegalMove(*board, move)) {
        ClearSquareMarks();
        RepaintWindow();
        return;
    }
    // Make the move.
    TChessboard& child = NextNodeSlot(*board);
    std::string text;
    // The move is passed by reference and read again below for the redo list, so that list gets it
    // as MakeWindowMove left it.
    const uint8_t result = MakeWindowMove(*problem, child, move, true, text);
    // A refuted move is refused.
    if (result == kMoveRefuted) {
        // Without a prompt the message is skipped, but the move is refused all the same.
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("Information", "Engine refuses to make this move.\nIt makes mating black king impossible...",
                platform::PromptIcon::Information, platform::PromptButtons::Ok);
        ClearSquareMarks();
        RepaintWindow();
        return;
    }
    if (result != kMoveRefused) {
        // The status text.
        SetStatusText(child.IsWhiteToMove() ? WhiteToMoveStatus(*problem, child, text) : text);
        // The redo list and the shown node.
        UpdateRedoMoves(move, problem->m_nNumber);
        ShowBoardNode(&child, false);
        // The first node played becomes the root of the solution tree; an existing tree is kept.
        if (!problem->m_pSolutionTree)
            problem->m_pSolutionTree = &child;
        // For a problem without stipulation the hand move gets an answer, asked for only once the
        // child is the shown node.
        if (problem->m_byType == PT_NOSTIPULATION)
            AnswerHandMove(*problem, child);
    }
    // Clear the marks and repaint.
    ClearSquareMarks();
    RepaintWindow();
}

// The position-setting steps of a release at `point` on the board, off it or on the palette.
void FinishPositionSettingRelease(const QPoint& point)
{
    TChessboard* board = DisplayedBoard;
    if (!board)
        return;
    const int source = WindowState().board.dragSourceSquare;
    const int target = BoardSquareAt(point, WindowState().board.flipped);
    const bool solving = ShownProblemRefuses(TProblemEdit::Position);
    if (target >= 0 && !solving) {
        // A piece moved.
        if (source >= 0 && target != source) {
            // The target's former piece, if there is one, is overwritten. The marks are cleared
            // after the copy, which relies on the local source and target rather than on the
            // shared fields.
            board->squares[target] = board->squares[source];
            board->squares[source] = 0;
            ClearSquareMarks();
            RestoreCursor();
            RefreshPositionInfo();
            RepaintWindow();
            RefreshMenuState();
            return;
        }
        // A click: pick the piece up into the palette, or place the palette's piece.
        ClearSquareMarks();
        RestoreCursor();
        // On an occupied square a click copies its piece into an empty palette choice and does
        // nothing if a piece is already chosen. On an empty square it places the chosen piece,
        // which stays chosen, so several squares can be filled in a row.
        if (board->squares[target] != 0) {
            if (WindowState().board.selectedPalettePiece == 0)
                WindowState().board.selectedPalettePiece = board->squares[target];
        } else if (WindowState().board.selectedPalettePiece != 0) {
            board->squares[target] = WindowState().board.selectedPalettePiece;
            RefreshPositionInfo();
        }
        RepaintWindow();
        return;
    }
    // Dragged off the board: the piece goes.
    if (source >= 0) {
        if (!solving) {
            board->squares[source] = 0;
            RefreshPositionInfo();
        }
        ClearSquareMarks();
        RestoreCursor();
        RepaintWindow();
    }
    // Choose a palette piece.
    if (kPaletteArea.contains(point) && !solving)
        ChoosePalettePiece(point);
}

// Raises (or lowers) the threads per level by one within 1..32; a rise is refused when the
// thread tree t + t^2 + ... + t^L would reach 32767.
void StepThreadsPerLevel(bool up)
{
    int64_t threads = static_cast<int64_t>(ThreadsPerLevel);
    if (up) {
        const int64_t t = threads + 1;
        int64_t power = 1;
        int64_t sum = 0;
        bool fits = true;
        // Both the power and the running sum must stay below the limit. With three levels 31
        // threads fit (31 + 961 + 29791 = 30783), but 32 do not, as 32^3 alone is 32768. The loop
        // stops at the first overflow of the limit, which keeps the 64-bit products small.
        for (int level = 0; level < MultithreadingLevels && fits; ++level) {
            power *= t;
            sum += power;
            fits = power < kThreadTreeLimit && sum < kThreadTreeLimit;
        }
        if (fits)
            threads = t;
    } else {
        --threads;
    }
    // A refused rise keeps the old count. The clamp holds a step down from 1 at 1 and a step up
    // from 32 at 32.
    ThreadsPerLevel = static_cast<size_t>(std::clamp<int64_t>(threads, 1, kMaxThreadsPerLevel));
    RepaintWindow();
}

// The stipulation arrows: two half-moves up or down within 1..599, only in position setting.
bool StepStipulation(const QRect& arrows, const QPoint& point)
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return false;
    if (ShownProblemRefuses(TProblemEdit::Position) || !OnPositionSettingBoard()) {
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("Information",
                "Tool to change stipulation (length of analysis) is currently unavailable.\n\nSwitch to position "
                "setting mode (tool 'hand' in right bottom of chessboard - it is available when position analysis "
                "is not pending)",
                platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return false;
    }
    const bool lower = point.y() - arrows.top() > arrows.height() / 2;
    // Adding two keeps the parity, so 5 becomes 3 or 7, except where the clamp bites: 2 lowered
    // gives 0 and is raised to 1.
    const int plies = std::clamp(static_cast<int>(problem->m_shPlies) + (lower ? -2 : 2), kMinPlies, kMaxPlies);
    // The length is kept in four places, two on the problem and two on its start board, and they
    // must change together. MakeDraggedMove, for one, recognises a first move by comparing the
    // board's halfMovesLeft with m_shPlies.
    problem->m_shPlies = static_cast<uint16_t>(plies);
    problem->m_shOriginalPlies = static_cast<int16_t>(plies);
    problem->m_pStartBoard->taskHalfMoves = static_cast<uint16_t>(plies);
    problem->m_pStartBoard->halfMovesLeft = static_cast<uint16_t>(plies);
    if (WindowState().panel.largeProgressPanel)
        ResizeForProgressPanel(false);
    RepaintWindow();
    return true;
}

// Start/stop (from the button-up handler).
void ClickStartStop(const QPoint& point, bool middle)
{
    TChessProblem* problem = CurrentProblemPtr();
    const bool running = IsCurrentProblemRunning();
    const uint8_t showState = MainVariantShowState.load();
    const uint8_t animationState = VariantAnimationState.load();
    if (!running && showState == 0 && animationState == 0) {
        // While a regression test is flagged but no solver runs, the click just clears the flag
        // and starts nothing.
        if (RegressionTestRunning.load()) {
            RegressionTestRunning.store(false);
            return;
        }
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        // Ctrl asks for the heuristics dialog first.
        if (modifiers & Qt::ControlModifier)
            CommandState().promptHeuristicsOnce = true;
        if (middle)
            StartMainVariantShow((modifiers & Qt::ShiftModifier) != 0);
        else
            StartSolving((modifiers & Qt::ShiftModifier) != 0);
        return;
    }
    const bool paused = problem && problem->m_ctl.IsPaused();
    if (running && paused) {
        if (point.x() <= kStopClickRight) {
            RegressionTestRunning.store(false);
            StopSolving();
        } else {
            ResumeSolving();
        }
        return;
    }
    RegressionTestRunning.store(false);
    if ((showState > 1 || animationState > 1) && point.x() > kStopClickRight)
        StartSolving(false);
    else
        StopSolving();
}

// The peek button while several threads solve: steps the peeked thread; the tests go on.
void ClickPeekButton(const QPoint& point)
{
    const QWidget* view = MainView.data();
    const auto* boardView = view ? qobject_cast<const BoardView*>(view) : nullptr;
    TChessProblem* problem = CurrentProblemPtr();
    if (!boardView || !problem)
        return;
    const QRect label = boardView->HitAreas().peekedThreadLabel;
    if (label.isEmpty())
        return;
    const QRect button = label.united(kPeekIconArea);
    if (!button.contains(point))
        return;
    const int threads = PeekableThreads(*problem);
    // The upper half steps forward and the lower half back; the button is the union of the label
    // and its icon.
    const bool forward = point.y() < button.top() + (button.bottom() - button.top()) / 2;
    PeekedThread = NextPeekedThread(PeekedThread, threads, forward);
    SetStatusText("");
    RefreshMenuState();
    RepaintWindow();
}

// The rectangles the last paint recorded; empty ones without a view.
TViewHitAreas PaintedHitAreas()
{
    const QWidget* view = MainView.data();
    if (const auto* boardView = view ? qobject_cast<const BoardView*>(view) : nullptr)
        return boardView->HitAreas();
    return TViewHitAreas{};
}

// Areas that the last paint did not draw are empty and count as not hit.
bool InPaintedArea(const QRect& area, const QPoint& point) { return !area.isEmpty() && area.contains(point); }

// A click on a rectangle of stored variants: the next of its variants is chosen.
bool ClickVariantRegion(const QPoint& point)
{
    // Held through the hit test, the choice and the map look-up, so all three work under one hold
    // of the lock.
    std::lock_guard guard(DisplayLock);
    TVariantHit hit;
    if (!HitTestVariantRegion(point, hit))
        return false;
    const std::string name = ChooseClickedVariant(hit);
    // Presented in the status line; the board keeps its line.
    const TChessProblem* problem = CurrentProblemPtr();
    const auto found = problem ? problem->m_mapLanguageTexts.find(name) : TVariantMap::const_iterator();
    // The problem is tested first, so the default-made iterator is never compared with the map's
    // end. A name not found in the map is shown itself.
    SetStatusText(problem && found != problem->m_mapLanguageTexts.end() ? VariantStatusText(found->second) : name);
    RepaintWindow();
    return true;
}

}  // namespace

// Makes the move in child and describes it in text. Which side moves is read from child before the
// move, so the node must arrive with the mover's turn set. A Black move leaves the text empty; a
// White move in a direct mate gets a threat text or, failing that, a mate pattern if matePattern
// asks for it.
uint8_t MakeWindowMove(const TChessProblem& problem, TChessboard& child, TMove& move, bool matePattern,
    std::string& text)
{
    text.clear();
    if (!child.IsWhiteToMove()) {
        const uint8_t result = MakeBlackMoveNoMinorPieceCuts(child, move, false);
        // Cleared on both paths and whatever the result, so the node leaves here without this flag
        // even after a refusal.
        child.stateFlags &= ~kClearedAfterWindowMove;
        return result;
    }
    const uint8_t result = MakeWhiteMoveNoKnightsCut(child, move);
    if (result != kMoveRefused && problem.m_byType == PT_DIRECTMATE) {
        // The threat search and the temporary register see the node without heuristics.
        child.heuristics = 0;
        // The key is computed from the node, so it has to follow the reset of heuristics; look-ups
        // such as TemporaryRegisterMate use the two together.
        child.heuristicsKey = ComputeHeuristicsKey(child);
        TThreatMap threats;
        if (ThreatensMateWithinPlies(child, kThreatPlies, threats))
            text = FormatThreatText(threats);
        if (text.empty() && matePattern) {
            const uint8_t mate = IsCheckmate(child, true);
            if (mate == kCheckmate + kModelMate)
                text = " ideal mate";
            else if (mate > kCheckmate)
                text = " model mate";
        }
    }
    child.stateFlags &= ~kClearedAfterWindowMove;
    return result;
}

// Counts the threads as board threads to the power of levels. With 4 threads and 2 levels that is
// 16; once the root reports 3 first moves, one factor of 4 gives way to 3 and 12 remain. Dividing
// before multiplying loses nothing, as the product contains that factor.
uint16_t PeekableThreads(const TChessProblem& problem)
{
    uint16_t threads = 1;
    for (int level = 0; level < problem.m_byLevels; ++level)
        threads = static_cast<uint16_t>(threads * problem.m_byBoardThreads);
    // Once the root has counted its first moves, their count replaces one factor.
    const uint8_t firstMoves = problem.m_byProgressFactor.load(std::memory_order_relaxed);
    if (problem.m_byBoardThreads > 1 && firstMoves != 0)
        threads = static_cast<uint16_t>(threads / problem.m_byBoardThreads * firstMoves);
    return threads;
}

// Steps through a ring of 1 to threads plus -1, the state with no thread chosen. With 4 threads,
// forward runs -1, 1, 2, 3, 4, -1 and backward runs the other way. A current value beyond a
// shrunken count goes forward to -1.
int16_t NextPeekedThread(int16_t current, int threads, bool forward)
{
    if (forward) {
        if (current == -1)
            return 1;
        return current >= threads ? -1 : static_cast<int16_t>(current + 1);
    }
    if (current == -1)
        return static_cast<int16_t>(threads);
    return current <= 1 ? -1 : static_cast<int16_t>(current - 1);
}

// Maps a view point to a square index, rank * 8 + file, or -1 off the board. The point (120, 400)
// gives file 120 / 50 = 2 and rank 30 / 50 = 0, so square 2; on a flipped board it is file 5, rank
// 7, square 61.
int BoardSquareAt(const QPoint& point, bool flipped)
{
    if (!kBoardClickArea.contains(point))
        return -1;
    // The limit of 7 catches border pixels: x = 400 would give file 8 and spill into the next
    // rank.
    int file = std::min(point.x() / kSquarePixels, 7);
    int rank = std::min((kBoardBottom - point.y()) / kSquarePixels, 7);
    if (flipped) {
        file = 7 - file;
        rank = 7 - rank;
    }
    return rank * 8 + file;
}

// Reads the quarter of the square under the pointer: queen upper left, rook upper right, bishop
// lower left, knight lower right. At (120, 400) the quotients are 4 and 1, so left and upper, a
// queen. It works on screen positions, so flipping the board does not change the layout.
uint8_t PromotionAt(const QPoint& point)
{
    const bool right = ((point.x() / kQuarterPixels) & 1) != 0;
    const bool upper = (((kBoardBottom - point.y()) / kQuarterPixels) & 1) != 0;
    if (right)
        return upper ? KIND_ROOK : KIND_KNIGHT;
    return upper ? KIND_QUEEN : KIND_BISHOP;
}

uint8_t ColumnToPiece(int column)
{
    switch (column) {
    case 0: return KIND_KING;
    case 1: return KIND_QUEEN;
    case 2: return KIND_ROOK;
    case 3: return KIND_BISHOP;
    case 4: return KIND_KNIGHT;
    // Two palette columns stand for the pawn. PieceToColumn answers 5 for both, so column 6 does
    // not survive a round trip.
    case 5:
    case 6: return KIND_PAWN;
    default: throw std::runtime_error("Cannot convert column to piece.");
    }
}

uint8_t PieceToColumn()
{
    // The mask drops the colour, so white and black pieces share a column. A choice of 0 means no
    // piece is chosen and yields kNoPaletteColumn instead of an exception.
    switch (WindowState().board.selectedPalettePiece & MOVE_PROMOTION_MASK) {
    case 0: return kNoPaletteColumn;
    case KIND_KING: return 0;
    case KIND_QUEEN: return 1;
    case KIND_ROOK: return 2;
    case KIND_BISHOP: return 3;
    case KIND_KNIGHT: return 4;
    case KIND_PAWN: return 5;
    default: throw std::runtime_error("Unknown figure code passed to PieceToColumn.");
    }
}

// Starts a drag or chooses a palette piece; nothing on the board changes before the release. In
// position setting a piece of either colour can be picked up, otherwise only one of the side to
// move, with half-moves left and no solver running.
void OnBoardButtonDown(const QPoint& point)
{
    // Nothing while a move is animated.
    if (MoveAnimationActive.load())
        return;
    std::lock_guard guard(DisplayLock);
    TChessboard* board = DisplayedBoard;
    if (!board || !CurrentProblemPtr())
        return;
    const bool solving = IsCurrentProblemRunning();
    const int square = BoardSquareAt(point, WindowState().board.flipped);
    if (OnPositionSettingBoard()) {
        // Start a drag from a piece, unless the position takes no edit.
        const bool refused = ShownProblemRefuses(TProblemEdit::Position);
        if (square >= 0 && !refused && board->squares[square] != 0) {
            WindowState().board.dragSourceSquare = static_cast<int8_t>(square);
            HighlightedSquare.store(static_cast<int8_t>(square));
            SetDragCursor();
            RepaintWindow();
        }
        if (kPaletteArea.contains(point) && !refused)
            ChoosePalettePiece(point);
        return;
    }
    // Mark a square for a move.
    if (square < 0 || solving || board->halfMovesLeft == 0)
        return;
    const uint8_t code = board->squares[square];
    if (!(board->IsWhiteToMove() ? IsWhitePiece(code) : IsBlackPiece(code)))
        return;
    WindowState().board.dragSourceSquare = static_cast<int8_t>(square);
    HighlightedSquare.store(static_cast<int8_t>(square));
    SetDragCursor();
    RepaintWindow();
}

// Updates the target square and its two flags while a drag is under way, and returns whether any
// of them changed. Comparing with the old values avoids a repaint for each pointer movement inside
// one square.
bool TrackBoardDrag(const QPoint& point)
{
    std::lock_guard guard(DisplayLock);
    if (WindowState().board.dragSourceSquare < 0 || !DisplayedBoard)
        return false;
    const int8_t oldTarget = WindowState().board.dragTargetSquare;
    const bool oldIllegal = WindowState().board.dragTargetIllegal;
    const bool oldPromotion = WindowState().board.dragTargetIsPromotion;
    const int target = BoardSquareAt(point, WindowState().board.flipped);
    WindowState().board.dragTargetSquare =
        static_cast<int8_t>(target == WindowState().board.dragSourceSquare ? -1 : target);
    WindowState().board.dragTargetIllegal = false;
    WindowState().board.dragTargetIsPromotion = false;
    // Legality is judged only when moves are played; in position setting a piece may go to any
    // square, so both flags stay down.
    if (WindowState().board.dragTargetSquare >= 0 && IsMoveMode()) {
        TChessboard& board = *DisplayedBoard;
        const TMove move = DraggedMove(board, WindowState().board.dragSourceSquare, target, point);
        WindowState().board.dragTargetIllegal = !IsLegalMove(board, move);
        WindowState().board.dragTargetIsPromotion = !WindowState().board.dragTargetIllegal && move.Promotion() != 0;
    }
    const bool changed = oldTarget != WindowState().board.dragTargetSquare ||
        oldIllegal != WindowState().board.dragTargetIllegal ||
        oldPromotion != WindowState().board.dragTargetIsPromotion;
    if (changed)
        RepaintWindow();
    return changed;
}

// Runs through the hit areas from the panels to the board and on to the buttons, so an earlier
// test wins where areas overlap. Two steps, the peek button and the move panel's tabs, do not end
// the handling.
void OnBoardButtonUp(const QPoint& point, int button)
{
    // A release from the event loop of a box opened below does nothing.
    if (WindowState().mouse.buttonUpDepth > 0 && WindowState().mouse.buttonUpDepth != 255)
        return;
    const uint8_t depth = WindowState().mouse.buttonUpDepth;
    ++WindowState().mouse.buttonUpDepth;
    // Puts the depth back on every way out, including the many early returns below and exceptions.
    // Without it one missed return would leave later releases ignored.
    struct Restore {
        uint8_t depth;
        ~Restore() { WindowState().mouse.buttonUpDepth = depth; }
    } restore{depth};

    // Where the button came up.
    const bool onStartStop = kStartStopClickArea.contains(point);
    StartButtonCornerFlag.store(onStartStop && point.x() < kCornerRight && point.y() < kCornerBottom);
    const bool middle = button == Qt::MiddleButton;
    // During an animation only start and stop, by the left or middle button: the right button's
    // press has paused already.
    if (MoveAnimationActive.load()) {
        if (onStartStop && button != Qt::RightButton &&
            (MainVariantShowState.load() != 0 || VariantAnimationState.load() != 0))
            ClickStartStop(point, middle);
        return;
    }
    // The middle button.
    if (middle) {
        if (onStartStop)
            ClickStartStop(point, true);
        return;
    }
    if (button != Qt::LeftButton)
        return;

    // The panels' hit areas.
    const TViewHitAreas painted = PaintedHitAreas();
    if (kHitPanelSize.contains(point)) {
        ResizeForProgressPanel(true);
        return;
    }
    ClickPeekButton(point);
    if (kHitRotate.contains(point)) {
        WindowState().board.flipped = !WindowState().board.flipped;
        RepaintWindow();
        return;
    }
    if (kHitTag.contains(point)) {
        ExecuteCommand(kCommandAddTag);
        return;
    }
    if (InPaintedArea(painted.mainVariantMark, point)) {
        ExecuteCommand(kCommandMarkMainVariant);
        return;
    }
    if (kHitThreadCount.contains(point)) {
        if (!IsCurrentProblemRunning())
            StepThreadsPerLevel(
                point.y() < kHitThreadCount.top() + (kHitThreadCount.bottom() - kHitThreadCount.top()) / 2);
        return;
    }
    if (InPaintedArea(painted.number, point)) {
        ExecuteCommand(kCommandSelectProblem);
        return;
    }
    // Links are tested before the description as a whole; a click lying in both opens the link
    // rather than the editor. The rectangles and targets are parallel lists, matched by index.
    for (size_t i = 0; i < WindowState().mouse.descriptionLinks.size(); ++i) {
        if (!InPaintedArea(WindowState().mouse.descriptionLinks[i], point))
            continue;
        OpenDescriptionLink(WindowState().mouse.descriptionLinkTargets[i]);
        return;
    }
    if (InPaintedArea(painted.description, point)) {
        ExecuteCommand(kCommandEditDescription);
        return;
    }
    if (kHitOptions.contains(point)) {
        ExecuteCommand(kCommandOptions);
        return;
    }
    if (!WindowState().panel.positionDetailsTab && ClickVariantRegion(point))
        return;
    if (ClickMoveLists(point))
        return;
    {
        std::unique_lock guard(DisplayLock);
        if (IsMoveMode() && WindowState().board.dragSourceSquare >= 0) {
            // Let go before the move is made, because that can open a prompt whose event loop
            // delivers more mouse events, and the press and tracking handlers take this lock too.
            guard.unlock();
            MakeDraggedMove(point);
            return;
        }
    }

    // The move panel's tabs.
    ClickMovePanelTabs(point);
    // The position-setting switch.
    if (kHitPositionSetting.contains(point) && WindowState().board.dragSourceSquare < 0) {
        TogglePositionSetting();
        return;
    }
    // Redo and take-back need all three activities at rest. A click on either area is used up even
    // when they are not.
    const bool idle =
        !IsCurrentProblemRunning() && MainVariantShowState.load() == 0 && VariantAnimationState.load() == 0;
    if (kHitRedo.contains(point)) {
        if (idle && WindowBoardView().RedoCount() != 0)
            RedoMove(WindowBoardView());
        return;
    }
    if (kHitMoveBack.contains(point)) {
        if (idle)
            TakeBackMove(WindowBoardView(), true);
        return;
    }
    // With nothing to save, the click is not used up and the remaining tests still see it.
    if (kHitSave.contains(point) && IsProblemModified()) {
        ExecuteCommand(kCommandSave);
        return;
    }
    if (InPaintedArea(painted.stipulationArrows, point) && StepStipulation(painted.stipulationArrows, point))
        return;
    // The position-setting steps.
    if (OnPositionSettingBoard()) {
        FinishPositionSettingRelease(point);
        // Start/stop lies off the board and the palette: it still starts a solve, which ends
        // position setting first.
        if (!onStartStop)
            return;
    }
    // A drag still marked here was completed by neither the move nor the position-setting steps,
    // so it is dropped without touching the board.
    if (WindowState().board.dragSourceSquare >= 0) {
        ClearSquareMarks();
        RestoreCursor();
        RepaintWindow();
    }
    // The start and stop button.
    if (onStartStop) {
        ClickStartStop(point, false);
        return;
    }
    if (point.y() <= kProblemArrowsBottom && (point.x() <= kPreviousArrowRight || point.x() >= kNextArrowLeft))
        GoToProblem(point.x() <= kPreviousArrowRight ? -1 : 1, false, true, 1);
}

// Opens web pages only: a target with another scheme, such as file or mailto, or an invalid one
// returns false and nothing is opened.
bool OpenDescriptionLink(const std::string& target)
{
    const QUrl url(QString::fromStdString(target));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https"))
        return false;
    return OpenWebPage(url);
}

// Switches between playing moves and setting up the start board. The result is true only when
// moves can be played afterwards: entering gives false, leaving gives whether the start position
// was accepted, and a refused switch reports the current mode.
bool TogglePositionSetting()
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return false;
    // Unavailable while the engine analyses, and not entered on a position that takes no edit;
    // left whenever no run reads the start board, which the leaving sets up.
    if (OnPositionSettingBoard() ? IsCurrentProblemRunning() : ShownProblemRefuses(TProblemEdit::Position)) {
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("Information", "The tool is unavailable when engine is analysing a position",
                platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return IsMoveMode();
    }
    // Leaving.
    if (OnPositionSettingBoard()) {
        // The mode ends before the position is checked, so a rejected position still leaves
        // position setting; the error text and the false result tell of the rejection.
        WindowState().board.positionSettingMode = false;
        ClearSquareMarks();
        RestoreCursor();
        // Rounded down to an odd number of half-moves for the check: 6 becomes 5, and 5 stays 5.
        const int32_t halfMoves = (problem->m_shPlies & 1) != 0 ? problem->m_shPlies : problem->m_shPlies - 1;
        bool accepted = false;
        try {
            CheckTaskStartPosition(*problem->m_pStartBoard, halfMoves, true);
            accepted = true;
        } catch (const std::exception& e) {
            ShowErrorText(nullptr, e.what());
        }
        // Done after the check and with the edited squares, so the register is loaded for the
        // position as it now stands.
        problem->m_regSolved.LoadSolvedProblem(problem->m_pStartBoard->squares);
        SetStatusText("");
        ShowBoardNode(problem->m_pStartBoard, false);
        RepaintWindow();
        return accepted;
    }
    // Entering.
    WindowState().board.positionSettingMode = true;
    ViewState().redoList[problem->m_nNumber].clear();
    if (problem->m_byType == PT_NOSTIPULATION) {
        platform::IPrompt* prompt = WindowPrompt();
        const bool ok = prompt &&
            prompt->Ask("Question",
                "Do you really want to start editting current position?\n(all the moves made so far will be lost in "
                "such case)",
                platform::PromptIcon::Question, platform::PromptButtons::OkCancel) == platform::PromptAnswer::Ok;
        if (ok && problem->m_pCurrentBoard) {
            // Editing begins from the position reached by play: its 64 one-byte squares replace
            // those of the start board, which is then set up again and shown.
            std::memcpy(problem->m_pStartBoard->squares, problem->m_pCurrentBoard->squares, 64);
            TrySetUpPosition(*problem->m_pStartBoard, true);
            ShowBoardNode(problem->m_pStartBoard, false);
        }
    } else {
        ShowBoardNode(problem->m_pStartBoard, false);
    }
    RefreshPositionInfo();
    RepaintWindow();
    RefreshMenuState();
    return false;
}
