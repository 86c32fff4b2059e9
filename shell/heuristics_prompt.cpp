#include "shell/heuristics_prompt.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "board/chessboard.h"
#include "platform/run_clock.h"
#include "problems/chess_problem.h"
#include "shell/shell_view.h"
#include "solve/engine_context.h"

using namespace shell;

std::atomic<bool> HeuristicsDialogOpen{false};
THeuristicsSnapshot LastHeuristicsSnapshot;

namespace {

constexpr auto kDialogOpenPoll = std::chrono::milliseconds(100);

// The kept choice: the prompting thread holds HeuristicsDialogOpen, but starting solving threads
// clear it without that flag, so the record has a lock of its own.
std::mutex KeptSnapshotLock;
THeuristicsSnapshot KeptHeuristicsSnapshot;

// Releases HeuristicsDialogOpen and lets the run go again, on every way out: while the dialog is
// open the run counts neither busy nor its time.
class TPromptPause {
public:
    explicit TPromptPause(const TChessProblem* problem) : m_pProblem(problem) {}
    TPromptPause(const TPromptPause&) = delete;
    TPromptPause& operator=(const TPromptPause&) = delete;
    ~TPromptPause()
    {
        HeuristicsDialogOpen.store(false, std::memory_order_release);
        if (m_bHeld)
            ShellView().NoteRunWork(m_pProblem->m_nNumber, TRunWork::QuestionCloses);
    }

    // The dialog holds the problem's run.
    void Pause()
    {
        if (!m_pProblem || m_bHeld)
            return;
        ShellView().NoteRunWork(m_pProblem->m_nNumber, TRunWork::QuestionOpens);
        m_bHeld = true;
    }

private:
    const TChessProblem* m_pProblem;
    bool m_bHeld = false;
};

}  // namespace

void ForgetKeptHeuristicsChoice()
{
    std::lock_guard guard(KeptSnapshotLock);
    KeptHeuristicsSnapshot.kind = 0;
}

THeuristicsSnapshot KeptHeuristicsChoice()
{
    std::lock_guard guard(KeptSnapshotLock);
    return KeptHeuristicsSnapshot;
}

int HeuristicsPromptCallback(TChessboard& node, uint8_t moveCount, const TMove* moves)
{
    // One dialog at a time; a second prompting thread waits for the first to close.
    while (HeuristicsDialogOpen.exchange(true, std::memory_order_acquire))
        std::this_thread::sleep_for(kDialogOpenPoll);
    TChessProblem* problem = node.problem;
    TPromptPause pause(problem);
    // The kept choice answers without a dialog, whether or not it fits this node.
    if (const THeuristicsSnapshot kept = KeptHeuristicsChoice(); kept.kind != 0) {
        ApplyHeuristicsSnapshot(kept, node);
        return kHeuristicsDialogConfirmed;
    }
    // Pause and show the dialog.
    pause.Pause();
    int result = kHeuristicsDialogFailed;
    std::exception_ptr failure;
    {
        // The time the user spends in the dialog is not the run's.
        const platform::RunClock::Wait question(problem ? &problem->m_runClock : nullptr);
        RunOnGuiThreadAndWait([&]() noexcept {
            try {
                result = ShellView().RunHeuristicsDialog(node, moveCount, moves);
            } catch (...) {
                failure = std::current_exception();
            }
        });
    }
    if (failure)
        std::rethrow_exception(failure);
    // Keep a confirmed set.
    if (result == kHeuristicsDialogConfirmed) {
        StoreHeuristicsSnapshot(LastHeuristicsSnapshot, node, problem ? problem->m_bWhiteAnalysis : 0);
        std::lock_guard guard(KeptSnapshotLock);
        KeptHeuristicsSnapshot = LastHeuristicsSnapshot;
    }
    // The pause ends as it goes out of scope.
    return result;
}

void HeuristicsPromptReport(TChessProblem* /*problem*/, const void* value)
{
    const auto& request = *static_cast<const THeuristicsPromptRequest*>(value);
    const int answer = HeuristicsPromptCallback(*request.node, request.moveCount, request.moves);
    if (request.answer)
        *request.answer = answer;
}
