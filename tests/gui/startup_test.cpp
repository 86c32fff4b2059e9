/*
 * Starts the whole program inside the test process, in a scratch folder, and checks the state it
 * comes up in: the open collection, the shown board, the window, the status line, the log, thread
 * priorities and the boxes asked. Whatever the start reads, such as options.ini, a problem file, a
 * held instance lock or a faked processor count, has to be in place before the start is called.
 * Bad files, second instances and the processor rule are run from tables, one test per row.
 */
#include "gui/startup.h"

#include <QCheckBox>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "gui/board_view.h"
#include "platform/instance_lock.h"
#include "platform/thread.h"
#include "problems/problem_collection.h"
#include "program_fixture.h"
#include "support/fake_processors.h"
#include "threads/processor_count.h"

namespace {

using StartProgramTest = ProgramFixture;

// Compared as a whole with the box's text, so it must match the program's string letter for
// letter, spelling and line breaks included.
constexpr const char* kSecondInstanceNote =
    "Note:\nProgram will be opened in read-only mode for .lichess files.\n\nAlso particular care should be taken "
    "while saving problem files (.cp) - although program instances warn and suggest sychronization/reload";
// Ends with a line break, so the problem count that follows stands on the second line of the
// status text.
constexpr const char* kSecondInstanceStatus = "WARNING: This is not the first instance of the program running.\n";

// A prompt that notes whether the main window existed when each box was asked.
class WindowNotingPrompt : public ScriptedPrompt {
public:
    // Notes the window's state first and then lets the base class record the box and answer it, so
    // the entries follow the order of the questions.
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
        platform::PromptButtons buttons) override
    {
        windowExisted.push_back(ProgramMainWindow() != nullptr);
        return ScriptedPrompt::Ask(caption, text, icon, buttons);
    }
    std::vector<bool> windowExisted;
};

// "YYYY-MM-DD hh:mm:ss, <pid>: " + message.
bool IsLogLine(const std::string& line, const std::string& message)
{
    // A 'd' stands for any digit and every other character for itself; the ranges of month or hour
    // are not checked.
    const std::string pattern = "dddd-dd-dd dd:dd:dd, ";
    // A shorter line is refused first, which keeps the indexing below within the line and lets
    // substr start at a valid position.
    if (line.size() < pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (pattern[i] == 'd' ? !digit : line[i] != pattern[i])
            return false;
    }
    // The program runs within the test process, so the logged process id is the test's own.
    return line.substr(pattern.size()) == std::to_string(getpid()) + ": " + message;
}

bool ShowsOnlyKingsOnE1AndE8(const TChessboard& board)
{
    for (int square = 0; square < 64; ++square) {
        // Files and ranks count from zero: (4, 0) is e1 and (4, 7) is e8. The other 62 squares
        // must be 0, so one extra piece is enough to fail.
        const uint8_t expected = square == MakeSquare(4, 0) ? WHITE_KING : square == MakeSquare(4, 7) ? BLACK_KING : 0;
        if (board.squares[square] != expected)
            return false;
    }
    return true;
}

}  // namespace

TEST_F(StartProgramTest, EmptyFolderOpensNewDefaultFile)
{
    // Calls StartProgram directly rather than through the fixture's Start, so that the window can
    // be looked at before the loader has finished.
    TStartupSettings settings;
    settings.programPath = "/opt/brennack/brennack";
    settings.lockFolder = scratch->Path();
    MainWindow* window = StartProgram(settings);
    ASSERT_NE(window, nullptr);
    // The window opens small, before the loader's work reaches it.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->View()->size(), QSize(200, 80));
    // From here on the checks depend on the loader's work, so the test stops if it does not
    // finish.
    ASSERT_TRUE(WaitFor([] { return StartupLoaderFinished(); }));

    // With no file named, the default one is created in the current working directory.
    const std::string path = (std::filesystem::current_path() / "myChessProblems.cp").string();
    EXPECT_TRUE(std::filesystem::exists(path));
    const ProblemCollection& open = OpenCollection();
    EXPECT_EQ(open.m_wsPath, path);
    ASSERT_FALSE(open.m_mapProblems.empty());
    EXPECT_NE(open.m_hChange, nullptr);
    ASSERT_NE(CurrentProblemPtr(), nullptr);
    // The first problem of the collection is the current one, its start board is the one shown,
    // and it is the only entry in the history.
    EXPECT_EQ(CurrentProblemPtr(), open.m_mapProblems.begin()->second.get());
    EXPECT_EQ(DisplayedBoard, CurrentProblemPtr()->m_pStartBoard);
    EXPECT_EQ(ViewState().history, std::vector<uint32_t>{CurrentProblemPtr()->m_nNumber});
    EXPECT_FALSE(IsProblemModified());
    EXPECT_EQ(StatusText(), "Number of chess problems in this file: " + std::to_string(open.m_mapProblems.size()));

    // Full width, with the large progress panel on; the child controls exist and the file is polled.
    EXPECT_TRUE(WindowState().paint.menusAttached.load());
    EXPECT_TRUE(WindowState().panel.largeProgressPanel);
    // The height is the normal 510 plus the room that the large progress panel takes.
    EXPECT_EQ(window->View()->size(), QSize(640, 510 + ProgressPanelExtraHeight()));
    ASSERT_NE(window->RemainingMovesBox(), nullptr);
    const auto* pollTimer = window->findChild<QTimer*>("filePollTimer");
    ASSERT_NE(pollTimer, nullptr);
    EXPECT_TRUE(pollTimer->isActive());
    EXPECT_TRUE(prompt->Boxes().empty());
}

TEST_F(StartProgramTest, EveryControlHasAnObjectName)
{
    MainWindow* window = Start();
    // While the window is still small the menu bar may overflow: Qt then adds its own extension
    // button (named by Qt) with an unnamed menu, which is not one of the program's controls.
    const auto* extension = window->findChild<QToolButton*>("qt_menubar_ext_button");
    // Stays null when the menu bar does not overflow, and then no widget is left out of the check
    // below.
    const QMenu* overflow = extension ? extension->menu() : nullptr;
    // findChildren searches the whole tree below the window, so nested controls are covered too.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget != overflow) {
            EXPECT_FALSE(widget->objectName().isEmpty()) << widget->metaObject()->className();
        }
    }
}

TEST_F(StartProgramTest, StatusLineCountsTheProblemsOfTheArgument)
{
    // The count is checked both in the status line and in the collection, so a wrong text and an
    // incomplete load can be told apart.
    const std::string file = scratch->Write("twelve.cp", Collection(12));
    Start(file);
    EXPECT_EQ(StatusText(), "Number of chess problems in this file: 12");
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 12u);
    EXPECT_EQ(OpenCollection().m_wsPath, file);
    EXPECT_TRUE(prompt->Boxes().empty());
    // The title names the open file from the start.
    EXPECT_EQ(ProgramMainWindow()->windowTitle().toStdString(), "Brennack - " + file);
}

TEST_F(StartProgramTest, GuiLogGetsTheOpenAndCloseLines)
{
    Start();
    // The closing line is written during shutdown, so the log is read only after it.
    ShutDownProgram();
    const std::string log = ScratchDir::Read(scratch->File("zeduzEDI.log"));
    std::istringstream lines(log);
    std::string opened;
    std::string closed;
    std::getline(lines, opened);
    std::getline(lines, closed);
    EXPECT_TRUE(IsLogLine(opened, "Program opened (/opt/brennack/brennack)")) << log;
    EXPECT_TRUE(IsLogLine(closed, "Program close (/opt/brennack/brennack)")) << log;
    // Nothing may follow the second line: one start and one shutdown leave exactly two lines.
    EXPECT_TRUE(lines.peek() == EOF) << log;
}

TEST_F(StartProgramTest, LogThatCannotBeOpenedLosesItsLinesSilently)
{
    // A directory under the log's name makes opening it for writing fail, whatever rights the test
    // runs with.
    std::filesystem::create_directory(scratch->File("zeduzEDI.log"));
    Start();
    ShutDownProgram();
    EXPECT_TRUE(std::filesystem::is_directory(scratch->File("zeduzEDI.log")));
    EXPECT_TRUE(prompt->Boxes().empty());
}

TEST_F(StartProgramTest, EveryThreadRunsBelowNormal)
{
    // A thread that runs before the start-up is lowered too.
    std::atomic<bool> release{false};
    // Zero means that the thread has not yet reported its id; no running thread has the id 0.
    std::atomic<int> tid{0};
    auto early = platform::StartOwnThread([&] {
        tid = static_cast<int>(gettid());
        while (!release)
            std::this_thread::yield();
    });
    // Start must come after the early thread is really running, or the test would not cover a
    // thread older than the start-up.
    while (tid == 0)
        std::this_thread::yield();
    Start();
    EXPECT_EQ(ProcessPriorityClass.load(), kBelowNormalPriorityClass);
    // On Linux a nice value belongs to a single thread, and getpriority accepts a thread id. A
    // value of 10 means lower priority than the usual 0.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), 10);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(tid.load())), 10);
    // Released only after the checks, because the priority of a thread that has ended can no
    // longer be looked up.
    release = true;
    early->Join();
}

// A file named on the command line that cannot be read.
struct BadFileCase {
    const char* name;
    const char* content;  // null: no file
    // Only the beginning of the box's text, as details may follow it.
    const char* messageStart;
};

class StartWithBadFileTest : public ProgramFixture, public testing::WithParamInterface<BadFileCase> {};

TEST_P(StartWithBadFileTest, ShowsOneErrorThenTheTwoKingsWithoutFile)
{
    const BadFileCase& c = GetParam();
    // For a null content the path is passed on without a file being written, while an empty string
    // creates a file of zero length.
    const std::string file = c.content ? scratch->Write("bad.cp", c.content) : scratch->File("missing.cp");
    Start(file);

    const auto boxes = prompt->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "An error occurred");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(boxes[0].text.rfind(c.messageStart, 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].icon, platform::PromptIcon::Warning);

    // The fallback is a collection with the single problem 1 and an empty path, so it is not tied
    // to the file that failed. It also counts as unmodified.
    const ProblemCollection& open = OpenCollection();
    ASSERT_EQ(open.m_mapProblems.size(), 1u);
    EXPECT_EQ(open.m_mapProblems.begin()->first, 1u);
    const TChessProblem* problem = CurrentProblemPtr();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->m_nNumber, 1u);
    EXPECT_TRUE(ShowsOnlyKingsOnE1AndE8(*problem->m_pStartBoard));
    EXPECT_EQ(DisplayedBoard, problem->m_pStartBoard);
    EXPECT_TRUE(open.m_wsPath.empty());
    EXPECT_FALSE(IsProblemModified());
    EXPECT_TRUE(WindowState().paint.menusAttached.load());
}

// A missing file and an empty one give different messages. In the malformed entry the white king
// stands on z9, which is no square of the board, and the message names the problem's number and
// the side.
const BadFileCase kBadFileCases[] = {
    {"Missing", nullptr, "Error opening file: "},
    {"Empty", "", "Unexpected end of file."},
    {"Malformed", "1 #2\n{\n\tWhite: Kz9\n\tBlack: Ke8\n}\n", "Error parsing problem 1: White figure position"},
};

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(StartProgram, StartWithBadFileTest, testing::ValuesIn(kBadFileCases),
    [](const auto& param) { return std::string(param.param.name); });

// Another process holds the lock; options.ini holds the warning setting (null: no such key).
struct SecondInstanceCase {
    const char* name;
    bool lockHeld;
    // Written to options.ini as it stands; null leaves the section without the key.
    const char* warning;
    bool box;
    bool statusWarning;
};

class SecondInstanceTest : public ProgramFixture, public testing::WithParamInterface<SecondInstanceCase> {};

TEST_P(SecondInstanceTest, WarnsAsTheOptionsSay)
{
    const SecondInstanceCase& c = GetParam();
    scratch->Write("options.ini",
        std::string("[chess]\n") +
            (c.warning ? std::string("WarnAboutSecondInstanceOfProgram=") + c.warning + "\n" : ""));
    std::unique_ptr<platform::InstanceLock> other;
    // Held until the test ends, in the scratch folder used as lock folder, so the start finds the
    // name already taken. Without it the pointer stays null and the program is the first instance.
    if (c.lockHeld)
        other = std::make_unique<platform::InstanceLock>(platform::kProgramInstanceName, scratch->Path());
    // Created before the start, since the box under test is asked during it, and its boxes are
    // read from this prompt.
    auto noting = std::make_unique<WindowNotingPrompt>();
    scratch->Write("two.cp", Collection(2));
    Start(scratch->File("two.cp"));

    EXPECT_EQ(g_bSecondInstance.load(), c.lockHeld);
    const auto boxes = noting->Boxes();
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Information");
        EXPECT_EQ(boxes[0].text, kSecondInstanceNote);
        EXPECT_EQ(boxes[0].icon, platform::PromptIcon::Information);
        EXPECT_FALSE(noting->windowExisted[0]);  // before the window
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    // With the status warning the text has two lines, first the warning and then the count of 2;
    // otherwise it is the count alone.
    const std::string expected =
        std::string(c.statusWarning ? kSecondInstanceStatus : "") + "Number of chess problems in this file: 2";
    EXPECT_EQ(StatusText(), expected);
}

// A missing key acts like 2 and asks the box, 1 moves the warning to the status line, and 0
// silences both. The last row has no key either, but the lock is free, so nothing is shown.
const SecondInstanceCase kSecondInstanceCases[] = {
    {"NoKeyShowsTheBox", true, nullptr, true, false},
    {"TwoShowsTheBox", true, "2", true, false},
    {"OneWarnsInTheStatusLine", true, "1", false, true},
    {"ZeroShowsNothing", true, "0", false, false},
    {"FirstInstanceShowsNothing", false, nullptr, false, false},
};

INSTANTIATE_TEST_SUITE_P(StartProgram, SecondInstanceTest, testing::ValuesIn(kSecondInstanceCases),
    [](const auto& param) { return std::string(param.param.name); });

// The processor rule overrides the loaded thread settings from 8 physical cores on.
struct ProcessorRuleCase {
    const char* name;
    size_t physicalCores;
    size_t threadsPerLevel;
    uint8_t levels;
};

class StartupProcessorRuleTest : public ProgramFixture, public testing::WithParamInterface<ProcessorRuleCase> {};

TEST_P(StartupProcessorRuleTest, AppliesAfterTheOptionsAreLoaded)
{
    const ProcessorRuleCase& c = GetParam();
    // Must exist before the start and live through it, because the processor count is taken while
    // the program starts.
    FakeProcessors processors({c.physicalCores, c.physicalCores});
    // The file asks for 3 levels, a value the rule does not give in these cases, so the result
    // tells whether the setting was kept or overridden.
    scratch->Write("options.ini", "[chess]\nMultithreadingLevels=3\n");
    Start();
    EXPECT_EQ(ProcessorCount, c.physicalCores);
    EXPECT_EQ(ThreadsPerLevel, c.threadsPerLevel);
    EXPECT_EQ(MultithreadingLevels, c.levels);
}

// The rows stand on both sides of the limit: 7 cores keep the 3 levels from the file with 7
// threads each, 8 cores are set to 4 threads on 2 levels, and 36 cores to 6 threads on 2 levels.
const ProcessorRuleCase kProcessorRuleCases[] = {
    {"SevenCoresKeepTheirSettings", 7, 7, 3},
    {"EightCoresGetFourThreadsOnTwoLevels", 8, 4, 2},
    {"ThirtySixCoresGetSix", 36, 6, 2},
};

INSTANTIATE_TEST_SUITE_P(StartProgram, StartupProcessorRuleTest, testing::ValuesIn(kProcessorRuleCases),
    [](const auto& param) { return std::string(param.param.name); });
