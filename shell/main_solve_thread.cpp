#include "shell/main_solve_thread.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "board/make_move.h"
#include "problems/chess_problem.h"
#include "problems/problem_log.h"
#include "problems/program_options.h"
#include "shell/heuristics_prompt.h"
#include "shell/language_texts.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"
#include "shell/solve_reports.h"
#include "shell/window_runs.h"
#include "solve/solve_driver.h"
#include "solve/solve_records.h"
#include "threads/thread_analysis_data.h"

using namespace shell;

namespace {

// The scheduler levels a main solve may use for a start board of `total` half-moves.
uint8_t SchedulerLevelLimit(const TChessboard& start)
{
    const auto total = static_cast<int16_t>(start.taskHalfMoves);
    const int16_t threshold = (start.stateFlags & 0x2) ? 17 : 15;
    return total <= threshold ? 0 : static_cast<uint8_t>((total - threshold) / 2);
}

void ShowInfoBox(const std::string& caption, const std::string& text)
{
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask(caption, text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

std::string NotFoundText(const TChessProblem& problem)
{
    const TChessboard& start = *problem.m_pStartBoard;
    std::string text = "Not found any solutions for #" + std::to_string(start.halfMovesLeft / 2 + 1);
    std::string notes;
    notes.reserve(512);  // room for every note: GCC 12 warns falsely on the regrowth
    const TThreadAnalysisData* data = start.analysisData;
    if (data && !data->m_bLetRelaxHeuristics)
        notes += "\t* there was only one pass with heuristcs (relaxation of heuristics was switched off by user's "
                 "request)\n";
    if (data && !data->m_bRunPass2)
        notes += "\t* pass without heuristics has been skipped (on user's request)\n";
    if (problem.m_bQuickModeOff == 0 && start.taskHalfMoves > 1)
        notes += "\t* in Quick Mode (see menu Advanced->Options) there exists a small probability (~0.3%) of false "
                 "negatives\n";
    if (!notes.empty())
        text += "\n\nNote:\n" + notes;
    return text;
}

// The box text of a solve that found several keys.
std::string DualsText(const TChessProblem& problem, const TSolveResult& result)
{
    if (problem.m_wFlags & PF_STOPONDUAL)
        return "Search for solutions has been stopped after detection of dual.";
    if (problem.m_wFlags & PF_STOPON3SOL)
        return "Search for solutions has been stopped after finding 3 solutions";
    return "More than one solution found: " + std::to_string(result.Size());
}

// A solve that failed, by an exception or a failed worker: "An error occurred" while the problem
// is shown, else the box naming the problem.
void EndWithError(TChessProblem& problem, const std::string& message)
{
    EndMainVariantShow(problem);
    SetRunStatusText(problem, "");
    // A run of the regression test says how it ended, unless its line is written already.
    if (problem.m_runRecord.regression.load() != 0)
        WriteRunLine(problem, TSolveResult{}, 0, "error: " + message, &IsRegressionTestRunning);
    if (IsProblemShown(problem)) {
        RepaintWindow();
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask("An error occurred", message, platform::PromptIcon::Warning, platform::PromptButtons::Ok);
    } else {
        ReportSolveError(problem, message);
    }
}

// The run's settings and its start board, returned in `start`. A new thread count may rebuild
// the start board: the shown board follows it under the lock the painting takes. From here until
// the solve has ended the window shows a copy of the start board, which the solve sets up and
// searches.
void PrepareStartBoard(TChessProblem& problem, TChessboard*& start)
{
    {
        std::lock_guard guard(DisplayLock);
        TChessboard* before = problem.m_pStartBoard;
        const TSolveOptions& options = problem.Options();
        problem.m_bQuickModeOff = (!options.QuickMode || (problem.m_wFlags & PF_SAFEMODE)) ? 1 : 0;
        problem.m_bySchedulerLevels = static_cast<uint8_t>(
            std::min<int>(options.SchedulerLevels + 1, SchedulerLevelLimit(*problem.m_pStartBoard)));
        problem.m_bCustomScheduler = options.CustomScheduler;
        problem.m_byLevels = options.MultithreadingLevels;
        start = problem.PrepareRun(problem.m_byRequestedThreads);
        if (start != before) {
            if (DisplayedBoard == before)
                DisplayedBoard = start;
            if (problem.m_pCurrentBoard == before)
                problem.m_pCurrentBoard = start;
        }
        PeekedThread = -1;
    }
    ShowStartBoardCopy(problem);
}

// The solve has left the start board: the window shows it again instead of its copy. Waits, so
// that the board's last writes are handed to the GUI thread before the results are shown.
void EndStartBoardCopy(TChessProblem& problem)
{
    RunOnGuiThreadAndWait([&problem]() noexcept { DropStartBoardCopy(problem); });
}

}  // namespace

bool IsProblemShown(const TChessProblem& problem)
{
    std::lock_guard guard(DisplayLock);
    return CurrentProblemPtr() == &problem;
}

TReportPlace ReportPlaceOf(const TChessProblem& problem)
{
    std::lock_guard guard(DisplayLock);
    if (problem.m_bStoppedByLeaving.load(std::memory_order_relaxed) != 0)
        return TReportPlace::StoppedByLeaving;
    if (problem.m_bLeftByLeaving.load(std::memory_order_relaxed) != 0 || CurrentProblemPtr() != &problem)
        return TReportPlace::ProblemLeft;
    return TReportPlace::Window;
}

void SetRunStatusText(const TChessProblem& problem, const std::string& text)
{
    std::lock_guard guard(DisplayLock);
    if (ReportPlaceOf(problem) == TReportPlace::Window)
        SetStatusText(text);
}

TReportPlace SettleReport(TChessProblem& problem, TChessboard* from, const TMove* key, TChessboard** child,
    const std::function<void()>& atWindow, const TChessProblem::TKeptReport* kept, bool stoppedTakesKey)
{
    // The answer to a question of leaving that is open decides where the report goes.
    AwaitOpenQuestion();
    std::lock_guard guard(DisplayLock);
    const TReportPlace place = ReportPlaceOf(problem);
    if (place == TReportPlace::StoppedByLeaving && kept)
        problem.m_keptReport = *kept;
    if (place == TReportPlace::Window) {
        if (atWindow)
            atWindow();
        return place;
    }
    // Only a position still on the problem's line takes the move: a line the user discarded
    // meanwhile stays discarded.
    TChessboard* line = problem.m_pCurrentBoard ? problem.m_pCurrentBoard : problem.m_pStartBoard;
    if (!from)
        from = line;
    if (key && from && from == line && (stoppedTakesKey || place != TReportPlace::StoppedByLeaving)) {
        // Not a board the window shows: the window has left the problem, or is about to.
        TChessboard& next = NextNodeSlot(*from);
        TMove played = *key;
        if (MakeShownMove(next, played)) {
            problem.m_pCurrentBoard = &next;
            UpdateRedoMoves(*key, problem.m_nNumber);
            if (child)
                *child = &next;
        }
    }
    return place;
}

void RestoreOriginalPlies(TChessProblem& problem)
{
    std::lock_guard guard(DisplayLock);
    problem.m_shOriginalPlies = static_cast<int16_t>(problem.m_shPlies);
}

void NoteSolveLeftByStop(TChessProblem& problem, bool left)
{
    std::lock_guard guard(DisplayLock);
    problem.m_bStoppedByLeaving.store(left ? 1 : 0, std::memory_order_relaxed);
    if (!left) {
        problem.m_bLeftByLeaving.store(0, std::memory_order_relaxed);
        problem.m_keptReport = {};
    }
}

bool NoteStoppedByLeavingWhileSearching(TChessProblem& problem)
{
    // DisplayLock before the record's lock, as the window's start of a run takes them.
    std::lock_guard guard(DisplayLock);
    return WhileRunSearches(problem, [&problem] {
        problem.m_bStoppedByLeaving.store(1, std::memory_order_relaxed);
        // Under the record's lock: the ending fixed after this is the stop's.
        problem.m_ctl.m_bStopRequested.store(1);
    });
}

void NoteProblemLeft(TChessProblem& problem, bool left)
{
    std::lock_guard guard(DisplayLock);
    problem.m_bLeftByLeaving.store(left ? 1 : 0, std::memory_order_relaxed);
}

bool TakeStoppedReport(TChessProblem& problem, TChessProblem::TKeptReport& kept)
{
    std::lock_guard guard(DisplayLock);
    if (problem.m_bStoppedByLeaving.load(std::memory_order_relaxed) == 0)
        return false;
    problem.m_bStoppedByLeaving.store(0, std::memory_order_relaxed);
    kept = std::exchange(problem.m_keptReport, {});
    return true;
}

bool MainVariantShowGoesOn(const TChessProblem& problem, const TChessboard* after, bool mate)
{
    const uint8_t state = MainVariantShowState.load();
    if (state == 0 || !IsProblemShown(problem))
        return false;
    // Paused, the show hands over all the same: its next step waits for Resume.
    if (after && after->halfMovesLeft != 0 && !mate)
        return true;
    MainVariantShowState.store(0);
    RepaintWindow();
    RunOnGuiThread([] { RefreshMenuState(); });
    return false;
}

void EndMainVariantShow(const TChessProblem& problem) { MainVariantShowGoesOn(problem, nullptr, false); }

void ShowThreadBox(const std::string& caption, const std::string& text, platform::PromptIcon icon)
{
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask(caption, text, icon, platform::PromptButtons::Ok);
}

void ReportSolvedPositionsSave(const std::string& path, bool saved)
{
    // The path whose save failed last: its box is not shown again until a save of it works.
    static std::mutex failingLock;
    static std::string failingPath;
    {
        std::lock_guard guard(failingLock);
        if (saved || failingPath == path) {
            if (saved && failingPath == path)
                failingPath.clear();
            return;
        }
        failingPath = path;
    }
    ShowThreadBox(WarningCaption(), FileNotWrittenText(path), platform::PromptIcon::Warning);
}

std::string CurrentExceptionText()
{
    try {
        throw;
    } catch (const ChessException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (const char* text) {
        return text;
    } catch (...) {
        return "Unknown error";
    }
}

void ReportAnalysisError(TChessProblem& problem, const std::string& message)
{
    EndMainVariantShow(problem);
    if (IsProblemShown(problem)) {
        RepaintWindow();
        ShowThreadBox("An error occurred", message, platform::PromptIcon::Warning);
    } else {
        ReportSolveError(problem, message);
    }
}

uint32_t KeyAnimationMs()
{
    return RegressionTestRunning.load() || ProgramClosing.load() ? kRegressionAnimationMs : kAnimationMs;
}

std::string ThreatTextAfterKey(const TChessProblem& problem, TChessboard& board, const TMove& key, TRunEnding ending)
{
    ReachRunMoment(problem, TRunMoment::Threat);
    // A stop that came after the search had ended ends the threat search: a threat it cut short
    // is left out. A stopped run's report still names its key's threat.
    const auto stoppedSince = [&problem, ending] {
        return ending == TRunEnding::Completed && problem.m_ctl.StopRequested();
    };
    std::string threat;
    if (stoppedSince())
        return threat;
    TThreatMap threats;
    if (ThreatAfterWhiteMove(board, key, threats) != 0)
        AppendThreatText(threat, threats, true);
    if (stoppedSince())
        threat.clear();
    return threat;
}

void MainSolveThread(TChessProblem& problem, bool showMode)
{
    // Mark the solve running.
    const bool savedRunning = MainSolveRunning.exchange(true);
    const uint32_t number = problem.m_nNumber;
    ReachRunMoment(problem, TRunMoment::SetUp);
    {
        std::lock_guard guard(DisplayLock);
        PeekedThread = -1;
    }
    TSolveResult result;
    uint64_t elapsedMs = 0;
    TStoredSolutionInfo stored;
    TRunSearchSpan search(problem);
    try {
        // The run's settings and the start board, shown again.
        TChessboard* start = nullptr;
        // On the GUI thread, which reads the shown board without the lock; the solve waits.
        std::exception_ptr failure;
        const auto prepare = [&]() noexcept {
            try {
                PrepareStartBoard(problem, start);
            } catch (...) {
                failure = std::current_exception();
            }
        };
        RunOnGuiThreadAndWait(prepare);
        if (failure)
            std::rethrow_exception(failure);
        ShowBoardNode(start, true);
        // The callbacks.
        InstallProgressCallback();
        problem.m_pfnProgress = &ReportSolutionFound;
        RecordSolutionFound(TMove{}, nullptr, number);
        problem.m_pfnReport = &HeuristicsPromptReport;
        ForgetKeptHeuristicsChoice();

        // Tell the start.
        SetRunStatusText(problem, "Initial position type check...");
        RedrawProgressStrip(nullptr);
        IsRegressionTestRunning(number);
        search.Begin();

        // A run asked for during the regression test is the test's to its end, whenever the test
        // is stopped: its record says so.
        const bool regressionRun = problem.m_runRecord.regression.load() != 0;
        // A stop that came before the search began is not lost to the driver's fresh start.
        if (!problem.m_ctl.StopRequested())
            SolveProblem(problem, result, WindowPrompt(), &elapsedMs, StartButtonCornerFlag.load(), &stored, 0,
                regressionRun, &IsRegressionTestRunning);
        // The search is over: how it ended is fixed (the driver fixed it already when it ran).
        SettleRunEnding(problem);
        // The test's run says how it ended, also when the driver left it before a line (a stop
        // before its search); a line written already stays the only one.
        if (regressionRun)
            WriteRunLine(problem, result, elapsedMs, std::string(), &IsRegressionTestRunning);
        EndStartBoardCopy(problem);
        // The dispatcher marked the problem busy before the thread began; it is idle again only here.
        problem.m_ctl.m_bIdle.store(1, std::memory_order_release);
    } catch (...) {
        EndStartBoardCopy(problem);
        problem.m_ctl.m_bIdle.store(1, std::memory_order_release);
        search.End();
        const std::string message = CurrentExceptionText();
        EndWithError(problem, message);
        MainSolveRunning.store(savedRunning);
        return;
    }

    // The search is over: the timer and the indicator follow.
    search.End();
    // The report waits while a question of leaving is open: its answer decides where it goes.
    AwaitAnswerAt(problem, TRunMoment::Report);
    // How the run ended, fixed when its search ended, which every report below tells.
    const TRunEnding ending = RunEndingOf(problem);
    const bool regression = RegressionTestRunning.load();
    // The regression test, and a quit the user agreed to, take no threat search and no box; a quit
    // may come at any time, so it is asked at each of them.
    const auto quiet = [regression] { return regression || ProgramClosing.load(); };
    TChessboard& start = *problem.m_pStartBoard;

    // A failed level worker makes the result unreliable: the error is reported instead of it.
    if (std::string failure; ending == TRunEnding::Failed && WorkerFailed(problem, failure)) {
        EndWithError(problem, failure);
        MainSolveRunning.store(savedRunning);
        return;
    }

    // Where the reports go is asked again before each of them: the window may leave the problem
    // meanwhile, and a solve the user stopped by leaving it reports to its own line alone.
    const bool allSolutions = (problem.m_byRunMode & RM_ALLSOLUTIONS) != 0;
    const TMove* key = result.Empty() ? nullptr : &result.moves.front();
    // The threat of a direct mate.
    std::string threat;
    if (key && problem.m_byType == PT_DIRECTMATE && !quiet() && ReportPlaceOf(problem) == TReportPlace::Window)
        threat = ThreatTextAfterKey(problem, start, *key, ending);
    std::vector<uint8_t> marks;
    for (const TMove& found : result.moves)
        marks.push_back(SolutionMateMark(start, found));
    const std::string timed =
        FormatSolutionList(result.moves, &marks, &start) + " (" + FormatSolveSeconds(elapsedMs) + ")";
    // What a Stop shows at the window, kept for a stay after a stop by leaving.
    TChessProblem::TKeptReport kept;
    kept.status = RunStatusText(ending, timed);
    if (result.Size() >= 2 && !quiet()) {
        kept.boxCaption = "Mate search result";
        kept.boxText = DualsText(problem, result);
    }
    // The status line and the log line, or the key on the problem's own line.
    const TReportPlace place = SettleReport(
        problem, &start, key, nullptr,
        [&] {
            if (StartButtonCornerFlag.load() && stored.date != 0) {
                ReportStoredResult(result, stored, threat, ending, start, allSolutions);
                return;
            }
            const std::string text = timed + threat;
            WriteRunLogLine(start, ending, key != nullptr, text, allSolutions);
            SetStatusText(RunStatusText(ending, text));
        },
        &kept);

    if (place != TReportPlace::Window) {
        // Another problem is shown, or the user left this one by a stop: a box names this one
        // when the run completed; nothing is shown over the problem the window goes to otherwise.
        ReportRunBehind(problem, result, start, timed, allSolutions);
        MainSolveRunning.store(savedRunning);
        return;
    }
    // Whether the key ends the line.
    const bool keyMates = key && marks.front() != 0;
    RepaintWindow();
    // Duals.
    if (result.Size() >= 2 && !quiet() && ReportPlaceOf(problem) == TReportPlace::Window)
        ShowInfoBox("Mate search result", DualsText(problem, result));
    // The first key is played on the board; the solve-and-show mode goes on from there.
    if (key && !ProgramClosing.load()) {
        TChessboard* from = &start;
        {
            // The GUI thread changes the current board under this lock.
            std::lock_guard guard(DisplayLock);
            if (problem.m_pCurrentBoard)
                from = problem.m_pCurrentBoard;
        }
        TChessboard* after = AnimateMoveFrom(*from, *key, KeyAnimationMs());
        if (!after) {
            // The window left the problem before the key was shown: it stays on its line, unless
            // a Yes to leaving stopped the run first.
            SettleReport(problem, from, key, nullptr, nullptr, nullptr, false);
        } else if (showMode && MainVariantShowGoesOn(problem, after, keyMates)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            AskForNextShowStep();
        }
    } else if (!key) {
        // No solution: nothing to show.
        if (showMode)
            EndMainVariantShow(problem);
        // Only a search that ran to its end found that there is none.
        if (ending == TRunEnding::Completed && !quiet() && ReportPlaceOf(problem) == TReportPlace::Window)
            ShowInfoBox("Mate search result", NotFoundText(problem));
    }
    // Restore the running flag.
    MainSolveRunning.store(savedRunning);
}
