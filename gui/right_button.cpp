/*
 * Turns a right click on the board view into one action or one context menu. OnRightButtonDown
 * compares the point with the view's areas in a fixed order, and the first area that matches
 * normally ends the search; the description links are the exception. Menus built in advance get
 * their items switched on or off just before they open, while the variant list is refilled for
 * each click. Filling it also records, in the shared VariantListMenu object, the variant name and
 * move text behind each item id, and RunVariantListCommand later reads that record to decide which
 * variant to show and how far. Both must therefore number the items in the same way.
 */
#include "gui/right_button.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>

#include "gui/board_mouse.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/edit_boxes.h"
#include "gui/menus.h"
#include "gui/move_panel.h"
#include "gui/progress_panel.h"
#include "gui/prompt.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/variant_clicks.h"
#include "gui/variants.h"
#include "gui/view_layout.h"
#include "gui/view_state.h"
#include "gui/window_board_view.h"
#include "gui/window_state.h"
#include "problems/program_options.h"
#include "shell/edit_refusals.h"
#include "shell/running_problems.h"

TVariantListMenu& VariantListMenu()
{
    static TVariantListMenu menu;
    return menu;
}

namespace {

// The ids from kVariantListFirstItem up to this one are all the list may use, so filling stops
// here however many variants there are.
constexpr uint16_t kLastVariantListItem = 1999;
constexpr int kRepeat = 10;
// QRect takes the two corner points as belonging to the area, so this one is 52 pixels wide and 40
// high.
constexpr QRect kStartStopArea(QPoint(0, 462), QPoint(51, 501));
constexpr int kMoveListRight = 600;
constexpr int kMoveListRows = 21;
// Width of one half-move's cell in the move list; two cells make a row, one for each half of a
// move number.
constexpr int kMoveColumnPixels = 80;

// Null in normal running, when menus open on the screen; read and written without a lock, so on
// the GUI thread only.
TPopupHook g_popupHook = nullptr;

// Without a hook, exec runs its own event loop and returns only once the menu has closed. Whatever
// the menu's commands need must be set before this call, and no lock may be held across it.
void Popup(QMenu* menu, const QPoint& point)
{
    if (!menu)
        return;
    if (g_popupHook) {
        g_popupHook(menu, point);
        return;
    }
    const QWidget* view = MainView.data();
    menu->exec(view ? view->mapToGlobal(point) : point);
}

// An id the menu does not contain is passed over silently.
void SetItemEnabled(QMenu& menu, uint16_t id, bool enabled)
{
    if (QAction* action = FindMenuAction(&menu, id))
        action->setEnabled(enabled);
}

// Asks for the keys held at this moment, not those recorded with the last event Qt delivered.
bool CtrlDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

// All solutions when idle, otherwise a pause.
void ClickStartStop()
{
    // A running or paused variant animation or main-variant show counts as busy too, so a click
    // then goes to the pause branch.
    if (!IsCurrentProblemRunning() && VariantAnimationState.load() == 0 && MainVariantShowState.load() == 0) {
        if (CtrlDown())
            CommandState().promptHeuristicsOnce = true;
        StartSolving(true);
        return;
    }
    // A second click that arrives while PauseSolving is still at work is dropped.
    if (WindowState().mouse.pauseClickInProgress)
        return;
    WindowState().mouse.pauseClickInProgress = true;
    // With Ctrl held and a thread being peeked at, only that thread is paused; otherwise the whole
    // run is.
    PauseSolving(CtrlDown() && PeekedThread != -1);
    WindowState().mouse.pauseClickInProgress = false;
}

// A piece removed in position setting; false when the tests go on.
bool RemovePieceAt(const QPoint& point)
{
    if (ShownProblemRefuses(TProblemEdit::Position) || IsMoveMode() || !kBoardClickArea.contains(point))
        return false;
    TChessboard* board = DisplayedBoard;
    const int square = BoardSquareAt(point, WindowState().board.flipped);
    if (board && square >= 0 && board->squares[square] != 0) {
        {
            // The lock covers only the change of the square and is released before the information
            // is recomputed and the window repainted.
            std::lock_guard guard(DisplayLock);
            board->squares[square] = 0;
        }
        ShowPrecalculatedDataInfo(WindowBoardView(), *board);
        RepaintWindow();
    }
    return true;
}

// The move count by ten.
void ChangeMoveCountByTen(const QRect& arrows, const QPoint& point)
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // The upper half adds and the lower half subtracts. With arrows from y 100 to 120 the middle
    // is 110: a click at 110 still gives +10, one at 111 gives -10.
    const int delta = point.y() > arrows.top() + (arrows.bottom() - arrows.top()) / 2 ? -10 : +10;
    problem->ChangeMoveCount(delta);
    RefitProgressPanel();
    RepaintWindow();
}

// The half-move of the move list under `point`, counted from the start; -1 off the listed moves.
int MoveListHalfMove(const QPoint& point, bool onlyListed)
{
    // The figures describe the list as last laid out. A row height of 0 means there is no layout
    // to measure against, and the test also keeps the division below from dividing by zero.
    const TMovePanelFigures& figures = MovePanelFigures;
    if (figures.rowHeight <= 0)
        return -1;
    const int row = (point.y() - kMoveListTop) / figures.rowHeight;
    const int column = (point.x() - kMoveListLeft) / kMoveColumnPixels;
    // With onlyListed, a point below the last row, or to the right of the last move within that
    // row, hits nothing. The column is compared before it is limited to 1, so a click far to the
    // right of a full last row is refused too.
    if (onlyListed &&
        (figures.lastRow < 0 || row > figures.lastRow || (row == figures.lastRow && column > figures.lastColumn)))
        return -1;
    // Two half-moves a row, shifted by the rows scrolled away and by whiteFirst. Row 2, column 1
    // with firstRow 0 gives 5 when whiteFirst is 0 and 4 when it is 1; in the latter case the very
    // first cell gives -1 and is reported as no move.
    const int index = (row + figures.firstRow) * 2 + std::min(column, 1) - figures.whiteFirst;
    return index < 0 ? -1 : index;
}

// The comment target of menu 117.
void ChooseCommentTarget(const QPoint& point)
{
    TChessProblem* problem = CurrentProblemPtr();
    TChessboard* board = DisplayedBoard;
    // The half-move under the point.
    const int index = MoveListHalfMove(point, true);
    if (!problem || !board || index < 0)
        return;
    const size_t i = static_cast<size_t>(index);
    // The continuation.
    std::vector<TMove> continuation;
    // The moves taken back but still available for redo continue the line beyond the shown board,
    // so they take part in the matching and can be commented as well.
    if (const auto found = ViewState().redoList.find(problem->m_nNumber); found != ViewState().redoList.end()) {
        for (const TRedoEntry& entry : found->second)
            continuation.push_back(entry.move);
    }
    const uint16_t languageCount = problem->CountMatchingMovesForLanguage(board, continuation);
    const TProblemTexts* matched = nullptr;
    const uint16_t anyCount = problem->CountMatchingMovesAnyLanguage(board, continuation, &matched);
    // The move commented.
    TVariantMove* target = nullptr;
    // The texts of the current language come first; another language's texts are used only when
    // the half-move lies beyond what matches there.
    if (TProblemTexts* main = problem->GetLanguageTexts(); main && i < languageCount && i < main->moves.size()) {
        target = &main->moves[i];
    } else if (matched && i < anyCount) {
        // The match is handed out as a pointer to const, so the map is walked to find the same
        // object in its changeable form, compared by address.
        for (auto& [name, texts] : problem->m_mapLanguageTexts) {
            if (&texts == matched && i < texts.moves.size())
                target = &texts.moves[i];
        }
    }
    if (!target) {
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("Information", "You can add comments only to moves that belong to a variant",
                platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return;
    }
    // Points into the problem's own move vector, so it holds only while that vector is neither
    // resized nor replaced. It is set before the menu opens because the menu's command works on
    // it.
    InPlaceEditors().commentTarget = target;
    Popup(ProgramMenus().moveComment.data(), point);
}

QAction* AddListItem(QMenu& menu, uint16_t id, const std::string& text, bool enabled)
{
    QAction* action = menu.addAction(QString::fromStdString(text));
    action->setData(static_cast<int>(id));
    action->setEnabled(enabled);
    // The action is its own context object, so the connection disappears with it when the menu is
    // cleared for the next filling.
    QObject::connect(action, &QAction::triggered, action, [id] { ExecuteCommand(id); });
    return action;
}

}  // namespace

void OnRightButtonDown(const QPoint& point)
{
    // Nothing while a move is animated.
    if (MoveAnimationActive.load())
        return;
    // The progress area's menu.
    if (TrackProgressHover(point) && WindowState().panel.hoverIndex != -1) {
        // The item states depend on the hovered level, which is why they are applied after
        // TrackProgressHover and right before opening. The click is used up even when the menu
        // does not exist.
        if (QMenu* menu = ProgramMenus().progressArea.data()) {
            ApplyProgressMenuState(*menu);
            Popup(menu, point);
        }
        return;
    }
    const BoardView* view = MainBoardView();
    const TViewHitAreas areas = view ? view->HitAreas() : TViewHitAreas{};
    const bool running = IsCurrentProblemRunning();
    // The problem number.
    if (!areas.number.isEmpty() && areas.number.contains(point)) {
        OpenProblemCombo(true);
        return;
    }
    // Start and stop.
    if (kStartStopArea.contains(point)) {
        ClickStartStop();
        return;
    }
    // Remove a piece.
    if (RemovePieceAt(point))
        return;
    // Several moves back.
    if (kHitMoveBack.contains(point)) {
        if (!running) {
            for (int i = 0; i < kRepeat; ++i)
                TakeBackMove(WindowBoardView(), true);
        }
        return;
    }
    // Several moves forward.
    if (kHitRedo.contains(point)) {
        if (!running) {
            IBoardView& boardView = WindowBoardView();
            for (int i = 0; i < kRepeat; ++i) {
                // Asked anew before each step, since fewer than ten moves may be left to redo.
                if (boardView.RedoCount() != 0)
                    RedoMove(boardView);
            }
        }
        return;
    }
    // The move count by ten.
    if (!areas.stipulationArrows.isEmpty() && areas.stipulationArrows.contains(point) &&
        !ShownProblemRefuses(TProblemEdit::Position) && IsMoveMode()) {
        ChangeMoveCountByTen(areas.stipulationArrows, point);
        return;
    }
    // The tags.
    if (kHitTag.contains(point)) {
        OpenTagCombo(true);
        return;
    }
    // The tests go on after the link menu.
    for (size_t i = 0; i < WindowState().mouse.descriptionLinks.size(); ++i) {
        if (!WindowState().mouse.descriptionLinks[i].isEmpty() &&
            WindowState().mouse.descriptionLinks[i].contains(point)) {
            // Stored before the menu opens, so that a command chosen in it knows its link. The
            // break leaves only this loop, and the areas below are still tested once the menu has
            // closed.
            CommandState().linkMenuIndex = static_cast<uint32_t>(i);
            Popup(ProgramMenus().problemLink.data(), point);
            break;
        }
    }
    // A variant's region.
    TVariantHit hit;
    bool inRegion = false;
    {
        // The lock is held for the hit test alone; keeping it while the menu is open would block
        // every other user of DisplayLock until the user chose something.
        std::lock_guard guard(DisplayLock);
        inRegion = HitTestVariantRegion(point, hit);
    }
    if (inRegion) {
        if (QMenu* menu = ProgramMenus().variantList.data()) {
            // Without onlyListed the half-move may lie past the listed moves or be -1; the filling
            // then leaves the move text empty.
            FillVariantListMenu(*menu, MoveListHalfMove(point, false), hit);
            Popup(menu, point);
        }
        return;
    }
    // The move list.
    const QRect moveList(QPoint(kMoveListLeft, kMoveListTop),
        QPoint(kMoveListRight, kMoveListTop + kMoveListRows * MovePanelFigures.rowHeight));
    if (moveList.contains(point) && !running && !WindowState().panel.positionDetailsTab) {
        ChooseCommentTarget(point);
        return;
    }
    // The main-variant mark.
    if (!areas.mainVariantMark.isEmpty() && areas.mainVariantMark.contains(point)) {
        if (QMenu* menu = ProgramMenus().variants.data()) {
            ApplyVariantsMenuState(*menu);
            Popup(menu, point);
        }
    }
}

bool PanelOrderItemsEnabled(int level, int schedulerLevels, bool manualControl)
{
    // The first level is refused whatever the scheduler does. With schedulerLevels 2, the levels 3
    // and 5 are off as well (odd and at most 2 * 2 + 1), while 2, 4, 6 and 7 are on.
    if (level == 1 || !manualControl)
        return false;
    return !(schedulerLevels != 0 && level % 2 == 1 && level <= 2 * schedulerLevels + 1);
}

void ApplyProgressMenuState(QMenu& menu)
{
    const TChessProblem* problem = CurrentProblemPtr();
    const int scheduler = problem ? problem->m_bySchedulerLevels.load(std::memory_order_relaxed) : 0;
    // The problem's figure is one above the count the rule expects: 3 becomes 2, while 0 and 1
    // both mean none.
    const int levels = scheduler > 0 ? scheduler - 1 : 0;
    const bool enabled = PanelOrderItemsEnabled(WindowState().panel.hoverLevel, levels, EnableManualEngineControl != 0);
    SetItemEnabled(menu, 256, enabled);
    SetItemEnabled(menu, 257, enabled);
    SetItemEnabled(menu, 255, EnableManualEngineControl != 0);
    for (const uint16_t id : {250, 251, 252})
        SetItemEnabled(menu, id, true);
}

void ApplyVariantsMenuState(QMenu& menu)
{
    const TChessProblem* problem = CurrentProblemPtr();
    const bool animating = VariantAnimationState.load() != 0;
    // True only when the shown line has left the start position.
    const bool moveMade = problem && problem->m_pCurrentBoard && problem->m_pCurrentBoard != problem->m_pStartBoard;
    const bool hasMain = problem && problem->m_mapLanguageTexts.contains(MainVariantName(LanguageId));
    const bool hasVariants = problem && !problem->m_mapLanguageTexts.empty();
    for (const uint16_t id : {270, 271})
        SetItemEnabled(menu, id, moveMade && !animating);
    for (const uint16_t id : {274, 275})
        SetItemEnabled(menu, id, hasMain && !animating);
    // The one item that is on during an animation; the others set here are off then, so the two
    // sets exclude each other.
    SetItemEnabled(menu, 278, animating);
    for (const uint16_t id : {276, 277, 280})
        SetItemEnabled(menu, id, hasVariants && !animating);
}

// Ids and the two lists advance together: each id given out, the separator's included, adds
// exactly one entry to names and one to moveTexts. Adding an item without both entries would make
// every later id run the wrong variant.
void FillVariantListMenu(QMenu& menu, int halfMove, const TVariantHit& hit)
{
    // Clear the menu.
    menu.clear();
    VariantListMenu().names.clear();
    VariantListMenu().moveTexts.clear();
    uint16_t id = kVariantListFirstItem;
    std::map<std::string, std::string> joined;
    std::map<std::string, std::vector<std::string>> byMove;
    const TChessProblem* problem = CurrentProblemPtr();
    // The variants to list: the region's own ones and those of its group.
    TVariantNames listed = hit.clicked;
    listed.insert(hit.group.begin(), hit.group.end());
    // Half-moves count from 0, so 4 and 5 both belong to move 3 and are written "3. " and "3...".
    // For -1 the number is not used.
    const int number = halfMove / 2 + 1;
    for (const std::string& name : listed) {
        if (id > kLastVariantListItem)
            break;
        std::string moveText;
        if (problem && halfMove >= 0) {
            const auto found = problem->m_mapLanguageTexts.find(name);
            if (found != problem->m_mapLanguageTexts.end() &&
                static_cast<size_t>(halfMove) < found->second.moves.size())
                moveText = std::to_string(number) + (halfMove % 2 == 0 ? ". " : "...") +
                    found->second.moves[static_cast<size_t>(halfMove)].text;
        }
        VariantListMenu().names.push_back(name);
        VariantListMenu().moveTexts.emplace_back();
        // Variants that only belong to the group are listed but greyed out, and they are left out
        // of the second section.
        const bool own = hit.clicked.contains(name);
        AddListItem(menu, id, name + " (" + moveText + ")", own);
        if (own) {
            std::string& names = joined[moveText];
            names += names.empty() ? name : ", " + name;
            byMove[moveText].push_back(name);
        }
        ++id;
    }
    // The variants by move.
    if (!byMove.empty() && byMove.size() + id <= kLastVariantListItem) {
        // The separator takes an id and an empty name, which RunVariantListCommand refuses.
        menu.addSeparator()->setData(static_cast<int>(id));
        VariantListMenu().names.emplace_back();
        VariantListMenu().moveTexts.emplace_back();
        ++id;
        for (const auto& [moveText, names] : byMove) {
            for (const std::string& name : names) {
                // Leaves only the inner loop; the remaining groups stop here at once too, as id no
                // longer falls.
                if (id > kLastVariantListItem)
                    break;
                AddListItem(menu, id, moveText + " (" + name + ")", true);
                VariantListMenu().names.push_back(name);
                VariantListMenu().moveTexts.push_back(moveText);
                ++id;
            }
        }
    }
}

void RunVariantListCommand(uint16_t id)
{
    // For an id below the first item this wraps to a huge number; the check below refuses such an
    // id before i is used as an index.
    const size_t i = static_cast<size_t>(id - kVariantListFirstItem);
    // A listed variant only.
    if (id < kVariantListFirstItem || i >= VariantListMenu().names.size() || VariantListMenu().names[i].empty())
        return;
    // The current problem.
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // Looked up by name again, since the variant may have been removed after the menu was filled.
    const auto found = problem->m_mapLanguageTexts.find(VariantListMenu().names[i]);
    if (found == problem->m_mapLanguageTexts.end())
        return;
    // A copy, so the steps below do not depend on the map entry staying in place.
    const TProblemTexts variant = found->second;
    const std::string& moveText = VariantListMenu().moveTexts[i];
    // The board stands at the variant's end.
    if (moveText.empty()) {
        ShowVariant(variant.moves, false, false, true);
        SetStatusText(VariantStatusText(variant));
        RepaintWindow();
        return;
    }
    // The board stands right after the chosen move.
    try {
        // The variant is first played to its end, then taken back move by move until the chosen
        // move is the last one made.
        ShowVariant(variant.moves, false, false, true);
        // Reads the leading number and stops at the dot: "12..." gives 12. A text without one
        // throws and ends up in the catch below.
        const int n = std::stoi(moveText);
        const int b = moveText.find("...") != std::string::npos ? 1 : 0;
        IBoardView& view = WindowBoardView();
        while (TChessboard* board = view.DisplayedBoard()) {
            // The half-moves that must be left after the chosen move. With taskHalfMoves 5, "2..."
            // gives 5 + 1 - 4 - 1 = 1, as four half-moves have been played; "2. " gives 2.
            const int target = board->taskHalfMoves + 1 - 2 * n - b;
            if (board->halfMovesLeft >= target || IsShownStartBoard(*problem, board))
                break;
            TakeBackMove(view, false);
            // A take-back that changed nothing would otherwise keep the loop going forever.
            if (view.DisplayedBoard() == board)
                break;
        }
        SetStatusText(VariantStatusText(variant));
    } catch (...) {
        // The board stays where the last step left it.
    }
    RepaintWindow();
}

// The previous hook is returned so that a test can put it back when it is done.
TPopupHook InstallPopupHook(TPopupHook hook)
{
    const TPopupHook previous = g_popupHook;
    g_popupHook = hook;
    return previous;
}
