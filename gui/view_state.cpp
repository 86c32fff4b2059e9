#include "gui/view_state.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "board/fen.h"
#include "board/setup.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/edit_boxes.h"
#include "gui/gui_thread.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/progress_panel.h"
#include "gui/prompt.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/variants.h"
#include "gui/window_state.h"
#include "heuristics/setup/task_start_position.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "problems/redo_moves_hook.h"
#include "shell/language_texts.h"
#include "shell/main_solve_thread.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"
#include "tablebase/tablebase_queries.h"

QPointer<QWidget> MainView;

TViewState& ViewState()
{
    static TViewState state;
    return state;
}

TInPlaceEditors& InPlaceEditors()
{
    static TInPlaceEditors editors;
    return editors;
}

namespace {

// The copies shown for the start boards that main solves work on, by problem. Changed on the GUI
// thread under DisplayLock, since the shown board may point into them.
std::map<const TChessProblem*, std::unique_ptr<TChessboard>> StartBoardCopies;
// The start board's squares as they stood when its copy was made: the solve may change the board
// itself, so the window reads these until the copy goes. Kept beside the copies, under the same
// rule.
std::map<const TChessProblem*, TBoardSquares> StartSquaresAtCopy;

TChessboard* StartBoardCopyOf(const TChessProblem* problem)
{
    const auto found = StartBoardCopies.find(problem);
    return found == StartBoardCopies.end() ? nullptr : found->second.get();
}

// Saved tablebase answers are loaded only for start positions of at most this many men.
constexpr int kMaxTablebaseMen = 7;

int CountMen(const uint8_t* squares)
{
    int men = 0;
    for (int s = 0; s < 64; ++s)
        men += (IsWhitePiece(squares[s]) || IsBlackPiece(squares[s])) ? 1 : 0;
    return men;
}

TBoardSquares SquaresOf(const TChessboard& board)
{
    TBoardSquares squares;
    std::memcpy(squares.data(), board.squares, squares.size());
    return squares;
}

// The problem's start squares as the window may read them: during a main solve those of the
// moment its copy was made, never the board the solve works on. False without a start board.
bool StartSquaresOf(const TChessProblem& problem, TBoardSquares& squares)
{
    if (const auto found = StartSquaresAtCopy.find(&problem); found != StartSquaresAtCopy.end()) {
        squares = found->second;
        return true;
    }
    if (!problem.m_pStartBoard)
        return false;
    squares = SquaresOf(*problem.m_pStartBoard);
    return true;
}

// Shows the problem's current board, or its start board checked for its task.
void ShowProblemBoard(TChessProblem& problem)
{
    TChessboard* board = problem.m_pCurrentBoard;
    if (!board || board == problem.m_pStartBoard) {
        board = problem.m_pStartBoard;
        // A main solve sets the board up itself; its copy is shown meanwhile.
        if (board && !StartBoardCopyOf(&problem)) {
            problem.PrepareAnalysisData();
            try {
                CheckTaskStartPosition(*board, board->taskHalfMoves, true);
            } catch (const std::exception&) {
                // A position the set-up refuses is still shown, as it stands.
            }
        }
    }
    if (board)
        ShowBoardNode(board, false);
}

void DropFromHistory(uint32_t number)
{
    int32_t removedAtOrBefore = 0;
    std::vector<uint32_t> kept;
    kept.reserve(ViewState().history.size());
    for (size_t i = 0; i < ViewState().history.size(); ++i) {
        if (ViewState().history[i] == number) {
            if (static_cast<int32_t>(i) <= ViewState().historyPos)
                ++removedAtOrBefore;
        } else {
            kept.push_back(ViewState().history[i]);
        }
    }
    ViewState().history = std::move(kept);
    ViewState().historyPos -= removedAtOrBefore;
}

// The box counts as closed before it goes: hiding it moves the focus, whose loss closes it too.
void CloseEditorWidget(TInPlaceEditor& editor)
{
    QWidget* widget = editor.widget.data();
    editor.widget.clear();
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    UpdateAcceleratorState();
}

}  // namespace

void ShowProblemCurrentBoard(TChessProblem& problem) { ShowProblemBoard(problem); }

void ShowProblemAsStored(TProblemMap::iterator entry, TViewHistory history, TShowStatus status)
{
    SetCurrentProblem(entry);
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem) {
        std::lock_guard guard(DisplayLock);
        DisplayedBoard = nullptr;
        return;
    }
    if (history == TViewHistory::Record)
        PushViewedProblem(problem->m_nNumber);
    ResetProblemView(false);
    WindowState().board.positionSettingMode = false;
    ShowProblemBoard(*problem);
    if (ShowMainVariant != 0)
        ShowStoredMainVariant(false, true, false, status == TShowStatus::Clear);
    RepaintWindow();
}

namespace {

// The snapshots of shown problems set aside for copies of them, by number; the copies put back,
// until nothing uses them.
std::map<uint32_t, TViewSnapshot> SnapshotsAside;
std::vector<std::unique_ptr<TChessProblem>> CopiesPutBack;

}  // namespace

bool ShowCopyInPlace(std::unique_ptr<TChessProblem> copy)
{
    ProblemCollection& open = OpenCollection();
    if (!copy || IsLeavingInProgress())
        return false;
    const uint32_t number = copy->m_nNumber;
    const auto entry = open.m_mapProblems.find(number);
    if (entry == open.m_mapProblems.end() || open.HoldsCopy(number) || HasLiveSolvingThread(entry->second.get()))
        return false;
    const bool shown = entry->second.get() == CurrentProblemPtr();
    if (shown) {
        // The editors write into the problem that goes aside.
        CloseEveryInPlaceEditor();
        SnapshotsAside[number] = ViewState().snapshot;
    }
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        if (shown)
            DisplayedBoard = nullptr;
        open.PutCopyInPlace(std::move(copy));
    }
    ViewState().redoList.erase(number);
    if (shown) {
        ShowProblemBoard(*entry->second);
        ResetProblemView(false);
    }
    RepaintWindow();
    return true;
}

void PutStoredProblemBack(uint32_t number)
{
    ProblemCollection& open = OpenCollection();
    if (!open.HoldsCopy(number))
        return;
    const auto entry = open.m_mapProblems.find(number);
    TChessProblem* copy = entry->second.get();
    const bool shown = copy == CurrentProblemPtr();
    if (shown)
        CloseEveryInPlaceEditor();
    std::unique_ptr<TChessProblem> putBack;
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        if (shown)
            DisplayedBoard = nullptr;
        if (ViewState().tablebaseDataProblem == copy)
            ViewState().tablebaseDataProblem = nullptr;
        putBack = open.PutBack(number);
    }
    ViewState().redoList.erase(number);
    const auto aside = SnapshotsAside.find(number);
    if (shown) {
        ShowProblemBoard(*entry->second);
        if (aside != SnapshotsAside.end())
            ViewState().snapshot = aside->second;
        else
            ResetProblemView(false);
    }
    if (aside != SnapshotsAside.end())
        SnapshotsAside.erase(aside);
    CopiesPutBack.push_back(std::move(putBack));
    FreeCopiesPutBack();
    RepaintWindow();
}

void FreeCopiesPutBack()
{
    // A wait for a stop reads the problem it stops until the wait ends: the copy goes after it.
    if (CopiesPutBack.empty() || IsLeavingInProgress() || SolveWaitInProgress() || MoveAnimationActive.load() ||
        AnimationCount.load() != 0 || VariantAnimationState.load() != 0)
        return;
    std::erase_if(CopiesPutBack, [](const std::unique_ptr<TChessProblem>& copy) {
        if (!copy)
            return true;
        if (HasLiveSolvingThread(copy.get()) || copy->m_usWindowThreads.load(std::memory_order_acquire) != 0)
            return false;
        DropStartBoardCopy(*copy);
        return true;
    });
}

void CloseEveryInPlaceEditor()
{
    CloseDescriptionEditor(false);
    CloseCommentEditor(false);
    CloseProblemListBox();
    CloseTagEditor();
    CloseVariantNameBox();
}

void ShowStartBoardCopy(TChessProblem& problem)
{
    TChessboard* start = problem.m_pStartBoard;
    if (!start)
        return;
    // The copy is set up as the solve sets up its board, but without touching the problem.
    auto copy = std::make_unique<TChessboard>(static_cast<const TChessboard&>(*start));
    const TBoardSquares squares = SquaresOf(*start);
    copy->problem = nullptr;
    try {
        CheckTaskStartPosition(*copy, problem.m_shPlies, true);
    } catch (const std::exception&) {
        // The solve refuses the position and says so; the copy shows it as it stands.
    }
    copy->problem = &problem;
    std::lock_guard guard(DisplayLock);
    std::unique_ptr<TChessboard>& slot = StartBoardCopies[&problem];
    if (DisplayedBoard == start || (slot && DisplayedBoard == slot.get()))
        DisplayedBoard = copy.get();
    slot = std::move(copy);
    StartSquaresAtCopy[&problem] = squares;
}

void DropStartBoardCopy(TChessProblem& problem)
{
    std::lock_guard guard(DisplayLock);
    const auto found = StartBoardCopies.find(&problem);
    if (found == StartBoardCopies.end())
        return;
    if (DisplayedBoard == found->second.get())
        DisplayedBoard = problem.m_pStartBoard;
    if (problem.m_pCurrentBoard == found->second.get())
        problem.m_pCurrentBoard = problem.m_pStartBoard;
    StartBoardCopies.erase(found);
    StartSquaresAtCopy.erase(&problem);
}

const TChessboard* ShownStartBoard(const TChessProblem& problem)
{
    const TChessboard* copy = StartBoardCopyOf(&problem);
    return copy ? copy : problem.m_pStartBoard;
}

bool IsShownStartBoard(const TChessProblem& problem, const TChessboard* board)
{
    return board && (board == problem.m_pStartBoard || board == StartBoardCopyOf(&problem));
}

void SetCurrentProblem(TProblemMap::iterator entry)
{
    std::lock_guard guard(DisplayLock);
    CurrentProblem = entry;
}

bool IsMoveMode()
{
    const TChessProblem* problem = CurrentProblemPtr();
    return !(WindowState().board.positionSettingMode && problem && IsShownStartBoard(*problem, DisplayedBoard));
}

namespace {

// The node's problem is passed in: a posted call must not read it from a start board that the
// solve writes meanwhile.
void ShowBoardNodeOf(TChessboard* node, TChessProblem* nodeProblem, bool clearStartBoardPending);

}  // namespace

void ShowBoardNode(TChessboard* node, bool clearStartBoardPending)
{
    if (!IsGuiThread()) {
        // A solving thread: the call runs on the GUI thread.
        TChessProblem* problem = node ? node->problem : nullptr;
        PostToGuiThread(
            [node, problem, clearStartBoardPending] { ShowThreadNode(node, problem, clearStartBoardPending); });
        return;
    }
    ShowBoardNodeOf(node, node ? node->problem : nullptr, clearStartBoardPending);
}

bool ShowThreadNode(TChessboard* node, TChessProblem* problem, bool clearStartBoardPending)
{
    // The current problem is in the collection; a problem that left it is never current.
    if (problem && problem == CurrentProblemPtr()) {
        ShowBoardNodeOf(node, problem, clearStartBoardPending);
        return true;
    }
    if (clearStartBoardPending) {
        ViewState().startBoardPending.store(false, std::memory_order_release);
        RepaintWindow();
    }
    return false;
}

namespace {

void ShowBoardNodeOf(TChessboard* node, TChessProblem* nodeProblem, bool clearStartBoardPending)
{
    // A start board that a main solve works on is shown by its copy; the problem's current board
    // stays the start board itself.
    TChessboard* current = node;
    if (TChessboard* copy = nodeProblem ? StartBoardCopyOf(nodeProblem) : nullptr) {
        if (node == nodeProblem->m_pStartBoard || node == copy) {
            node = copy;
            current = nodeProblem->m_pStartBoard;
        }
    }
    // The saved tablebase answers are looked at when the problem changes, unless variants are
    // presented or the problem list is open.
    const bool tablebaseWorkAllowed = ViewState().variantPresentationsRunning.load(std::memory_order_relaxed) == 0 &&
        !ViewState().problemListBoxOpen.load();
    const bool newTablebaseProblem = nodeProblem != ViewState().tablebaseDataProblem && tablebaseWorkAllowed;

    // The node becomes the shown board.
    {
        std::lock_guard guard(DisplayLock);
        // The shown problem is the one the window analyses: its start board gets its analysis data
        // (a main solve's board, shown by its copy, has them already).
        if (nodeProblem && node == nodeProblem->m_pStartBoard)
            nodeProblem->PrepareAnalysisData();
        DisplayedBoard = node;
        if (TChessProblem* shown = CurrentProblemPtr()) {
            // A node of another problem (a private copy of an analysis) never becomes the
            // current problem's board: that copy may be gone long before the problem.
            if (nodeProblem == shown)
                shown->m_pCurrentBoard = current;
            // A running solve reads the callback: it is written once, before any solve.
            if (shown->m_pfnPassDone != &OnProblemPassDone)
                shown->m_pfnPassDone = &OnProblemPassDone;
        }
        CurrentProblemSolving.store(IsCurrentProblemRunning() ? 1 : 0, std::memory_order_relaxed);
    }

    // Another problem is shown: nothing of the one before stays on the window, neither the
    // strip's progress and keys (the status text becomes the find note) nor its last move's
    // square; a solve of the problem shown stopped for leaving it reports here again; and the
    // problem shown before gives its analysis data back.
    if (TChessProblem* shown = CurrentProblemPtr(); shown != ViewState().shownProblem) {
        const TChessProblem* left = std::exchange(ViewState().shownProblem, shown);
        const uint32_t leftNumber = std::exchange(ViewState().shownProblemNumber, shown ? shown->m_nNumber : 0);
        if (shown) {
            SetStatusText(FindNote);
            HighlightedSquare.store(-1);
            NoteSolveLeftByStop(*shown, false);
        }
        if (left)
            ReleaseLeftProblem(leftNumber, left);
    }

    // Saved answers: cleared when nothing is solved, loaded for small start positions.
    if (newTablebaseProblem) {
        ViewState().tablebaseDataProblem = nodeProblem;
        if (nodeProblem && !IsProblemRunning(nodeProblem->m_nNumber, false)) {
            if (!IsAnyProblemRunning())
                ClearSavedTablebaseData();
            const TChessboard* start = nodeProblem->m_pStartBoard;
            if (LichessLevels >= 0 && start && CountMen(start->squares) <= kMaxTablebaseMen)
                LoadTablebaseData(*start, true);
        }
    }

    // The solving thread's first board ends the wait of the painting.
    if (clearStartBoardPending) {
        ViewState().startBoardPending.store(false, std::memory_order_release);
        RepaintWindow();
    }

    // The menus follow the shown board.
    RefreshMenuState();

    // The tablebase is asked about the node itself.
    if (node && tablebaseWorkAllowed)
        StartTablebaseQueryOfShownBoard(*node);
}

}  // namespace

bool StartTablebaseQueryOfShownBoard(const TChessboard& node)
{
    TBoardSquares start;
    if (node.problem && StartSquaresOf(*node.problem, start))
        return StartTablebaseQueryThread(node, &OnTablebaseAnswer, LichessLevels, start.data());
    return StartTablebaseQueryThread(node, &OnTablebaseAnswer);
}

void ResetProblemView(bool newProblem)
{
    if (newProblem) {
        ViewState().snapshot = TViewSnapshot{};
        ViewState().snapshot.newProblem = 1;
        return;
    }
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    TBoardSquares start = {};
    StartSquaresOf(*problem, start);
    static_cast<TStoredProblem&>(ViewState().snapshot) = StoredStateOf(*problem, start);
    ViewState().snapshot.newProblem = 0;
    ViewState().snapshot.changedMark = false;
}

bool IsProblemModified()
{
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return false;
    if (ViewState().snapshot.changedMark)
        return true;
    TBoardSquares start = {};
    StartSquaresOf(*problem, start);
    return DiffersFromStoredState(*problem, start, ViewState().snapshot);
}

void MarkProblemChanged() { ViewState().snapshot.changedMark = true; }

bool DiscardProblemChanges()
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return false;

    if (ViewState().snapshot.newProblem) {
        CloseDescriptionEditor(false);
        const uint32_t number = problem->m_nNumber;
        DropFromHistory(number);
        // A solve of the problem still running is stopped, and its thread waited for, before the
        // problem is freed.
        StopProblemAndWait(*problem);
        {
            std::lock_guard collectionGuard(CollectionLock);
            std::lock_guard displayGuard(DisplayLock);
            if (ViewState().tablebaseDataProblem == problem)
                ViewState().tablebaseDataProblem = nullptr;
            DisplayedBoard = nullptr;
            ProblemCollection& collection = OpenCollection();
            collection.m_mapProblems.erase(CurrentProblem);
            CurrentProblem = collection.m_mapProblems.begin();
        }
        ViewState().redoList.erase(number);
        if (CurrentProblemPtr()) {
            ShowProblemAsStored(CurrentProblem, TViewHistory::Record, TShowStatus::Keep);
            RefitProgressPanel();
        }
        RepaintWindow();
        return true;
    }

    // A thread of the problem still reads its start board and its fields: it is stopped (one
    // still searching as one stopped by leaving) and waited for before anything is restored.
    if (IsProblemRunning(problem->m_nNumber, false) || HasLiveSolvingThread(problem)) {
        NoteStoppedByLeavingWhileSearching(*problem);
        StopProblemAndWait(*problem);
        SetStatusText(FindNote);
    }
    // What a stopped run kept for a stay names moves of the discarded position: it goes.
    TChessProblem::TKeptReport discarded;
    TakeStoppedReport(*problem, discarded);
    {
        // The painting and the threads' reports read these under the lock.
        std::lock_guard guard(DisplayLock);
        PutOnStoredState(*problem, ViewState().snapshot);
    }
    // The stored line, with nothing to redo but the main variant.
    ViewState().redoList.erase(problem->m_nNumber);
    ShowProblemAsStored(CurrentProblem, TViewHistory::Keep, TShowStatus::Keep);
    return false;
}

void UpdateRedoMoves(const TMove& move, int64_t problemNumber)
{
    if (!IsGuiThread()) {
        PostToGuiThread([move, problemNumber] { UpdateRedoMoves(move, problemNumber); });
        return;
    }
    if (problemNumber < 0) {
        const TChessProblem* problem = CurrentProblemPtr();
        if (!problem)
            return;
        problemNumber = problem->m_nNumber;
    }
    const auto found = ViewState().redoList.find(static_cast<uint32_t>(problemNumber));
    if (found == ViewState().redoList.end() || found->second.empty())
        return;
    std::vector<TRedoEntry>& redo = found->second;
    if (redo.back().move.Equals(move))
        redo.pop_back();
    else
        redo.clear();
}

int32_t PushViewedProblem(uint32_t number)
{
    // Entries after the position go; a position past the end pads the history with zeros.
    ViewState().history.resize(static_cast<size_t>(ViewState().historyPos + 1), 0);
    ViewState().history.push_back(number);
    ViewState().historyPos = static_cast<int32_t>(ViewState().history.size() - 1);
    return ViewState().historyPos;
}

uint32_t HighestProblemNumber()
{
    const TProblemMap& problems = OpenCollection().m_mapProblems;
    return problems.empty() ? UINT32_MAX : problems.rbegin()->first;
}

std::string CaughtErrorText(const std::exception_ptr& error, const char* unknown)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChessException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return unknown;
    }
}

void ShowErrorText(platform::IPrompt* prompt, const std::string& text)
{
    if (!prompt)
        prompt = WindowPrompt();
    if (!prompt)
        return;
    prompt->Ask(TextForLanguage("Błąd", "Error", "Помилка"), text, platform::PromptIcon::Warning,
        platform::PromptButtons::Ok);
}

void OnProblemPassDone(TChessProblem* problem, const void* /*value*/)
{
    {
        std::lock_guard guard(DisplayLock);
        if (!problem || problem != CurrentProblemPtr())
            return;
        // The pass set the console's progress report; the panel takes it back before the search.
        InstallProgressCallback();
    }
    // The GUI thread reads the shown board without the lock, so only it changes it. The solve
    // does not wait for that: the window shows a copy of the board the solve works on, and a
    // caller that waits for the solving thread on the GUI thread would wait for itself.
    RunOnGuiThread([problem] {
        {
            std::lock_guard guard(DisplayLock);
            if (problem != CurrentProblemPtr())
                return;
            TChessboard* copy = StartBoardCopyOf(problem);
            DisplayedBoard = copy ? copy : problem->m_pStartBoard;
        }
        RepaintWindow();
    });
}

void OnTablebaseAnswer(const std::string& key, int8_t result)
{
    if (result != 1)
        return;
    std::string shown;
    {
        std::lock_guard guard(DisplayLock);
        if (!DisplayedBoard)
            return;
        shown = ToFENString(*DisplayedBoard, false);
    }
    std::replace(shown.begin(), shown.end(), ' ', '_');
    const size_t last = key.rfind('_');
    const std::string prefix = last == std::string::npos ? key : key.substr(0, last);
    if (shown.compare(0, prefix.size(), prefix) == 0)
        RepaintWindow();
}

void CloseDescriptionEditor(bool cancel)
{
    if (!InPlaceEditors().description.widget)
        return;
    if (cancel && InPlaceEditors().description.target)
        *InPlaceEditors().description.target = InPlaceEditors().description.original;
    CloseEditorWidget(InPlaceEditors().description);
    InPlaceEditors().description.target = nullptr;
    RepaintWindow();
}

void CloseCommentEditor(bool cancel)
{
    if (!InPlaceEditors().comment.widget)
        return;
    if (cancel && InPlaceEditors().comment.target)
        *InPlaceEditors().comment.target = InPlaceEditors().comment.original;
    const bool bracket = InPlaceEditors().commentRefused;
    InPlaceEditors().commentRefused = false;
    CloseEditorWidget(InPlaceEditors().comment);
    InPlaceEditors().comment.target = nullptr;
    if (bracket) {
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("Information", "Komentarze nie mogą zawierać znaku ']'", platform::PromptIcon::Information,
                platform::PromptButtons::Ok);
    }
    RepaintWindow();
}

void CloseProblemListBox()
{
    if (!InPlaceEditors().problemList.widget)
        return;
    CloseEditorWidget(InPlaceEditors().problemList);
    ViewState().problemListBoxOpen.store(false);
    ShowBoardNode(DisplayedBoard, false);
    RepaintWindow();
}

void CloseTagEditor()
{
    if (!InPlaceEditors().tag.widget)
        return;
    CloseEditorWidget(InPlaceEditors().tag);
    RepaintWindow();
}

void RepaintWindow()
{
    // QPointer and update() are for the GUI thread: other threads queue the call.
    RunOnGuiThread([] {
        if (QWidget* view = MainView.data())
            view->update();
    });
}

void InstallViewStateHooks() { g_pfnUpdateRedoMoves.store(&UpdateRedoMoves, std::memory_order_release); }
