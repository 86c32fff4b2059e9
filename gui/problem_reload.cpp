#include "gui/problem_reload.h"

#include <QCoreApplication>
#include <QThread>

#include <cctype>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "gui/board_view.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/problem_search_dialog.h"
#include "gui/prompt.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/problem_file.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"
#include "tablebase/tablebase_queries.h"

namespace {

constexpr const char* kChangedWithEditsText =
    "The opened file has been changed by an external application.\n\nIt is strongly recommended to reopen it (close "
    "and open it again)\n\nAny unsaved changes will be lost.\nIf you want to save them, it is recommended to save to "
    "another file (File... Save As).";
constexpr const char* kReloadQuestionText =
    "The opened file has been changed by an external application.\n\nIt is strongly recommended to reopen it (close "
    "and open it again)\n\nDo you want to reload the file?";

// A file that is there and holds nothing but blanks.
bool IsBlankFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    for (std::istreambuf_iterator<char> it(file), end; it != end; ++it) {
        if (!std::isspace(static_cast<unsigned char>(*it)))
            return false;
    }
    return true;
}

// Queries that are still running may name a problem of the old collection: wait for their end,
// keeping the window's events going.
void WaitForTablebaseQueries()
{
    while (TablebaseQueriesInFlight.load(std::memory_order_acquire) != 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(1);
    }
}

}  // namespace

bool ReloadProblemFile()
{
    // Tell that the file opens.
    SetStatusText("Opening file...");
    RepaintMainViewNow();

    // The in-place editors write into the problems about to go: they close first.
    CloseEveryInPlaceEditor();
    // The whole collection goes aside; the view shows nothing meanwhile.
    ProblemCollection& open = OpenCollection();
    const std::string path = open.m_wsPath;
    const TChessProblem* current = CurrentProblemPtr();
    const bool hadCurrent = current != nullptr;
    const uint32_t currentNumber = hadCurrent ? current->m_nNumber : 0;
    TChessboard* shownBoard = DisplayedBoard;
    std::unique_ptr<ProblemCollection> backup;
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        backup = std::make_unique<ProblemCollection>(std::move(open));
        CurrentProblem = open.m_mapProblems.end();
        DisplayedBoard = nullptr;
    }

    // Clear the history, the redo lists and the search's matches; a reload that fails gives them
    // back with the old problems.
    std::vector<uint32_t> history = std::exchange(ViewState().history, {});
    const int32_t historyPos = std::exchange(ViewState().historyPos, -1);
    std::map<uint32_t, std::vector<TRedoEntry>> redoList = std::exchange(ViewState().redoList, {});
    std::vector<uint32_t> matches = std::exchange(ProblemSearchMatches, {});

    // Read the file.
    std::string error;
    try {
        // An emptied file is told as such, not by the reader's complaint about its end.
        if (IsBlankFile(path))
            throw std::runtime_error("File cannot be empty.");
        ReadProblemFile(path, open.m_mapProblems, false);
        if (open.m_mapProblems.empty())
            throw std::runtime_error("File cannot be empty.");
    } catch (const ChessException& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = e.what();
    }

    if (error.empty()) {
        // Show the first problem.
        open.SetFileName(path);
        ViewState().tablebaseDataProblem = nullptr;
        ShowProblemAsStored(open.m_mapProblems.begin(), TViewHistory::Record, TShowStatus::Clear);
        SetStatusText("The opened file contains " + std::to_string(open.m_mapProblems.size()) + " chess problem(s)");
    } else {
        // The old collection comes back as it was, and is watched again.
        {
            std::lock_guard collectionGuard(CollectionLock);
            std::lock_guard displayGuard(DisplayLock);
            ProblemCollection::MoveToGlobal(*backup);
            open.WatchFile();
            CurrentProblem = hadCurrent ? open.m_mapProblems.find(currentNumber) : open.m_mapProblems.end();
            DisplayedBoard = shownBoard;
        }
        ViewState().history = std::move(history);
        ViewState().historyPos = historyPos;
        ViewState().redoList = std::move(redoList);
        ProblemSearchMatches = std::move(matches);
        // Closing or leaving the problem then offers to save it.
        MarkProblemChanged();
        AskWindowPrompt("An error occurred", error, platform::PromptIcon::Warning, platform::PromptButtons::Ok);
        SetStatusText("");
    }
    RepaintWindow();

    // After a reload these are the old problems; after a failure nothing is left.
    WaitForTablebaseQueries();
    backup.reset();
    return error.empty();
}

void PollOpenFileChange()
{
    // The boxes below wait in an event loop of their own, in which the poll runs again.
    static bool polling = false;
    if (polling)
        return;
    // A window's run (a solve, an analysis, an engine move, a hand move's answer) reads its problem
    // from the moment it is asked for until the window has handled its thread's end.
    if (IsAnyProblemRunning() || MainSolveRunning.load(std::memory_order_relaxed) || SolvingThreadCount() != 0 ||
        WhiteAnalysisThreadCount.load(std::memory_order_relaxed) != 0 ||
        BlackDefenceThreadCount.load(std::memory_order_relaxed) != 0 ||
        AnimationCount.load(std::memory_order_relaxed) != 0 || RegressionTestRunning.load(std::memory_order_relaxed) ||
        RegressionThreadAlive.load(std::memory_order_relaxed) ||
        // A search by heuristics hands the events on while it walks the collection.
        ProblemSearchState().running.load(std::memory_order_relaxed) ||
        // Nor under the questions of a leaving of the shown problem.
        IsLeavingInProgress())
        return;
    ProblemCollection& open = OpenCollection();
    if (!open.m_hChange || !open.m_hChange->HasChanged())
        return;
    // Re-armed before the time is read, so that a change that comes meanwhile is seen next time.
    open.m_hChange->Rearm();
    const int64_t time = FileLastWriteTime(open.m_wsPath);
    const bool changed = time != open.m_ftLastWrite;
    open.m_ftLastWrite = time;
    if (!changed)
        return;

    polling = true;
    // The question leaves the shown problem when answered Yes: nothing starts while it is open.
    TLeaving leaving;
    leaving.AskAboutThreads(TThreadQuestion::None);
    if (IsProblemModified()) {
        AskWindowPrompt("Information", kChangedWithEditsText, platform::PromptIcon::Warning,
            platform::PromptButtons::Ok);
    } else if (AskWindowPrompt("Question", kReloadQuestionText, platform::PromptIcon::Question,
                   platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes) {
        leaving.GoOn();
        ReloadProblemFile();
    }
    polling = false;
}
