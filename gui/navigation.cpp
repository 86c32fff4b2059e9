#include "gui/navigation.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "board/chessboard.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "gui/board_view.h"
#include "gui/collection_files.h"
#include "gui/menu_state.h"
#include "gui/progress_panel.h"
#include "gui/prompt.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/variant_clicks.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "shell/main_solve_thread.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"

namespace {

std::mutex LeavingLock;
bool LeavingInProgress = false;

// The solve-and-show mode ends once the window leaves the problem, its line is discarded or a Yes
// stops its run; until then it goes on, the questions of a leaving only holding its next step up.
// The status line is the next problem's, or the stop's.
void EndMainVariantShowForLeaving()
{
    if (MainVariantShowState.load() != 0)
        EndMainVariantShowMode();
}

// A Yes to leaving stops the problem's run. A run still searching ends stopped, and its thread
// reports to the problem's own line from now on, not to the window. A run whose search has ended
// ended as it did: the stop ends only what still goes (its threat search, its key's animation),
// and its report goes where the leaving settles it. Set before the question closes, so that a
// report waiting for the answer finds it.
void MarkStoppedByLeaving(TChessProblem& problem)
{
    NoteStoppedByLeavingWhileSearching(problem);
    RequestStop(problem);
}

// The navigation's question about the shown problem's solve; false on Cancel. After No the
// solve goes on in the background and the problem keeps its analysis data. `goingOn` runs as soon
// as the answer lets the leaving go on, under the question's gate.
bool AskToStopShownSolve(const std::function<void()>& goingOn, std::optional<std::string>& statusOnStay)
{
    CloseDescriptionEditor(false);
    CloseCommentEditor(false);
    WindowState().panel.positionDetailsTab = false;

    TChessProblem* problem = CurrentProblemPtr();
    bool solveContinues = false;
    if (problem && IsCurrentProblemRunning()) {
        // While the problem list is open nothing is asked: the solve goes on as after No.
        platform::PromptAnswer answer = platform::PromptAnswer::No;
        if (platform::IPrompt* prompt = WindowPrompt(); prompt && !ViewState().problemListBoxOpen.load()) {
            // The run's report waits for the answer, and for a Yes's stop.
            const TWindowQuestion question;
            answer =
                prompt->Ask("Navigation between problems", "Search for mate pending. Do you want to stop this task?",
                    platform::PromptIcon::Question, platform::PromptButtons::YesNoCancel);
            if (answer == platform::PromptAnswer::Yes)
                MarkStoppedByLeaving(*problem);
            if (answer != platform::PromptAnswer::Cancel)
                goingOn();
        } else {
            goingOn();
        }
        if (answer == platform::PromptAnswer::Cancel)
            return false;
        if (answer == platform::PromptAnswer::Yes) {
            StopSolving();
            // What the run told at the window, a stay shows again.
            statusOnStay = StatusText();
        } else {
            solveContinues = true;
        }
    } else {
        goingOn();
    }
    if (problem && !solveContinues) {
        // The problem's analysis data goes.
        SetStatusText("Removing temporary data from memory...");
        RepaintWindow();
        problem->m_regTemporary.Clear(0);
        problem->ClearSubproblemCosts();
        // Other solves still read the global registers.
        if (!IsAnyProblemRunning())
            GlobalRegisterManager().UnloadAll(true);
        SetStatusText(FindNote);
    }
    return true;
}

// The file commands' question while anything runs, the regression test included; a Yes stops
// every solve and the test, and waits for their threads. False on No.
bool AskToStopAllThreads()
{
    if (IsAnyProblemRunning() || RegressionTestRunning.load() || RegressionThreadAlive.load()) {
        platform::PromptAnswer answer = platform::PromptAnswer::No;
        {
            // The runs' reports wait for the answer, and for a Yes's stop.
            const TWindowQuestion question;
            answer = AskWindowPrompt("Question",
                "All pending threads of mate search will be stopped.\nDo you want to continue?",
                platform::PromptIcon::Question, platform::PromptButtons::YesNo);
            if (answer == platform::PromptAnswer::Yes) {
                // A stop: the show ends with it. The stopped threads report to their problems'
                // own lines, not over what the window shows next.
                EndMainVariantShowForLeaving();
                for (auto& [number, problem] : OpenCollection().m_mapProblems) {
                    if (IsProblemRunning(number, false))
                        MarkStoppedByLeaving(*problem);
                }
                // The test's running solve is stopped with the others, not waited out.
                RegressionTestRunning.store(false);
            }
        }
        if (answer != platform::PromptAnswer::Yes)
            return false;
    }
    // The problems about to move or go are used by no thread any more.
    WaitForProblemUsersToEnd();
    return true;
}

}  // namespace

TLeaving::TLeaving() : m_pProblem(CurrentProblemPtr())
{
    std::lock_guard guard(LeavingLock);
    m_bOwner = !LeavingInProgress;
    LeavingInProgress = true;
}

TLeaving::~TLeaving()
{
    if (!m_bOwner)
        return;
    {
        std::lock_guard guard(LeavingLock);
        LeavingInProgress = false;
    }
    if (m_pProblem && CurrentProblemPtr() == m_pProblem) {
        // The status the release of the problem's data replaced, a report the run told at the
        // window before it; a run stopped by the leaving shows its own.
        if (m_statusOnStay)
            SetStatusText(*m_statusOnStay);
        StayOnStoppedProblem();
    }
    // The user stayed: the show goes on as it was, a step that ended meanwhile handing over now.
    if (!m_bGoesOn)
        ContinueMainVariantShow();
}

void TLeaving::GoOn()
{
    m_bGoesOn = true;
    EndMainVariantShowForLeaving();
    if (const std::function<void()> change = std::exchange(m_onGoingOn, {}))
        change();
}

void TLeaving::GoesToAnotherProblem(bool laterQuestion)
{
    m_bToAnother = true;
    m_bLaterQuestion = laterQuestion;
}

void TLeaving::SettleLeft()
{
    if (m_bToAnother && m_pProblem && CurrentProblemPtr() == m_pProblem)
        NoteProblemLeft(*CurrentProblemPtr(), true);
}

bool TLeaving::AskAboutThreads(TThreadQuestion question)
{
    switch (question) {
    case TThreadQuestion::None: return true;
    case TThreadQuestion::Navigation:
        // Its answer is the leaving's last when no save question and no later one follow.
        return AskToStopShownSolve(
            [this] {
                if (!m_bLaterQuestion && !SaveQuestionComes())
                    SettleLeft();
            },
            m_statusOnStay);
    case TThreadQuestion::StopAll: return AskToStopAllThreads();
    }
    return true;
}

bool TLeaving::AskToSave(bool leavePositionSetting, bool closing)
{
    const bool positionSetting = WindowState().board.positionSettingMode;
    if (leavePositionSetting)
        WindowState().board.positionSettingMode = false;
    const auto goingOn = [this] {
        if (!m_bLaterQuestion)
            SettleLeft();
    };
    if (AskToSaveChanges(closing, goingOn) != kSaveStop)
        return true;
    // The user stays: in position setting when it was on.
    if (WindowState().board.positionSettingMode != positionSetting) {
        WindowState().board.positionSettingMode = positionSetting;
        RefreshMenuState();
        RepaintWindow();
    }
    return false;
}

namespace {

void WaitForAnimation()
{
    while (MoveAnimationActive.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(1);
    }
}

// A new problem: built, added at the end and shown, position setting on.
void CreateAndShowNewProblem()
{
    // The new problem's kings.
    auto problem = std::make_unique<TChessProblem>();
    TChessboard& start = *problem->m_pStartBoard;
    PutPiece(start, MakeSquare(4, 0), WHITE_KING);
    PutPiece(start, MakeSquare(4, 7), BLACK_KING);
    start.halfMovesLeft = problem->m_shPlies;
    start.taskHalfMoves = problem->m_shPlies;
    TrySetUpPosition(start, true);
    // End the variant show.
    MainVariantShowState.store(0);
    WaitForAnimation();
    // Add the problem.
    TProblemMap::iterator entry;
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        TProblemMap& problems = OpenCollection().m_mapProblems;
        const uint32_t number = problems.empty() ? 1 : problems.rbegin()->first + 1;
        problem->m_nNumber = number;
        entry = problems.emplace(number, std::move(problem)).first;
        CurrentProblem = entry;
    }
    PushViewedProblem(entry->first);
    ShowBoardNode(entry->second->m_pStartBoard, false);
    // Show it for position setting.
    WindowState().board.positionSettingMode = true;
    ResetProblemView(true);
    RefitProgressPanel();
    RepaintWindow();
}

}  // namespace

bool GoToProblem(int64_t target, bool absolute, bool record, uint8_t show, const std::function<void()>& onLeave)
{
    if (SolveWaitInProgress())
        return false;
    TLeaving leaving;
    if (!leaving.Owner())
        return false;
    leaving.OnGoingOn(onLeave);
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return true;
    TProblemMap& problems = OpenCollection().m_mapProblems;
    // A number no problem has changes nothing.
    if (absolute && (target < 0 || problems.find(static_cast<uint32_t>(target)) == problems.end()))
        return true;
    // Where it goes: another problem, or, from the last one, a new problem if the user wants one.
    if (absolute ? static_cast<uint32_t>(target) != problem->m_nNumber : problems.size() > 1 || target != -1)
        leaving.GoesToAnotherProblem(
            !absolute && target != -1 && problems.upper_bound(problem->m_nNumber) == problems.end());

    if (!leaving.AskAboutThreads(TThreadQuestion::Navigation))
        return true;
    // Leave position setting; save the changes.
    const uint32_t left = problem->m_nNumber;
    if (!leaving.AskToSave(true))
        return true;
    // Wait for the animation.
    WaitForAnimation();
    // The save prompt may have dropped a new problem and shown the first one: the neighbours are
    // those of the problem left.
    problem = CurrentProblemPtr();
    if (!problem)
        return true;
    const auto before = problems.lower_bound(left);
    const auto after = problems.upper_bound(left);

    // The entry to show, as the open shows it; the status text becomes the find note when another
    // problem is shown (ShowBoardNode), and the show flag lets the main variant's show empty it.
    const TViewHistory history = record ? TViewHistory::Record : TViewHistory::Keep;
    const TShowStatus status = show != 0 ? TShowStatus::Clear : TShowStatus::Keep;
    if (absolute) {
        // Find the target; the current problem is shown again, not recorded again, unless its run
        // goes on (a No to stopping it): that run reads its boards.
        const auto found = problems.find(static_cast<uint32_t>(target));
        if (found == problems.end())
            return true;
        const bool same = found->second.get() == problem;
        if (same && IsCurrentProblemRunning())
            return true;
        leaving.GoOn();
        ShowProblemAsStored(found, same ? TViewHistory::Keep : history, status);
    } else if (target == -1) {
        // Previous: the list wraps.
        const auto previous = before == problems.begin() ? std::prev(problems.end()) : std::prev(before);
        leaving.GoOn();
        ShowProblemAsStored(previous, history, status);
    } else if (after == problems.end()) {
        // The dropped new problem was the last: the question comes on the last problem.
        if (problem->m_nNumber != left) {
            leaving.GoOn();
            ShowProblemAsStored(std::prev(problems.end()), history, status);
        }
        platform::PromptAnswer answer = platform::PromptAnswer::No;
        if (platform::IPrompt* prompt = WindowPrompt()) {
            const TWindowQuestion question;
            answer = prompt->Ask("Question", "This is the last problem.\nDo you want to create a new one?",
                platform::PromptIcon::Question, platform::PromptButtons::YesNo);
            if (answer == platform::PromptAnswer::Yes)
                leaving.SettleLeft();
        }
        if (answer == platform::PromptAnswer::Yes) {
            leaving.GoOn();
            CreateAndShowNewProblem();
        }
        RepaintWindow();
        return true;
    } else {
        leaving.GoOn();
        ShowProblemAsStored(after, history, status);
    }
    RefitProgressPanel();
    RepaintWindow();
    // Clear the clicked variant and the find note.
    ClearClickedVariantState();
    FindNote.clear();
    return true;
}

void NewProblem()
{
    TLeaving leaving;
    if (!leaving.Owner() || SolveWaitInProgress())
        return;
    leaving.GoesToAnotherProblem();
    // A running solve may continue.
    if (!leaving.AskAboutThreads(TThreadQuestion::Navigation))
        return;
    // Save the changes; create the problem.
    if (!leaving.AskToSave(false))
        return;
    leaving.GoOn();
    CreateAndShowNewProblem();
}

bool LeaveAfterSaveQuestion()
{
    TLeaving leaving;
    if (!leaving.Owner() || !leaving.AskAboutThreads(TThreadQuestion::None) || !leaving.AskToSave(true))
        return false;
    leaving.GoOn();
    return true;
}

bool IsLeavingInProgress()
{
    std::lock_guard guard(LeavingLock);
    return LeavingInProgress;
}

void StayOnStoppedProblem()
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // A leaving that went on past its questions and stayed after all (a save that failed, No to a
    // new problem): the problem's runs report to the window again, and a key a report told
    // behind meanwhile has put on the problem's line is shown.
    bool moved = false;
    {
        std::lock_guard guard(DisplayLock);
        if (problem->m_bLeftByLeaving.load(std::memory_order_relaxed) != 0) {
            NoteProblemLeft(*problem, false);
            moved = problem->m_pCurrentBoard && problem->m_pCurrentBoard != DisplayedBoard;
        }
    }
    if (moved)
        ShowProblemCurrentBoard(*problem);
    // The thread a Yes stopped settles its report on its own line first: until it has, the mark
    // keeps it from the window, and after that the stay shows what it kept.
    if (problem->m_bStoppedByLeaving.load(std::memory_order_relaxed) != 0)
        WaitForSolvingThreadsOf(problem);
    TChessProblem::TKeptReport kept;
    if (!TakeStoppedReport(*problem, kept))
        return;
    {
        std::lock_guard guard(DisplayLock);
        moved = problem->m_pCurrentBoard && problem->m_pCurrentBoard != DisplayedBoard;
    }
    if (moved)
        ShowProblemCurrentBoard(*problem);
    // The report the stopped thread kept for the window.
    SetStatusText(kept.status.empty() ? StoppedSolveStatusText(std::string()) : kept.status);
    RefreshMenuState();
    RepaintWindow();
    if (!kept.boxCaption.empty())
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask(kept.boxCaption, kept.boxText, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

void ReleaseLeftProblem(uint32_t number, const TChessProblem* left)
{
    // Looked up first: the problem may have left the collection.
    const TProblemMap& problems = OpenCollection().m_mapProblems;
    const auto found = problems.find(number);
    if (found == problems.end() || found->second.get() != left)
        return;
    TChessProblem& problem = *found->second;
    if (&problem == CurrentProblemPtr() || IsProblemRunning(number, false))
        return;
    // A thread of the problem may still play its key or its threat there: the release comes
    // when the window handles the end of its last thread.
    if (problem.m_usWindowThreads.load(std::memory_order_acquire) != 0)
        return;
    {
        // Nor is a board the window shows freed.
        std::lock_guard guard(DisplayLock);
        if (DisplayedBoard && DisplayedBoard->problem == &problem)
            return;
    }
    DropStartBoardCopy(problem);
    problem.ReleaseAnalysisData();
}

bool ConfirmQuit()
{
    // The problems with a solve pending: those running, and the one the regression test works
    // on, also between its runs.
    std::set<uint32_t> pending;
    {
        std::lock_guard guard(RunningProblemsLock);
        TRegisterReadGuard read(RunningProblems.lock);
        pending.insert(RunningProblems.numbers.begin(), RunningProblems.numbers.end());
    }
    const bool testAlive = RegressionTestRunning.load() || RegressionThreadAlive.load();
    if (const int64_t tested = RegressionTestProblem.load(); testAlive && tested >= 0)
        pending.insert(static_cast<uint32_t>(tested));
    const size_t running = pending.size();
    if (running == 0 && !testAlive)
        return true;
    platform::IPrompt* prompt = WindowPrompt();
    if (!prompt)
        return true;
    // The runs' reports wait for the answer, and for a Yes's stop: a run whose report comes
    // before the close stops it finds it stopped.
    const TWindowQuestion question;
    const bool quit =
        prompt->Ask("Question",
            "Search for solution is pending for " + std::to_string(running) +
                " problem(s).\nAre you sure you want to quit?",
            platform::PromptIcon::Question, platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
    if (quit) {
        // The program closes: no run shows a box from here on, also one whose search had ended
        // before the Yes; a run still searching ends stopped.
        ProgramClosing.store(true);
        for (auto& [number, problem] : OpenCollection().m_mapProblems)
            if (IsProblemRunning(number, false))
                RequestStop(*problem);
    }
    return quit;
}

bool ConfirmClose()
{
    // The save question comes first, then the question of quitting while threads run.
    TLeaving leaving;
    if (!leaving.Owner())
        return false;
    leaving.AskAboutThreads(TThreadQuestion::None);
    if (!leaving.AskToSave(false, true))
        return false;
    if (!ConfirmQuit())
        return false;
    leaving.GoOn();
    return true;
}

void StopAllThreads()
{
    bool anyRunning = false;
    for (auto& [number, problem] : OpenCollection().m_mapProblems) {
        if (IsProblemRunning(number, true))
            anyRunning = true;
        problem->m_ctl.m_bStopRequested.store(1);
        problem->m_ctl.StopAll();
    }
    if (anyRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The threads really end before anything they use is freed.
    WaitForSolvingThreads();
    std::lock_guard guard(RunningProblemsLock);
    TRegisterWriteGuard write(RunningProblems.lock);
    RunningProblems.numbers.clear();
}
