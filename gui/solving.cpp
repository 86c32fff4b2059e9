#include "gui/solving.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gui/board_mouse.h"
#include "gui/busy_indicator.h"
#include "gui/commands.h"
#include "gui/gui_thread.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/progress_panel.h"
#include "gui/prompt.h"
#include "gui/status_line.h"
#include "gui/variants.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "shell/black_defence_thread.h"
#include "shell/engine_move_thread.h"
#include "shell/language_texts.h"
#include "shell/main_solve_thread.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/solve_reports.h"
#include "shell/white_analysis_thread.h"
#include "shell/window_runs.h"
#include "threads/processor_count.h"

std::atomic<bool> ClearingRegister{false};

namespace {

constexpr size_t kMinSolveStack = 1048576;
constexpr size_t kStackPerHalfMove = 2048;

// The window's runs, with the problem each one works on: the one mark of a problem's run, from
// the moment the run is asked for until its thread has ended, its report and its key's animation
// done. An entry is there before its thread starts (a hand move's answer waits 200 ms for its
// start, pending), its problem then in the running problems; the thread unmarks the problem as its
// last step, and the entry goes when the GUI thread handles the thread's end, which comes after
// every call the thread queued for the window, or when a wait finds its body returned. Until then
// its problem keeps its analysis data (m_usWindowThreads).
struct TSolvingThread {
    uint64_t id = 0;
    TChessProblem* problem = nullptr;
    std::unique_ptr<platform::Thread> thread;  // null until started
    TChessboard* pendingBoard = nullptr;       // a hand move's answer not started yet: its board
};
std::mutex SolvingThreadsLock;
std::vector<TSolvingThread> SolvingThreads;
uint64_t LastSolvingThreadId = 0;  // GUI thread only
// The commands that change the shown line, given while the line's run reports: carried out once
// the problem's runs have ended (GUI thread only).
std::vector<std::pair<const TChessProblem*, std::function<void()>>> AfterRuns;

// A hand move's answer starts this long after the move; held up, it is tried again as often.
constexpr int kEngineAnswerDelayMs = 200;
constexpr int kPendingRetryMs = 50;

// A stop waits for the search in a local event loop; commands that arrive meanwhile are
// ignored.
bool StopWaitRunning = false;

bool HasEntryOf(const TChessProblem* problem)
{
    std::lock_guard guard(SolvingThreadsLock);
    return std::any_of(SolvingThreads.begin(), SolvingThreads.end(),
        [problem](const TSolvingThread& t) { return t.problem == problem; });
}

// The commands held for problems whose runs have all ended now.
void RunCommandsAfterRuns()
{
    for (auto it = AfterRuns.begin(); it != AfterRuns.end();) {
        if (HasEntryOf(it->first)) {
            ++it;
            continue;
        }
        const TChessProblem* problem = it->first;
        std::function<void()> call = std::move(it->second);
        it = AfterRuns.erase(it);
        // Only on the problem still shown.
        if (problem == CurrentProblemPtr())
            call();
    }
}

// Takes out the entries `ended` picks, joins their threads, and gives a problem left meanwhile
// its data back once its last thread is gone.
template <typename Ended>
void FinishSolvingThreads(Ended ended)
{
    std::vector<TSolvingThread> finished;
    {
        std::lock_guard guard(SolvingThreadsLock);
        for (auto it = SolvingThreads.begin(); it != SolvingThreads.end();) {
            if (ended(*it)) {
                finished.push_back(std::move(*it));
                it = SolvingThreads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (TSolvingThread& entry : finished) {
        // Its body has returned: the join is short. Its account goes with it.
        entry.thread.reset();
        CloseRunAccount(entry.id);
        TChessProblem& problem = *entry.problem;
        if (problem.m_usWindowThreads.fetch_sub(1, std::memory_order_acq_rel) == 1)
            ReleaseLeftProblem(problem.m_nNumber, &problem);
    }
    if (!finished.empty()) {
        FreeCopiesPutBack();
        // What the window shows of the runs follows their marks: the START button, the menus.
        RefreshMenuState();
        RepaintWindow();
        RunCommandsAfterRuns();
    }
}

bool BodyReturned(const TSolvingThread& entry) { return entry.thread && entry.thread->HasEnded(); }

// The thread `id` of `problem` has ended; `nextStep`: it was a step of the solve-and-show mode
// that handed over to the next one. The mode ends with a step of the shown problem that did not.
void EndSolvingThread(uint64_t id, const TChessProblem* problem, bool nextStep)
{
    FinishSolvingThreads([id](const TSolvingThread& t) { return t.id == id; });
    if (nextStep)
        ContinueMainVariantShow();
    else if (MainVariantShowState.load() != 0 && problem == CurrentProblemPtr() && !HasEntryOf(problem))
        EndMainVariantShowMode();
}

// Runs the window's events until `done` holds.
template <typename Done>
void PumpUntil(Done done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// A new run of `problem` starts afresh: it reports to the window again, whatever stopped the one
// before; no stop, cut, failed worker or pause of an earlier run is its own (its ending is fixed
// from them, SettleRunEnding, and is open again), and its clock counts from nothing.
void BeginRunState(TChessProblem& problem)
{
    NoteSolveLeftByStop(problem, false);
    problem.m_ctl.m_bStopRequested.store(0);
    problem.m_runRecord.timeLimitCut.store(0);
    problem.m_runRecord.Reopen();
    problem.ClearWorkerError();
    problem.m_ctl.ResetForRun();
    problem.m_runClock.Reset();
}

// The entry of a new run of `problem`, begun and marked running from here on, with its account;
// `pendingBoard` for a hand move's answer that starts later. The entry's id.
uint64_t AddRun(TChessProblem& problem, TChessboard* pendingBoard)
{
    BeginRunState(problem);
    MarkProblemRunning(true, problem.m_nNumber);
    const uint64_t id = ++LastSolvingThreadId;
    problem.m_usWindowThreads.fetch_add(1, std::memory_order_acq_rel);
    {
        std::lock_guard guard(SolvingThreadsLock);
        SolvingThreads.push_back({id, &problem, nullptr, pendingBoard});
    }
    OpenRunAccount(id, problem);
    return id;
}

// Runs that have not started are dropped, their problems unmarked: of `problem`, or of every
// problem (null). Answers how many there were.
size_t CancelPendingRuns(const TChessProblem* problem)
{
    std::vector<TSolvingThread> cancelled;
    {
        std::lock_guard guard(SolvingThreadsLock);
        for (auto it = SolvingThreads.begin(); it != SolvingThreads.end();) {
            if (it->pendingBoard && !it->thread && (!problem || it->problem == problem)) {
                cancelled.push_back(std::move(*it));
                it = SolvingThreads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (TSolvingThread& entry : cancelled) {
        CloseRunAccount(entry.id);
        MarkProblemRunning(false, entry.problem->m_nNumber);
        if (entry.problem->m_usWindowThreads.fetch_sub(1, std::memory_order_acq_rel) == 1)
            ReleaseLeftProblem(entry.problem->m_nNumber, entry.problem);
    }
    if (!cancelled.empty())
        RunCommandsAfterRuns();
    return cancelled.size();
}

// Starts `body` as the thread of run `id` of `problem`; false when the system refuses the thread,
// the run then unmarked. The problem is busy from here on, whichever thread runs: a stop given
// before its search begins waits for it, and the thread marks it idle once it has left its search.
// The thread's last step unmarks the problem, once a pause has been resumed (a run never ends
// paused); a solve-and-show step it asked for comes after that.
bool StartRunThread(uint64_t id, TChessProblem& problem, size_t stackBytes, std::function<void()> body)
{
    problem.m_ctl.m_bIdle.store(0, std::memory_order_release);
    const uint32_t number = problem.m_nNumber;
    auto thread = platform::Thread::Start(
        [body = std::move(body), id, number, &problem] {
            body();
            ReachRunMoment(problem, TRunMoment::End);
            MarkProblemRunning(false, number);
            const bool nextStep = TakeNextShowStep();
            PostToGuiThread([id, &problem, nextStep] { EndSolvingThread(id, &problem, nextStep); });
        },
        stackBytes, problem.m_nThreadPriority);
    if (!thread) {
        {
            std::lock_guard guard(SolvingThreadsLock);
            std::erase_if(SolvingThreads, [id](const TSolvingThread& t) { return t.id == id; });
        }
        CloseRunAccount(id);
        problem.m_usWindowThreads.fetch_sub(1, std::memory_order_acq_rel);
        problem.m_ctl.m_bIdle.store(1, std::memory_order_release);
        return false;
    }
    std::lock_guard guard(SolvingThreadsLock);
    for (TSolvingThread& entry : SolvingThreads) {
        if (entry.id == id) {
            entry.thread = std::move(thread);
            entry.pendingBoard = nullptr;
        }
    }
    return true;
}

void ReportThreadStartFailure(uint32_t number)
{
    MarkProblemRunning(false, number);
    RepaintWindow();
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask("An error occurred", "The solving thread could not be started.", platform::PromptIcon::Warning,
            platform::PromptButtons::Ok);
}

}  // namespace

size_t SolveStackBytes(uint16_t halfMoves, bool roundToOdd)
{
    size_t plies = halfMoves;
    if (roundToOdd)
        plies = ((plies + 1) & ~static_cast<size_t>(1)) - 1;
    return std::max(kMinSolveStack, plies * kStackPerHalfMove);
}

namespace {

// Prepares `problem`'s run on `board` (the shown board when it was asked for) and starts its
// thread; `pending`: the entry of a hand move's answer, which marked the run already.
void StartRun(TChessProblem& problem, TChessboard& board, bool allSolutions, bool askHeuristics, uint64_t pending)
{
    // The run's one copy of the options, taken here on the GUI thread that writes them: the
    // options dialog may change them while the run goes on.
    problem.TakeOptions();
    problem.m_bAskHeuristicsOnce = askHeuristics ? 1 : 0;
    // The shown board has its data already; the threads never make them.
    problem.PrepareAnalysisData();
    // The run is marked from here to its thread's last step, in the same event as the command. A
    // hand move's answer was marked when it was asked for, and starts afresh now: a steering
    // request given while it waited concerned no search.
    uint64_t id = pending;
    if (id == 0)
        id = AddRun(problem, nullptr);
    else
        BeginRunState(problem);
    RepaintWindow();
    // The thread gets the problem and the board; it does not look them up again.
    const size_t stack = SolveStackBytes(problem.m_shPlies, true);
    bool started = false;
    if (problem.m_byType == PT_NOSTIPULATION) {
        // The engine works on this problem and this board, whatever the window shows later.
        started = StartRunThread(id, problem, stack, [&problem, &board] { EngineMoveThread(problem, board); });
    } else if (IsShownStartBoard(problem, &board)) {
        problem.m_byRequestedMode = allSolutions ? RM_ALLSOLUTIONS : RM_FIRSTSOLUTION;
        problem.m_byRequestedThreads = static_cast<uint8_t>(std::min<size_t>(ThreadsPerLevel, 255));
        if (problem.Options().ClearRegisterOnStartSolving) {
            ClearingRegister.store(true);
            SetStatusText("Removing temporary data from memory...\n(the option to clear this data on start solving "
                          "is on)");
            if (QWidget* view = MainView.data())
                view->repaint(ProgressStripRect(0));
            problem.m_regTemporary.Clear(0);
            ClearingRegister.store(false);
        }
        // The run's record, begun before its thread can be stopped: which run of the regression
        // test it is (the test marks its mirrored run on the problem), and whether it is the test's.
        problem.m_runRecord.Begin(problem.m_bRegressionMirror, RegressionTestRunning.load());
        ViewState().startBoardPending.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool showMode = MainVariantShowState.load() == 1;
        started = StartRunThread(id, problem, stack, [&problem, showMode] { MainSolveThread(problem, showMode); });
        if (!started)
            ViewState().startBoardPending.store(false);
    } else if (board.IsWhiteToMove()) {
        started = StartRunThread(id, problem, stack,
            [&problem, &board, allSolutions] { WhiteMoveAnalysisThread(problem, board, allSolutions); });
    } else {
        started = StartRunThread(id, problem, stack,
            [&problem, &board, allSolutions] { BlackDefenceThread(problem, board, !allSolutions); });
    }
    if (!started)
        ReportThreadStartFailure(problem.m_nNumber);
}

// The start of a hand move's answer: held up while a leaving asks its questions, a stop waits,
// another game's answer is searched or the answer is paused, and tried again then; dropped when
// the run was stopped.
void StartPendingRun(uint64_t id)
{
    TChessProblem* problem = nullptr;
    TChessboard* board = nullptr;
    {
        std::lock_guard guard(SolvingThreadsLock);
        for (const TSolvingThread& entry : SolvingThreads) {
            if (entry.id == id && entry.pendingBoard && !entry.thread) {
                problem = entry.problem;
                board = entry.pendingBoard;
            }
        }
    }
    if (!problem)
        return;
    if (StopWaitRunning || IsLeavingInProgress() || EngineMoveRunning.load() != 0 || problem->m_ctl.IsPaused()) {
        QTimer::singleShot(kPendingRetryMs, [id] { StartPendingRun(id); });
        return;
    }
    StartRun(*problem, *board, false, false, id);
}

}  // namespace

void StartSolving(bool allSolutions)
{
    // The window's one-shot request for the heuristics dialog belongs to this start alone: the
    // solve reads it from its problem, and a start refused below does not leave it for the next.
    const bool askHeuristics = CommandState().promptHeuristicsOnce.exchange(false);
    // Nor while a leaving of the shown problem asks its questions: the problem may be left.
    if (StopWaitRunning || IsLeavingInProgress())
        return;
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // A selfmate (any type but a direct mate or a game) is not solved: no solve, analysis or show
    // of its main variant starts.
    if (!IsSolvedType(problem->m_byType)) {
        MainVariantShowState.store(0);
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("Information", kOnlyMateProblemsText, platform::PromptIcon::Information,
                platform::PromptButtons::Ok);
        return;
    }
    // A stop of this problem is still in progress.
    {
        std::lock_guard guard(RunningProblemsLock);
        TRegisterReadGuard read(StoppingProblems.lock);
        if (StoppingProblems.numbers.count(problem->m_nNumber) != 0)
            return;
    }
    // Paused presentations resume. A paused show resumes as Resume does, its paused step with it:
    // a step runs already, or the next one starts.
    TChessboard* shown = DisplayedBoard;
    if (MainVariantShowState.load() == 2) {
        ResumeSolving();
        return;
    }
    if (VariantAnimationState.load() == 2) {
        VariantAnimationState.store(1);
        RefreshMenuState();
        RepaintWindow();
        return;
    }
    // While the problem's run is marked: after its search (its report, its key's animation) the
    // start comes once the run has ended, from the board shown then; during its search it is
    // refused.
    if (IsCurrentProblemRunning() && problem->m_ctl.m_bIdle.load(std::memory_order_acquire) != 0) {
        DeferWhileRunReports([allSolutions, askHeuristics] {
            CommandState().promptHeuristicsOnce.store(askHeuristics);
            StartSolving(allSolutions);
        });
        return;
    }
    if (IsCurrentProblemRunning()) {
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("Information", "Search for solution of the current problem is pending",
                platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return;
    }
    // Position setting ends first; a position it refuses starts nothing.
    if (WindowState().board.positionSettingMode && IsShownStartBoard(*problem, shown) && !TogglePositionSetting())
        return;
    if (!shown)
        return;
    // One engine move at a time; a position without half-moves left starts nothing.
    if (problem->m_byType == PT_NOSTIPULATION ? EngineMoveRunning.load() != 0
                                              : !IsShownStartBoard(*problem, shown) && shown->halfMovesLeft == 0)
        return;
    StartRun(*problem, *shown, allSolutions, askHeuristics, 0);
}

void AnswerHandMove(TChessProblem& game, TChessboard& board)
{
    if (IsProblemRunning(game.m_nNumber, false))
        return;
    const uint64_t id = AddRun(game, &board);
    QTimer::singleShot(kEngineAnswerDelayMs, [id] { StartPendingRun(id); });
}

namespace {

// A step of the show: when none starts (the line has ended, or the start was refused) the show
// has ended too, and nothing shows as running.
void StartShowStep(bool allSolutions)
{
    StartSolving(allSolutions);
    if (MainVariantShowState.load() != 0 && !HasEntryOf(CurrentProblemPtr()))
        EndMainVariantShowMode();
}

}  // namespace

void StartMainVariantShow(bool allSolutions)
{
    if (IsCurrentProblemRunning())
        return;
    MainVariantShowState.store(1);
    StartShowStep(allSolutions);
}

void ContinueMainVariantShow()
{
    // Paused, the show waits for Resume; a leaving's questions or a stop's wait hold it up, and it
    // goes on from their end (TLeaving).
    if (MainVariantShowState.load() != 1 || StopWaitRunning || IsLeavingInProgress())
        return;
    // A step still runs: its end hands over.
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem || HasEntryOf(problem))
        return;
    StartShowStep(false);
}

void EndMainVariantShowMode()
{
    MainVariantShowState.store(0);
    RefreshMenuState();
    RepaintWindow();
}

const char* GlobalRegisterLoadPendingText()
{
    return TextForLanguage("Trwa wczytywanie rejestru globalnego z dysku. Zatrzymanie operacji może zająć parę "
                           "chwil...",
        "Global register load pending. Stopping may take a few seconds...",
        "Глобальне завантаження реєстру очікує. Зупинка може зайняти кілька секунд...");
}

void StopSolving()
{
    if (StopWaitRunning)
        return;
    // A presentation ends. A paused animation is let run, so that it sees the request; without an
    // animation there is nobody to see it, and the state stays off.
    if (MainVariantShowState.load() != 0 || VariantAnimationState.load() != 0) {
        MainVariantShowState.store(0);
        if (VariantAnimationState.load() != 0) {
            VariantStopRequested.store(1);
            VariantAnimationState.store(1);
        }
        SetStatusText("");
        RefreshMenuState();
        RepaintWindow();
    }
    TChessProblem* problem = CurrentProblemPtr();
    // Nothing running: end the variant show.
    if (!problem || !IsProblemRunning(problem->m_nNumber, true)) {
        MainVariantShowState.store(0);
        return;
    }
    const uint32_t number = problem->m_nNumber;
    RequestStop(*problem);
    // The wait for the search to leave the engine, keeping the window alive.
    StopWaitRunning = true;
    ::StopSolving(
        *problem,
        [] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        },
        [] {
            SetStatusText(GlobalRegisterLoadPendingText());
            RepaintWindow();
        });
    // A hand move's answer that has not started starts no more, and the status says so; a run
    // that has reports that it was stopped, and ends: its mark goes with its thread's last step.
    if (CancelPendingRuns(problem) != 0)
        SetStatusText(kAnalysisStoppedText);
    PumpUntil([problem] { return !HasLiveSolvingThread(problem); });
    StopWaitRunning = false;
    FinishSolvingThreads(BodyReturned);
    FreeCopiesPutBack();
    RepaintWindow();
    // Stop the running problems.
    MainVariantShowState.store(0);
    bool stopping = false;
    {
        std::lock_guard guard(RunningProblemsLock);
        TRegisterReadGuard read(StoppingProblems.lock);
        stopping = StoppingProblems.numbers.count(number) != 0;
    }
    if (stopping)
        SetStatusText("Stop pending...");
    RepaintWindow();
}

void PauseSolving(bool oneThread)
{
    if (StopWaitRunning)
        return;
    // Pause a variant show.
    if (MainVariantShowState.load() != 0) {
        MainVariantShowState.store(2);
        RefreshMenuState();
        oneThread = false;
    } else if (VariantAnimationState.load() != 0) {
        VariantAnimationState.store(2);
        RefreshMenuState();
        return;
    }
    // Only a running problem.
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem || !IsCurrentProblemRunning())
        return;
    // Pause it, one thread or all; over a pause of the whole run nothing changes. A run that cannot
    // take the pause (its search has stopped its workers) shows none.
    const int16_t peeked = PeekedThread;
    if (oneThread && peeked != -1)
        ::PauseOneThread(*problem, peeked);
    else
        ::PauseSolving(*problem);
    FollowRunAccounts();
    // Wait a little and repaint.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RepaintWindow();
    RefreshMenuState();
}

void ResumeSolving()
{
    if (StopWaitRunning)
        return;
    // Whatever is paused resumes: the show, a variant animation, the shown problem's run.
    TChessProblem* problem = CurrentProblemPtr();
    const bool running = problem && IsCurrentProblemRunning();
    if (MainVariantShowState.load() == 2) {
        // A step paused with the show resumes below, and the show goes on from its end; between
        // steps the next one starts, unless the line has ended.
        MainVariantShowState.store(1);
        if (!running) {
            RepaintWindow();
            ContinueMainVariantShow();
            return;
        }
    }
    uint8_t paused = 2;
    VariantAnimationState.compare_exchange_strong(paused, 1);
    // The run, when it is paused (a whole pause, also one a steering request saved, or one thread's).
    if (running && problem->m_ctl.IsPaused()) {
        ::ResumeSolving(*problem);
        FollowRunAccounts();
    }
    // Repaint.
    RepaintWindow();
    RefreshMenuState();
}

void SendSearchControlRequest(uint16_t ply, int16_t thread, uint8_t mode)
{
    if (StopWaitRunning)
        return;
    TChessProblem* problem = CurrentProblemPtr();
    // Only a running problem.
    if (!problem || !IsProblemRunning(problem->m_nNumber, false))
        return;
    // A steered all-solutions run is not stored as the problem's solution.
    if (problem->m_byRunMode & RM_ALLSOLUTIONS)
        problem->m_regSolved.m_bSteered = 1;
    // Send the request.
    ::SendSearchControlRequest(*problem, ply, thread, mode);
    FollowRunAccounts();
    // Clear the status and repaint.
    SetStatusText("");
    RepaintWindow();
}

void RequestStop(TChessProblem& problem)
{
    problem.m_ctl.m_bStopRequested.store(1);
    problem.m_ctl.StopAll();
    // A pause ends with the stop: the run's time counts again up to its end.
    FollowRunAccounts();
}

void StopProblemAndWait(TChessProblem& problem)
{
    if (IsProblemRunning(problem.m_nNumber, true)) {
        RequestStop(problem);
        // A stop of the shown problem's run ends its show, as the Stop command does.
        if (&problem == CurrentProblemPtr() && MainVariantShowState.load() != 0)
            EndMainVariantShowMode();
    }
    CancelPendingRuns(&problem);
    PumpUntil([&problem] { return !HasLiveSolvingThread(&problem) && problem.m_ctl.m_bIdle.load() != 0; });
    FinishSolvingThreads(BodyReturned);
}

void WaitForSolvingThreads()
{
    MainVariantShowState.store(0);
    CancelPendingRuns(nullptr);
    PumpUntil([] { return !HasLiveSolvingThread(nullptr); });
    FinishSolvingThreads(BodyReturned);
}

bool DeferWhileRunReports(std::function<void()> command)
{
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem || !IsCurrentProblemRunning())
        return false;
    // A run that has left its search (or not yet started one) reports, or plays its key: the
    // command comes after it, and the solve-and-show mode goes no further. During the search the
    // command is not taken, as its menu item says.
    if (problem->m_ctl.m_bIdle.load(std::memory_order_acquire) != 0) {
        MainVariantShowState.store(0);
        AfterRuns.emplace_back(problem, std::move(command));
    }
    return true;
}

bool HasLiveSolvingThread(const TChessProblem* problem)
{
    std::lock_guard guard(SolvingThreadsLock);
    return std::any_of(SolvingThreads.begin(), SolvingThreads.end(),
        [problem](const TSolvingThread& t) { return (!problem || t.problem == problem) && !BodyReturned(t); });
}

void WaitForSolvingThreadsOf(const TChessProblem* problem)
{
    if (HasLiveSolvingThread(problem)) {
        StopWaitRunning = true;
        PumpUntil([problem] { return !HasLiveSolvingThread(problem); });
        // The boards and the ends the threads queued.
        QCoreApplication::processEvents();
        StopWaitRunning = false;
    }
    // A wait inside a queued call does not see the ends queued after it.
    FinishSolvingThreads(BodyReturned);
    FreeCopiesPutBack();
}

size_t SolvingThreadCount()
{
    std::lock_guard guard(SolvingThreadsLock);
    return SolvingThreads.size();
}

bool SolveWaitInProgress() { return StopWaitRunning; }
