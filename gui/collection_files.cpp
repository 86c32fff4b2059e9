#include "gui/collection_files.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "board/chessboard.h"
#include "board/setup.h"
#include "gui/board_view.h"
#include "gui/edit_boxes.h"
#include "gui/file_dialogs.h"
#include "gui/main_window.h"
#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/outside_programs.h"
#include "gui/prompt.h"
#include "gui/solving.h"
#include "gui/startup.h"
#include "gui/status_line.h"
#include "gui/variants.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "heuristics/setup/task_start_position.h"
#include "problems/collection_merge.h"
#include "problems/problem_file.h"
#include "problems/problem_file_writer.h"
#include "problems/program_options.h"
#include "shell/main_solve_thread.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"
#include "shell/window_runs.h"
#include "tablebase/tablebase_queries.h"

namespace {

constexpr const char* kProgramTitle = "Brennack";
constexpr int kStopPollMs = 1;

void ShowWarning(const std::string& caption, const std::string& text)
{
    AskWindowPrompt(caption, text, platform::PromptIcon::Warning, platform::PromptButtons::Ok);
}

void PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }

size_t RunningProblemCount()
{
    std::lock_guard guard(RunningProblemsLock);
    TRegisterReadGuard read(RunningProblems.lock);
    return RunningProblems.numbers.size();
}

// Empties the open collection and the view of it.
void ClearOpenCollection()
{
    CloseEveryInPlaceEditor();
    std::lock_guard collectionGuard(CollectionLock);
    std::lock_guard displayGuard(DisplayLock);
    ProblemCollection& open = OpenCollection();
    DisplayedBoard = nullptr;
    ViewState().tablebaseDataProblem = nullptr;
    open.Clear();
    CurrentProblem = open.m_mapProblems.end();
}

// Opening shows the first problem as it was read.
void ShowFirstProblem()
{
    ShowProblemAsStored(OpenCollection().m_mapProblems.begin(), TViewHistory::Record, TShowStatus::Clear);
}

// Opening without a file: one problem with the two kings.
void AddKingsProblem()
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nNumber = 1;
    TChessboard& start = *problem->m_pStartBoard;
    PutPiece(start, MakeSquare(4, 0), WHITE_KING);
    PutPiece(start, MakeSquare(4, 7), BLACK_KING);
    start.halfMovesLeft = problem->m_shPlies;
    start.taskHalfMoves = problem->m_shPlies;
    TrySetUpPosition(start, true);
    ProblemCollection& open = OpenCollection();
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        open.m_mapProblems[1] = std::move(problem);
    }
    open.SetFileName(std::string());
    ShowFirstProblem();
}

// The start of the merge commands, within their leaving; the other file's problems, or none.
std::unique_ptr<ProblemCollection> ReadOtherFile(TLeaving& leaving)
{
    // Running problems and the regression test stop first; save the changes; choose the file.
    if (!leaving.Owner() || !leaving.AskAboutThreads(TThreadQuestion::StopAll) || !leaving.AskToSave(false))
        return nullptr;
    const std::string path = AskOpenFileName("cp");
    if (path.empty())
        return nullptr;
    // Clear the redo list and the history.
    ViewState().redoList.clear();
    ViewState().history.clear();
    ViewState().historyPos = -1;
    auto other = std::make_unique<ProblemCollection>();
    try {
        ReadProblemFile(path, other->m_mapProblems, false);
    } catch (...) {
        ShowWarning("An error occurred", CaughtErrorText(std::current_exception(), "Unknown error"));
        return nullptr;
    }
    return other;
}

// The end of the merge commands.
void ShowRememberedProblem(std::optional<uint32_t> number)
{
    ProblemCollection& open = OpenCollection();
    bool shown = false;
    if (number) {
        const auto found = open.m_mapProblems.find(*number);
        // Another problem becomes current through its board, which gives the one left back.
        if (found != open.m_mapProblems.end() && found->second.get() != CurrentProblemPtr()) {
            ShowProblemAsStored(found, TViewHistory::Record, TShowStatus::Clear);
            shown = true;
        }
    }
    if (TChessProblem* problem = CurrentProblemPtr(); problem && !shown)
        PushViewedProblem(problem->m_nNumber);
    RefreshMenuState();
    RepaintWindow();
}

std::optional<uint32_t> CurrentNumber()
{
    const TChessProblem* problem = CurrentProblemPtr();
    return problem ? std::optional<uint32_t>(problem->m_nNumber) : std::nullopt;
}

// Saving, without the question about a repeated position.
bool WriteOpenCollection();

// The box of a failed write, with the writer's reason (it names the file or the problem).
void ShowWriteError(const std::exception& error)
{
    ShowWarning("Error", std::string("Error writing to file") + "\n\n" + error.what());
}

bool SaveAs(bool positionAsked)
{
    // Choose the file.
    const std::string path = AskSaveFileName("cp");
    if (path.empty())
        return false;
    // A save that fails gives the old file back: the next save writes where the title says.
    ProblemCollection& open = OpenCollection();
    const std::string previous = open.m_wsPath;
    open.SetFileName(path);
    // Write it.
    bool saved = false;
    try {
        saved = positionAsked ? WriteOpenCollection() : SaveProblemFile();
    } catch (const std::exception& error) {
        ShowWriteError(error);
    }
    if (!saved) {
        open.SetFileName(previous);
        return false;
    }
    SetWindowTitleForFile(path);
    RepaintWindow();
    return true;
}

bool WriteOpenCollection()
{
    ProblemCollection& open = OpenCollection();
    // A collection without a path is saved as.
    if (open.m_wsPath.empty())
        return SaveAs(true);
    // Write the collection.
    try {
        WriteProblemFile(open.m_wsPath, open);
    } catch (const std::exception& error) {
        // The writer leaves the file on disk as it was.
        ShowWriteError(error);
        return false;
    }
    ResetProblemView(false);
    RepaintWindow();
    CloseDescriptionEditor(false);
    CloseCommentEditor(false);
    RefreshMenuState();
    return true;
}

}  // namespace

namespace {

// What AskToSaveChanges does with the current problem's changes: nothing (none), ask, or the
// choice it makes without asking.
enum class TSaveChoice : uint8_t { Nothing, Ask, Save, Discard };
TSaveChoice SaveChoice()
{
    if (!IsProblemModified())
        return TSaveChoice::Nothing;
    // The problem list is open: saved without asking.
    if (InPlaceEditors().problemList.widget)
        return TSaveChoice::Save;
    const TChessProblem* shown = CurrentProblemPtr();
    // The regression test's copy: dropped without asking.
    if (shown && OpenCollection().HoldsCopy(shown->m_nNumber))
        return TSaveChoice::Discard;
    return TSaveChoice::Ask;
}

}  // namespace

bool SaveQuestionComes() { return SaveChoice() == TSaveChoice::Ask; }

int8_t AskToSaveChanges(bool closing, const std::function<void()>& goingOn)
{
    const TSaveChoice choice = SaveChoice();
    // Nothing changed.
    if (choice == TSaveChoice::Nothing)
        return kSaveGoOn;
    bool save = choice == TSaveChoice::Save;
    if (choice == TSaveChoice::Ask) {
        // Ask; the runs' reports wait for the answer, which settles where they go.
        platform::PromptAnswer answer = platform::PromptAnswer::Cancel;
        {
            const TWindowQuestion question;
            answer = AskWindowPrompt("Question", "There are changes in the current problem.\nDo you want to save them?",
                platform::PromptIcon::Question, platform::PromptButtons::YesNoCancel);
            if (answer != platform::PromptAnswer::Cancel && goingOn)
                goingOn();
        }
        if (answer == platform::PromptAnswer::Cancel)
            return kSaveStop;
        if (answer != platform::PromptAnswer::Yes && answer != platform::PromptAnswer::No)
            return kSaveGoOn;
        save = answer == platform::PromptAnswer::Yes;
    } else if (goingOn) {
        goingOn();
    }
    if (save) {
        // Save.
        if (SaveProblemFile())
            return kSaveGoOn;
        ShowWarning("Error", "Error saving to file");
        return kSaveStop;
    }
    // A closing program keeps them until it is sure to close.
    if (closing)
        return kSaveGoOn;
    // Drop the changes; a show on the discarded line ends with it.
    if (MainVariantShowState.load() != 0)
        EndMainVariantShowMode();
    if (const TChessProblem* problem = CurrentProblemPtr())
        ViewState().redoList[problem->m_nNumber].clear();
    const bool dropped = DiscardProblemChanges();
    RepaintWindow();
    RefreshMenuState();
    return dropped ? kSaveDropped : kSaveGoOn;
}

bool SaveProblemFile()
{
    try {
        // The current problem's list entry.
        if (const TChessProblem* problem = CurrentProblemPtr()) {
            const std::string entry = ProblemListEntryText(problem->m_nNumber);
            if (!entry.empty() &&
                AskWindowPrompt("Question",
                    "The same position already exists in this file as the following problem:\n" + entry +
                        "\n\nDo you want to save changes anyway?",
                    platform::PromptIcon::Question, platform::PromptButtons::YesNo) == platform::PromptAnswer::No)
                return true;
        }
        return WriteOpenCollection();
    } catch (const std::exception& error) {
        ShowWriteError(error);
        return false;
    }
}

bool SaveProblemFileAs() { return SaveAs(false); }

void OpenProblemFile(const std::string& givenPath, bool newFile)
{
    // Running problems and the regression test stop first; save the changes.
    TLeaving leaving;
    if (!leaving.Owner() || !leaving.AskAboutThreads(TThreadQuestion::StopAll) || !leaving.AskToSave(false))
        return;
    // Choose the file.
    std::string path = givenPath;
    if (path.empty())
        path = newFile ? AskSaveFileName("cp") : AskOpenFileName("cp");
    if (path.empty())
        return;
    leaving.GoOn();
    // Open the collection.
    ProblemCollection& open = OpenCollection();
    bool replaced = false;
    try {
        // Create a new file.
        if (newFile)
            CreateNewProblemFile(path, WindowPrompt(), 1);
        // Tell that the file opens.
        SetWindowTitleForFile(std::string());
        SetStatusText("Opening file...");
        RepaintMainViewNow();
        PumpEvents();
        // The file is read aside: one that cannot be read leaves the open collection as it was.
        TProblemMap read;
        ReadProblemFile(path, read, false);
        // Clear the redo list and the history.
        ViewState().redoList.clear();
        ViewState().history.clear();
        ViewState().historyPos = -1;
        // Anything the pump started has ended before the problems go.
        WaitForProblemUsersToEnd();
        replaced = true;
        ClearOpenCollection();
        ProblemSearchMatches.clear();
        {
            std::lock_guard collectionGuard(CollectionLock);
            std::lock_guard displayGuard(DisplayLock);
            open.m_mapProblems = std::move(read);
            CurrentProblem = open.m_mapProblems.end();
        }
        open.SetFileName(path);
        // Show the first problem.
        ShowFirstProblem();
        // The title and the status.
        SetWindowTitleForFile(path);
        SetStatusText("The opened file contains " + std::to_string(open.m_mapProblems.size()) + " chess problem(s)");
        RepaintWindow();
    } catch (...) {
        const std::string error = CaughtErrorText(std::current_exception(), "Unknown error");
        if (replaced)
            ClearOpenCollection();
        else
            SetWindowTitleForFile(open.m_wsPath);
        ShowWarning("An error occurred", error);
        // The status line still shows "Opening file...": it is painted again.
        SetStatusText("Error opening file");
        RepaintWindow();
    }
    // An empty file gets the kings' problem.
    if (open.m_mapProblems.empty())
        AddKingsProblem();
    RefreshMenuState();
}

void NewProblemFile() { OpenProblemFile(std::string(), true); }

void RemoveProblemsFoundInFile()
{
    TLeaving leaving;
    // Remember the current problem.
    const std::optional<uint32_t> remembered = CurrentNumber();
    // Read the other file.
    const std::unique_ptr<ProblemCollection> other = ReadOtherFile(leaving);
    if (!other)
        return;
    // Remove its problems.
    ProblemCollection& open = OpenCollection();
    TRemoveResult result;
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        result = TakeOutProblemsFoundIn(open.m_mapProblems, other->m_mapProblems, CurrentNumber());
        for (const auto& [number, problem] : result.removed) {
            if (ViewState().tablebaseDataProblem == problem.get())
                ViewState().tablebaseDataProblem = nullptr;
        }
    }
    // Report and ask to save.
    const std::string text = RemoveResultText(result);
    bool save = false;
    if (result.removed.empty())
        AskWindowPrompt("Information", text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
    else
        save = AskWindowPrompt("Question", text, platform::PromptIcon::Question, platform::PromptButtons::YesNo) ==
            platform::PromptAnswer::Yes;
    // Save or keep.
    if (save) {
        SaveProblemFile();
    } else {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        for (auto& [number, problem] : result.removed)
            open.m_mapProblems[number] = std::move(problem);
    }
    result.removed.clear();
    // Show the remembered problem.
    ShowRememberedProblem(remembered);
}

void AppendProblemsFromFile()
{
    TLeaving leaving;
    // Remember the current problem.
    const std::optional<uint32_t> remembered = CurrentNumber();
    // Read the other file.
    const std::unique_ptr<ProblemCollection> other = ReadOtherFile(leaving);
    if (!other)
        return;
    // Append its problems.
    ProblemCollection& open = OpenCollection();
    TAppendResult result;
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        result = MoveInNewProblems(open.m_mapProblems, other->m_mapProblems);
    }
    // Report and ask to save.
    const std::string text = AppendResultText(result);
    bool save = false;
    if (result.appended.empty())
        AskWindowPrompt("Information", text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
    else
        save = AskWindowPrompt("Question", text, platform::PromptIcon::Question, platform::PromptButtons::YesNo) ==
            platform::PromptAnswer::Yes;
    // Save or keep.
    if (save) {
        SaveProblemFile();
    } else if (!result.appended.empty()) {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        for (const uint32_t number : result.appended)
            open.m_mapProblems.erase(number);
    }
    // Show the remembered problem.
    ShowRememberedProblem(remembered);
}

std::string DefaultProblemFilePath() { return (std::filesystem::current_path() / "myChessProblems.cp").string(); }

std::string SampleProblemFilePath() { return ShippedFilePath("sample_problems.cp"); }

void SetWindowTitleForFile(const std::string& path)
{
    MainWindow* window = ProgramMainWindow();
    if (!window)
        return;
    const QString title =
        path.empty() ? QString(kProgramTitle) : QString(kProgramTitle) + " - " + QString::fromStdString(path);
    window->setWindowTitle(title);
}

void WaitForProblemUsersToEnd()
{
    StopVariantAnimationAndWait();
    // Every solve is stopped and its thread joined.
    if (RunningProblemCount() != 0 || SolvingThreadCount() != 0)
        StopAllThreads();
    while (RegressionThreadAlive.load(std::memory_order_acquire) ||
        WhiteAnalysisThreadCount.load(std::memory_order_acquire) != 0 ||
        BlackDefenceThreadCount.load(std::memory_order_acquire) != 0 || MoveAnimationActive.load() ||
        TablebaseQueriesInFlight.load(std::memory_order_acquire) != 0) {
        PumpEvents();
        QThread::msleep(kStopPollMs);
    }
}
