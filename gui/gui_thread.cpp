/*
 * Hands work from other threads to the GUI thread and gives the solving threads a view object
 * whose calls end in the window's own functions. PostToGuiThread is the one place that queues;
 * RunOnGuiThread and RunOnGuiThreadAndWait run the call directly when they are already on the GUI
 * thread and post it otherwise. TWindowShellView itself switches no thread: its methods forward on
 * the caller's thread, and its three hand-over methods are there for changing it.
 */
#include "gui/gui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <string>

#include "gui/busy_indicator.h"
#include "gui/clipboard.h"
#include "gui/file_dialogs.h"
#include "gui/heuristics_dialog.h"
#include "gui/language_texts.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/progress_panel.h"
#include "gui/prompt.h"
#include "gui/save_register_dialog.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_board_view.h"
#include "gui/window_state.h"
#include "shell/heuristics_prompt.h"

bool IsGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application the test is false on every thread, so RunOnGuiThread then goes to
    // PostToGuiThread, which drops the call.
    return app && QThread::currentThread() == app->thread();
}

void RunOnGuiThread(std::function<void()> call)
{
    if (IsGuiThread())
        call();
    else
        PostToGuiThread(std::move(call));
}

namespace {

// Taken around the posting and before the call runs: the system's Qt is not built with
// ThreadSanitizer, which does not see its queue hand the call's captures over.
std::mutex QueueHandOver;

}  // namespace

void PostToGuiThread(std::function<void()> call)
{
    // Without an application there is no event loop to run it: the call is dropped.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Held until the event is queued, so the GUI thread cannot get past its own lock of this
        // mutex before the posting is complete.
        std::lock_guard guard(QueueHandOver);
        QMetaObject::invokeMethod(
            app,
            [queued = std::move(call)] {
                {
                    // The lock ends with this inner block, before the call runs: a call that posts
                    // again takes the same mutex, which is not recursive and would block its own
                    // thread.
                    std::lock_guard handedOver(QueueHandOver);
                }
                queued();
            },
            Qt::QueuedConnection);
    }
}

void RunOnGuiThreadAndWait(const std::function<void()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Waiting on the GUI thread would block the very event loop that has to run the call, so there
    // it runs in place.
    if (!app || IsGuiThread()) {
        call();
        return;
    }
    // Our own lock hands the call's writes back, not Qt's blocking connection, which
    // ThreadSanitizer would not see.
    std::mutex lock;
    std::condition_variable ran;
    bool done = false;
    PostToGuiThread([&] {
        call();
        // The flag is set and the waiter notified under the lock, because lock, ran and done live
        // on the waiting thread's stack: the waiter can return and destroy them only after this
        // guard lets go.
        std::lock_guard guard(lock);
        done = true;
        ran.notify_one();
    });
    std::unique_lock guard(lock);
    // The predicate covers a call that finished before the wait began, and spurious wake-ups.
    ran.wait(guard, [&] { return done; });
}

namespace {

// The dialog's results pass unchanged through RunHeuristicsDialog to the shell's side, which has
// its own constants for them, so the two sets must stay equal.
static_assert(HeuristicsDialog::kConfirmed == kHeuristicsDialogConfirmed &&
    HeuristicsDialog::kCancelled == kHeuristicsDialogCancelled && HeuristicsDialog::kFailed == kHeuristicsDialogFailed);

// The solving threads' calls go to the window's own routines.
class TWindowShellView final : public IShellView {
public:
    // The leading :: picks the free function; without it the name would find this method, which
    // would call itself without end.
    void SetStatusText(const std::string& text) override { ::SetStatusText(text); }
    void RepaintWindow() override { ::RepaintWindow(); }
    void RedrawProgressStrip(TChessboard* node) override { ::RedrawProgressStrip(node); }
    void InstallProgressCallback() override { ::InstallProgressCallback(); }
    TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t ms, TChessboard* parent) override
    {
        return ::AnimateMoveFrom(board, move, ms, parent);
    }
    void ShowBoardNode(TChessboard* node, bool clear) override { ::ShowBoardNode(node, clear); }
    void ShowStartBoardCopy(TChessProblem& problem) override { ::ShowStartBoardCopy(problem); }
    void DropStartBoardCopy(TChessProblem& problem) override { ::DropStartBoardCopy(problem); }
    void UpdateRedoMoves(const TMove& move, int64_t number) override { ::UpdateRedoMoves(move, number); }
    void ClearRedoMoves(uint32_t number) override { ViewState().redoList[number].clear(); }
    bool IsShownStartBoard(const TChessProblem& problem, const TChessboard* board) override
    {
        return ::IsShownStartBoard(problem, board);
    }
    void TakeBackShownLine(bool clearStatus, bool emptyRedoList) override
    {
        TakeBackAllMoves(WindowBoardView(), clearStatus, emptyRedoList);
    }
    bool HoveredLineSquares(TBoardSquares& squares) override
    {
        // An index of -1 means that no line is hovered; `squares` is then left untouched.
        if (WindowState().panel.hoverIndex == -1)
            return false;
        squares = WindowState().panel.hoverSquares;
        return true;
    }
    void BrowseMaxMatePositions(bool previous) override { ::BrowseMaxMatePositions(WindowBoardView(), previous); }
    bool GoToProblem(int64_t target, bool absolute, bool record, uint8_t show,
        const std::function<void()>& onLeave) override
    {
        return ::GoToProblem(target, absolute, record, show, onLeave);
    }
    void StartSolving(bool allSolutions) override { ::StartSolving(allSolutions); }
    bool NavigationInProgress() override { return IsLeavingInProgress(); }
    bool AskToSaveShownProblem() override { return LeaveAfterSaveQuestion(); }
    bool ShowCopyInPlace(std::unique_ptr<TChessProblem> copy) override { return ::ShowCopyInPlace(std::move(copy)); }
    void PutStoredProblemBack(uint32_t number) override { ::PutStoredProblemBack(number); }
    void NoteRunWork(uint32_t number, TRunWork work) override { ::NoteRunWork(number, work); }
    bool IsRegressionTestRunning(uint32_t number) override { return ::IsRegressionTestRunning(number); }
    // Once the user has agreed to quit, no thread waits on a box of a window that is going.
    platform::IPrompt* WindowPrompt() override { return ProgramClosing.load() ? nullptr : ::WindowPrompt(); }
    void CopyTextToClipboard(const std::string& text) override { ::CopyTextToClipboard(text); }
    int RunHeuristicsDialog(TChessboard& node, uint8_t moveCount, const TMove* moves) override
    {
        return ::RunHeuristicsDialog(node, moveCount, moves);
    }
    std::string AskOpenFileName(const std::string& extension, const std::string& suggestedPath) override
    {
        return ::AskOpenFileName(extension, suggestedPath);
    }
    std::string AskSaveFileName(const std::string& extension, const std::string& suggestedPath) override
    {
        return ::AskSaveFileName(extension, suggestedPath);
    }
    bool ShowSaveTempRegisterDialog() override { return ::ShowSaveTempRegisterDialog() == kSaveDialogOk; }
    void RefreshMenuState() override { ::RefreshMenuState(); }
    void ApplyEngineControlMenuTexts() override { ::ApplyEngineControlMenuTexts(); }
    void ContinueMainVariantShow() override { ::ContinueMainVariantShow(); }
    void RunOnGuiThread(std::function<void()> call) override { ::RunOnGuiThread(std::move(call)); }
    void PostToGuiThread(std::function<void()> call) override { ::PostToGuiThread(std::move(call)); }
    void RunOnGuiThreadAndWait(const std::function<void()>& call) override { ::RunOnGuiThreadAndWait(call); }
};

}  // namespace

IShellView& WindowShellView()
{
    // Built at the first call and kept until the program ends, so a reference handed out stays
    // valid; the object holds no state of its own.
    static TWindowShellView view;
    return view;
}
