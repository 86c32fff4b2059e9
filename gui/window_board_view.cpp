#include "gui/window_board_view.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

#include "gui/busy_indicator.h"
#include "gui/collection_files.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/prompt.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "platform/thread.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "shell/running_problems.h"

namespace {

// A turn of the wheel steps this many moves; a notch is this many eighths of a degree.
constexpr int kWheelMoves = 10;
constexpr int kWheelNotch = 120;

class TWindowBoardView : public IBoardView {
public:
    TChessboard* DisplayedBoard() override { return ::DisplayedBoard; }
    TChessProblem* CurrentProblem() override { return CurrentProblemPtr(); }
    void ShowBoardNode(TChessboard* node) override { ::ShowBoardNode(node, false); }
    void WriteDisplayedBoard(const TChessboard& position) override
    {
        std::lock_guard guard(DisplayLock);
        IBoardView::WriteDisplayedBoard(position);
    }
    void SetStatusText(const std::string& text) override { ::SetStatusText(text); }
    void Repaint() override { RepaintWindow(); }
    void RefreshMenus() override { RefreshMenuState(); }
    void SetStartBoardShownInLine(bool on) override { ViewState().startBoardShownInLine = on; }
    platform::IPrompt* Prompt() override { return WindowPrompt(); }

    size_t RedoCount() override
    {
        const std::vector<TRedoEntry>* redo = Redo();
        return redo ? redo->size() : 0;
    }
    const TMoveText& NextRedoMove() override
    {
        const TRedoEntry& next = Redo()->back();
        m_next = TMoveText{next.move, next.text};
        return m_next;
    }
    void PushRedoMove(const TMoveText& entry) override
    {
        if (const TChessProblem* problem = CurrentProblemPtr())
            ViewState().redoList[problem->m_nNumber].push_back(TRedoEntry{entry.move, entry.text});
    }
    void PopRedoMove() override
    {
        if (std::vector<TRedoEntry>* redo = Redo(); redo && !redo->empty())
            redo->pop_back();
    }
    void ClearRedoMoves() override
    {
        if (const TChessProblem* problem = CurrentProblemPtr())
            ViewState().redoList.erase(problem->m_nNumber);
    }

    void CloseInPlaceEditors() override
    {
        CloseDescriptionEditor(false);
        CloseCommentEditor(false);
        CloseTagEditor();
    }
    // The new game leaves the shown problem: nothing is asked about a running solve, and nothing
    // runs from the question's end until the game is shown, as no window event comes between. The
    // game opens for moves: position setting ends, and comes back only on a Cancel.
    bool AskToSaveChanges() override { return LeaveAfterSaveQuestion(); }
    uint32_t HighestProblemNumber() override { return ::HighestProblemNumber(); }
    bool InsertProblem(std::unique_ptr<TChessProblem> problem) override
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        const uint32_t number = problem->m_nNumber;
        const auto [entry, inserted] = OpenCollection().m_mapProblems.emplace(number, std::move(problem));
        if (inserted)
            ::CurrentProblem = entry;
        return inserted;
    }
    void ResetProblemView() override { ::ResetProblemView(false); }

    bool DeferLineChange(std::function<void()> again) override { return DeferWhileRunReports(std::move(again)); }

    bool AnySolveRunning() override { return IsAnyProblemRunning(); }
    void SetProblemRunning(bool running) override { SetCurrentProblemRunning(running); }
    void SetBusyIndicator(bool on) override { CountVerification(on); }

private:
    std::vector<TRedoEntry>* Redo()
    {
        const TChessProblem* problem = CurrentProblemPtr();
        if (!problem)
            return nullptr;
        const auto found = ViewState().redoList.find(problem->m_nNumber);
        return found == ViewState().redoList.end() ? nullptr : &found->second;
    }

    TMoveText m_next;
};

// Runs `body` on a worker and handles the window's events until it ends. A long verification
// would otherwise freeze the window, and its questions come back to this thread.
template <class TResult, class TRequest>
TResult RunOnWorker(TResult (*body)(const TRequest&), const TRequest& request)
{
    TResult result{};
    std::string failure;
    std::atomic<bool> done{false};
    const auto worker = platform::StartThread([&] {
        try {
            result = body(request);
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "Unknown error";
        }
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    worker->Join();
    if (!failure.empty())
        ShowErrorText(nullptr, failure);
    return result;
}

}  // namespace

TPrecalcVerifyResult VerifyOnWorker(const TPrecalcVerifyRequest& request)
{
    return RunOnWorker(&VerifyPrecalculatedData, request);
}

TPrecalcWalkResult WalkOnWorker(const TPrecalcWalkRequest& request)
{
    return RunOnWorker(&VerifyAllPrecalculatedData, request);
}

IBoardView& WindowBoardView()
{
    static TWindowBoardView view;
    return view;
}

void TurnMouseWheelOverBoard(int delta)
{
    // Fine-grained wheels and touch pads report parts of a notch: a turn is a whole notch.
    static int pending = 0;
    if (IsCurrentProblemRunning()) {
        pending = 0;
        return;
    }
    pending += delta;
    IBoardView& view = WindowBoardView();
    while (pending >= kWheelNotch || pending <= -kWheelNotch) {
        const bool back = pending > 0;
        pending += back ? -kWheelNotch : kWheelNotch;
        for (int i = 0; i < kWheelMoves; ++i) {
            if (back) {
                TakeBackMove(view, true);
            } else {
                if (view.RedoCount() == 0)
                    break;
                RedoMove(view);
            }
        }
    }
}
