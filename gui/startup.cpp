#include "gui/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>

#include "board/setup.h"
#include "globreg/global_register.h"
#include "gui/board_bitmaps.h"
#include "gui/board_view.h"
#include "gui/collection_files.h"
#include "gui/commands.h"
#include "gui/gui_thread.h"
#include "gui/key_state.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/navigation.h"
#include "gui/problem_reload.h"
#include "gui/prompt.h"
#include "gui/qt_folder_watch.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "heuristics/setup/task_start_position.h"
#include "platform/gui_log.h"
#include "platform/ini_file.h"
#include "platform/instance_lock.h"
#include "platform/process_priority.h"
#include "platform/thread.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "shell/program_globals.h"
#include "tablebase/tablebase_queries.h"
#include "threads/processor_count.h"
#include "threads/processor_rule.h"

namespace {

constexpr const char* kDefaultProblemFile = "myChessProblems.cp";
constexpr const char* kSecondInstanceNote =
    "Note:\nProgram will be opened in read-only mode for .lichess files.\n\nAlso particular care should be taken "
    "while saving problem files (.cp) - although program instances warn and suggest sychronization/reload";
constexpr const char* kSecondInstanceStatus = "WARNING: This is not the first instance of the program running.\n";
// Values of WarnAboutSecondInstanceOfProgram: 1 warns in the status line, above 1 in a box.
constexpr uint8_t kWarnInStatusLine = 1;
constexpr int32_t kDefaultSecondInstanceWarning = 2;

// The client size of the window while the file is read.
constexpr int kLoadingWidth = 200;
constexpr int kLoadingHeight = 80;
// The reader recurses little; the margin is for the sanitizer builds.
constexpr size_t kLoaderStackBytes = size_t{4} << 20;
constexpr int kFilePollMs = 200;

std::unique_ptr<platform::InstanceLock> g_instanceLock;
std::unique_ptr<MainWindow> g_mainWindow;
QTimer* g_filePollTimer = nullptr;  // owned by the main window
std::unique_ptr<platform::Thread> g_loaderThread;
std::atomic<bool> g_loaderFinished{false};

void ShowWarning(const std::string& text)
{
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask("An error occurred", text, platform::PromptIcon::Warning, platform::PromptButtons::Ok);
}

// Before the options are loaded, the warning's setting is read from options.ini itself.
void NoteSecondInstance()
{
    platform::IniFile ini;
    ini.Read(OptionsFilePath());
    const auto warning =
        static_cast<uint8_t>(ini.GetInt("chess", "WarnAboutSecondInstanceOfProgram", kDefaultSecondInstanceWarning));
    if (warning <= kWarnInStatusLine)
        return;
    LanguageId = ini.GetInt("chess", "LanguageId", 0);
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask("Information", kSecondInstanceNote, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

// A collection that could not be read gives way to one problem with the two kings and no file.
void AddKingsProblem()
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nNumber = 1;
    TChessboard& start = *problem->m_pStartBoard;
    start.squares[MakeSquare(4, 0)] = WHITE_KING;
    start.squares[MakeSquare(4, 7)] = BLACK_KING;
    TrySetUpPosition(start, true);
    ProblemCollection& open = OpenCollection();
    {
        std::lock_guard guard(CollectionLock);
        open.m_mapProblems[1] = std::move(problem);
    }
    open.SetFileName(std::string());
}

// The loader's last steps, on the GUI thread: the first problem is shown and the window gets its
// full size and its child controls.
void FinishLoading(const std::string& status, bool kingsProblem)
{
    MainWindow* window = g_mainWindow.get();
    if (!window)
        return;
    // Stop the loading repaints.
    window->StopLoadingRepaints();

    // The title and the status.
    ProblemCollection& open = OpenCollection();
    // The title names the file that was opened, as after every later open.
    SetWindowTitleForFile(kingsProblem ? std::string() : open.m_wsPath);
    // A game is shown at the end of its moves, as it was read, a problem with its main variant to
    // redo; the status line keeps the count.
    ShowProblemAsStored(open.m_mapProblems.begin(), TViewHistory::Record, TShowStatus::Keep);
    if (!kingsProblem && CurrentProblemPtr())
        SetStatusText(status);

    // Menus are made on the GUI thread, here rather than on the loader.
    AttachAccelerators(window);
    BuildProgramMenus(window);

    // The first full paint records the areas the tooltips take.
    WindowState().paint.menusAttached.store(true, std::memory_order_release);
    ResizeMainWindow();
    window->View()->repaint();
    // The child controls.
    window->CreateChildControls();
    // The progress panel.
    if (!WindowState().panel.largeProgressPanel)
        ResizeForProgressPanel(true);

    // The collection watches its file from now on.
    if (g_filePollTimer)
        g_filePollTimer->start();
    g_loaderFinished.store(true, std::memory_order_release);
}

// The loader thread's body.
void StartupLoader(const std::string& argument)
{
    std::string status;
    bool kingsProblem = false;
    try {
        // Repaint while loading.
        PostToGuiThread([] {
            if (g_mainWindow)
                g_mainWindow->StartLoadingRepaints();
        });
        try {
            // Open the collection.
            const std::string error = OpenStartupCollection(argument);
            if (!error.empty())
                ShowWarning(error);

            // The start board is checked here, before the window can show it.
            ProblemCollection& open = OpenCollection();
            if (!open.m_mapProblems.empty()) {
                TChessboard& start = *open.m_mapProblems.begin()->second->m_pStartBoard;
                try {
                    CheckTaskStartPosition(start, start.taskHalfMoves, true);
                } catch (const std::exception&) {
                    // A start position the set-up refuses is shown as it stands.
                }
                if (g_bSecondInstance.load(std::memory_order_relaxed) &&
                    WarnAboutSecondInstanceOfProgram == kWarnInStatusLine)
                    status = kSecondInstanceStatus;
                status += "Number of chess problems in this file: " + std::to_string(open.m_mapProblems.size());
            }
        } catch (const ChessException& e) {
            ShowWarning(e.Message());
        } catch (const std::exception& e) {
            ShowWarning(e.what());
        }

        // An empty collection gets the kings' problem.
        if (OpenCollection().m_mapProblems.empty()) {
            AddKingsProblem();
            kingsProblem = true;
        }
    } catch (const std::exception& e) {
        ShowWarning(e.what());
    }
    PostToGuiThread([status, kingsProblem] { FinishLoading(status, kingsProblem); });
}

}  // namespace

std::string OpenStartupCollection(const std::string& argument)
{
    ProblemCollection& open = OpenCollection();
    std::string error;
    try {
        if (!argument.empty()) {
            ReadProblemFile(argument, open.m_mapProblems, false);
            open.SetFileName(argument);
        } else {
            const std::string path = (std::filesystem::current_path() / kDefaultProblemFile).string();
            ReadProblemFile(path, open.m_mapProblems, true);
            open.SetFileName(path);
        }
        return error;
    } catch (const ChessException& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::lock_guard guard(CollectionLock);
    open.Clear();
    return error;
}

MainWindow* StartProgram(const TStartupSettings& settings)
{
    InitProgramGlobals();
    // Clear the instance flags.
    g_bSecondInstance.store(false, std::memory_order_relaxed);
    g_loaderFinished.store(false, std::memory_order_relaxed);
    ProgramClosing.store(false);

    // The lock stays taken while the program runs.
    g_instanceLock = std::make_unique<platform::InstanceLock>(platform::kProgramInstanceName, settings.lockFolder);
    if (g_instanceLock->HeldElsewhere()) {
        g_bSecondInstance.store(true, std::memory_order_relaxed);
        NoteSecondInstance();
    }

    // Every thread, and every thread made later, runs below normal priority.
    ProcessPriorityClass.store(kBelowNormalPriorityClass, std::memory_order_relaxed);
    platform::SetProcessNiceValue(platform::kBelowNormalNiceValue);

    // The options and the processor rule.
    LoadOptions(WindowPrompt());
    ApplyProcessorRule(ProcessorCount);

    // The log and the program path.
    SetGuiLogPath((std::filesystem::current_path() / kGuiLogFileName).string());
    ProgramPath = settings.programPath;
    WriteGuiLog("Program opened (%s)", ProgramPath.c_str());

    // The hooks and the current problem.
    InstallViewStateHooks();
    InstallQtFolderWatchFactory();
    SetCurrentProblem(OpenCollection().m_mapProblems.begin());

    // The bitmaps.
    if (!LoadBoardBitmaps())
        ShowWarning("Error loading bitmaps.");

    // The window opens small; the loader gives it its full size.
    g_mainWindow = std::make_unique<MainWindow>();
    MainWindow* window = g_mainWindow.get();
    if (auto* prompt = dynamic_cast<GuiPrompt*>(WindowPrompt()))
        prompt->SetOwner(window);
    MainView = window->View();
    window->View()->setFixedSize(kLoadingWidth, kLoadingHeight);
    g_filePollTimer = new QTimer(window);
    g_filePollTimer->setObjectName("filePollTimer");
    g_filePollTimer->setInterval(kFilePollMs);
    QObject::connect(g_filePollTimer, &QTimer::timeout, window, &PollOpenFileChange);
    window->show();

    // Start the loader.
    const std::string argument = settings.problemFile;
    g_loaderThread =
        platform::Thread::Start([argument] { StartupLoader(argument); }, kLoaderStackBytes, platform::kPriorityNormal);
    // Without a thread the file is read here; the window then waits for it.
    if (!g_loaderThread)
        StartupLoader(argument);
    return window;
}

bool StartupLoaderFinished() { return g_loaderFinished.load(std::memory_order_acquire); }

MainWindow* ProgramMainWindow() { return g_mainWindow.get(); }

void ShutDownProgram()
{
    // The loader may wait for the GUI thread (a box, a watch): keep its events going.
    if (g_loaderThread) {
        while (!g_loaderThread->HasEnded()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        g_loaderThread->Join();
        g_loaderThread.reset();
        // Its last calls for the window run while the window is still there.
        QCoreApplication::sendPostedEvents();
    }
    // Solving threads end before the window and the problems they use go.
    StopAllThreads();
    // A tablebase query's answer reads the shown problem: the queries end before it goes.
    WaitForTablebaseQueriesToEnd();
    g_filePollTimer = nullptr;
    MainView.clear();
    if (auto* prompt = dynamic_cast<GuiPrompt*>(WindowPrompt()))
        prompt->SetOwner(nullptr);
    g_mainWindow.reset();

    WriteGuiLog("Program close (%s)", ProgramPath.c_str());
    GlobalRegisterManager().UnloadAll();
    OpenCollection().CloseWatch();
    platform::SetFolderWatchFactory(nullptr);
    g_instanceLock.reset();
}

int RunProgram(QApplication& app)
{
    // The window's close ends the program, not the last box that closes while the window sits
    // in the notification area.
    app.setQuitOnLastWindowClosed(false);
    GuiPrompt prompt;
    InstallWindowPrompt(&prompt);
    InstallShellView(&WindowShellView());
    // Questions and notes of the engine's threads (register loads) go to the window too.
    platform::InstallProgramPrompt(&prompt);
    InstallKeyStateWatch(app);

    TStartupSettings settings;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        settings.problemFile = arguments[1].toStdString();
    settings.programPath = QCoreApplication::applicationFilePath().toStdString();

    MainWindow* window = StartProgram(settings);
    QObject::connect(window, &MainWindow::Closed, &app, [] { QCoreApplication::exit(0); });
    const int code = QApplication::exec();
    ShutDownProgram();
    RemoveKeyStateWatch();
    platform::InstallProgramPrompt(nullptr);
    InstallShellView(nullptr);
    InstallWindowPrompt(nullptr);
    return code;
}
