/*
 * Runs the GUI's commands by id, key, menu item and check box, and checks what they change in the
 * window's state and the current problem. Navigation is replaced by a hook that stores the
 * request's arguments and runs the command's leaving step, so tests compare the request instead of
 * a new board. The recorded calls and debug lines sit in static lists that outlive a test; the
 * fixture empties them before each one and afterwards puts back the hooks and resets flags. Tables
 * of cases cover accelerators, the viewing history, links and problem types.
 */
#include "gui/commands.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gui/board_view.h"
#include "gui/solving.h"
#include "gui/view_state.h"
#include "menu_fixture.h"
#include "platform/debug_out.h"
#include "platform/process_priority.h"
#include "platform/processor_affinity.h"
#include "shell/language_texts.h"
#include "shell/running_problems.h"
#include "support/fake_processors.h"
#include "url_recorder.h"

namespace {

// A navigation request as the hook received it. With `absolute` false the target is a step (Left
// asks for -1); with `absolute` true it is a problem number (Ctrl+End among three problems asks
// for 3). The defaulted comparison lets a test match the whole request at once, so a new field is
// compared too.
struct NavigationCall {
    int64_t target;
    bool absolute;
    bool record;
    uint8_t show;
    bool operator==(const NavigationCall&) const = default;
};

// The list is static because RecordNavigation is a free function with no fixture object to write
// to.
std::vector<NavigationCall>& NavigationCalls()
{
    static std::vector<NavigationCall> calls;
    return calls;
}

// The navigation recorded goes on: the command's own changes are made.
void RecordNavigation(int64_t target, bool absolute, bool record, uint8_t show, const std::function<void()>& onLeave)
{
    // Stored before onLeave runs, so the list already holds the request while the command makes
    // its own changes.
    NavigationCalls().push_back({target, absolute, record, show});
    // A command may pass no leaving step, and calling an empty std::function would throw.
    if (onLeave)
        onLeave();
}

std::vector<std::string>& DebugLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void RecordDebugLine(const std::string& line) { DebugLines().push_back(line); }

// The navigation body lives elsewhere: these tests see the calls the commands make.
class CommandsTest : public MenuFixture {
protected:
    // The base fixture comes first, then the lists are emptied, then the recorders go in and the
    // ones they displace are kept for TearDown. What an earlier test recorded therefore can't
    // count in this one.
    void SetUp() override
    {
        MenuFixture::SetUp();
        NavigationCalls().clear();
        DebugLines().clear();
        m_previousHook = InstallNavigationHook(&RecordNavigation);
        m_previousSink = platform::InstallDebugSink(&RecordDebugLine);
    }
    void TearDown() override
    {
        InstallNavigationHook(m_previousHook);
        platform::InstallDebugSink(m_previousSink);
        MenuFixture::TearDown();
        // This state is not owned by the fixture, so what the tests here switch on or point at is
        // put back by hand. A board left flipped, for example, could break a later test that
        // expects it unflipped.
        WindowState().board.flipped = false;
        WindowState().panel.showRemainingMoveCount = false;
        CommandState().promptHeuristicsOnce = false;
        CommandState().linkMenuIndex = 0;
        WindowState().mouse.descriptionLinkTargets = {};
    }

    // For tests that send accelerators: Qt matches a window's shortcuts only while that window is
    // active. Activation is granted by the window system some time after the request, hence the
    // wait. The helper returns a value, so it can use EXPECT but not ASSERT, and a failed wait
    // doesn't end the test.
    MainWindow* StartActive(int count)
    {
        MainWindow* window = StartWith(count);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    TNavigationHook m_previousHook = nullptr;
    platform::DebugSink m_previousSink = nullptr;
};

// The ids of the command table: main menu, accelerators, tray and context menus.
const uint16_t kCommandIds[] = {120, 121, 122, 123, 124, 125, 126, 128, 129, 131, 132, 133, 134, 135, 136, 137, 138,
    139, 140, 141, 142, 143, 144, 145, 146, 147, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162,
    163, 164, 165, 166, 167, 168, 169, 170, 171, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 187,
    188, 189, 190, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 215, 250, 251, 252, 255,
    256, 257, 270, 271, 274, 275, 276, 277, 278, 280, 285, 286, 287, 290, 295, 296, 298, 299, 300, 310, 320, 321, 325,
    610, 612, 620, 630, 634, 636, 637, 638, 639, 640, 653, 655, 673, 675, 677, 679, 680, 685, 686, 688, 689, 695, 1900};

}  // namespace

TEST_F(CommandsTest, EveryCommandHasAnAction)
{
    // Set up before the window starts, so that the menu and the mask query further down meet the
    // same processors.
    FakeProcessors machine({4, 4});
    MainWindow* window = StartWith(3);
    std::set<uint16_t> ids;
    for (const QAction* action : window->findChildren<QAction*>())
        ids.insert(CommandIdOf(action));
    for (const uint16_t id : kCommandIds)
        EXPECT_TRUE(ids.contains(id)) << id;
    const auto masks = platform::QueryAffinityMasks();
    ASSERT_TRUE(masks.has_value());
    // Each processor in the system mask needs its own item: bit 3 set asks for an action with id
    // kFirstProcessorItem + 3. The shifted one is 64 bits wide because a plain int can't hold the
    // higher bits.
    for (int n = 0; n < platform::kAffinityMaskBits; ++n) {
        if (masks->system & (uint64_t{1} << n)) {
            EXPECT_TRUE(ids.contains(static_cast<uint16_t>(kFirstProcessorItem + n))) << n;
        }
    }
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    NavigationCall call;
};

// The arrows ask for a relative step with or without Ctrl+Shift, while Home and End name a
// problem. The 3 in the last row is the size of the collection the test starts with, so the two
// must change together.
const KeyCase kKeyCases[] = {
    {"CtrlShiftRightShowsNext", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, {1, false, true, 1}},
    {"CtrlShiftLeftShowsPrevious", Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {-1, false, true, 1}},
    {"RightShowsNext", Qt::Key_Right, Qt::NoModifier, {1, false, true, 1}},
    {"LeftShowsPrevious", Qt::Key_Left, Qt::NoModifier, {-1, false, true, 1}},
    {"CtrlHomeShowsFirst", Qt::Key_Home, Qt::ControlModifier, {1, true, true, 1}},
    {"CtrlEndShowsLast", Qt::Key_End, Qt::ControlModifier, {3, true, true, 1}},
};

class CommandKeysTest : public CommandsTest, public testing::WithParamInterface<KeyCase> {};

// The count is asserted before the element is read: a key that reached nothing would leave the
// list empty, and one handled twice would give two calls.
TEST_P(CommandKeysTest, ReachNavigation)
{
    MainWindow* window = StartActive(3);
    QTest::keyClick(window, GetParam().key, GetParam().modifiers);
    ASSERT_EQ(NavigationCalls().size(), 1u);
    EXPECT_EQ(NavigationCalls()[0], GetParam().call);
}

// The row's name becomes the end of the test's name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Keys, CommandKeysTest, testing::ValuesIn(kKeyCases),
    [](const auto& param) { return std::string(param.param.name); });

// Ctrl+Minus goes back in the viewing history, Ctrl+Plus (or the "=" key) forward again; neither
// moves past an end.
struct HistoryCase {
    // `from` and `to` are indices into the history, while `shown` is the problem number stored
    // there. MinusGoesBack moves from index 2 to index 1, and entry 1 of {1, 2, 3} is problem 2.
    const char* name;
    Qt::Key key;
    int32_t from;
    int32_t to;
    int64_t shown;  // -1: no navigation
};

const HistoryCase kHistoryCases[] = {
    {"MinusOnFirstEntryDoesNothing", Qt::Key_Minus, 0, 0, -1},
    {"PlusOnLastEntryDoesNothing", Qt::Key_Plus, 2, 2, -1},
    {"EqualsOnLastEntryDoesNothing", Qt::Key_Equal, 2, 2, -1},
    {"MinusGoesBack", Qt::Key_Minus, 2, 1, 2},
    {"PlusGoesForward", Qt::Key_Plus, 0, 1, 2},
    {"EqualsGoesForward", Qt::Key_Equal, 1, 2, 3},
};

class CommandHistoryTest : public CommandsTest, public testing::WithParamInterface<HistoryCase> {};

TEST_P(CommandHistoryTest, MovesWithinTheHistory)
{
    MainWindow* window = StartActive(3);
    // Filled after the window has started, so that showing the first problem can't add to these
    // entries.
    ViewState().history = {1, 2, 3};
    ViewState().historyPos = GetParam().from;
    QTest::keyClick(window, GetParam().key, Qt::ControlModifier);
    EXPECT_EQ(ViewState().historyPos, GetParam().to);
    if (GetParam().shown < 0) {
        EXPECT_TRUE(NavigationCalls().empty());
    } else {
        ASSERT_EQ(NavigationCalls().size(), 1u);
        // A step through the history passes `record` as false, where the arrow keys pass true.
        // PlusGoesForward, for example, gives {2, true, false, 1}.
        EXPECT_EQ(NavigationCalls()[0], (NavigationCall{GetParam().shown, true, false, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(History, CommandHistoryTest, testing::ValuesIn(kHistoryCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CommandsTest, MenuItemRunsItsCommand)
{
    StartWith(3);
    Item(190)->trigger();
    EXPECT_TRUE(WindowState().board.flipped);
    Item(159)->trigger();
    ASSERT_EQ(NavigationCalls().size(), 1u);
    EXPECT_EQ(NavigationCalls()[0], (NavigationCall{1, true, true, 1}));
}

TEST_F(CommandsTest, KeysAreOffWhileAnInPlaceBoxIsOpen)
{
    MainWindow* window = StartActive(3);
    auto* box = new QWidget(window);
    // A bare widget is enough to stand for an open description box, since the accelerators depend
    // on whether this pointer is set. Nothing watches the pointer, so UpdateAcceleratorState is
    // called after each change.
    InPlaceEditors().description.widget = box;
    UpdateAcceleratorState();
    QTest::keyClick(window, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(NavigationCalls().empty());
    // Deleting the widget also nulls the guarded pointer in InPlaceEditors, so the next update
    // finds no box and turns the keys on again.
    delete box;
    UpdateAcceleratorState();
    QTest::keyClick(window, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(NavigationCalls().size(), 1u);
}

TEST_F(CommandsTest, IdsThatNameNoCommandDoNothing)
{
    StartWith(1);
    // Starting the program may write debug lines of its own; they must not count against the ids
    // tried below.
    DebugLines().clear();
    for (const uint16_t id : {0, 127, 197, 999, 3000})
        ExecuteCommand(id);
    EXPECT_TRUE(DebugLines().empty());
}

// A prompt that tries another command while its box is open.
class CommandInBoxPrompt : public ScriptedPrompt {
public:
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon icon,
        platform::PromptButtons buttons) override
    {
        // Runs while the outer command is still waiting for its answer, so the command is entered
        // a second time on the same stack.
        ExecuteCommand(190);
        return ScriptedPrompt::Ask(caption, text, icon, buttons);
    }
};

TEST_F(CommandsTest, CommandDuringAnotherCommandsBoxIsDropped)
{
    StartWith(1);
    CommandInBoxPrompt box;
    ExecuteCommand(185);
    // Proves that the box came up and the nested command was tried; without it the unflipped board
    // would prove nothing.
    ASSERT_EQ(box.Boxes().size(), 1u);
    EXPECT_FALSE(WindowState().board.flipped);
    // Once the box is gone commands run again.
    ExecuteCommand(190);
    EXPECT_TRUE(WindowState().board.flipped);
}

TEST_F(CommandsTest, CheckBoxSetsRemainingMoveCount)
{
    MainWindow* window = StartWith(1);
    QCheckBox* box = window->RemainingMovesBox();
    ASSERT_NE(box, nullptr);
    // Changing the state in code emits the same change signal as a click, so the window's handler
    // runs without mouse events.
    box->setChecked(true);
    EXPECT_TRUE(WindowState().panel.showRemainingMoveCount);
    box->setChecked(false);
    EXPECT_FALSE(WindowState().panel.showRemainingMoveCount);
}

TEST_F(CommandsTest, SolveAndShowStartsOnlyWithoutARunningSolve)
{
    StartWith(1);
    // The number in this set is what marks a problem as running, so no thread has to be started.
    // Command 164 must then leave the show state at 0, and once the set is empty 680 raises it to
    // 1.
    RunningProblems.numbers.insert(1);
    ExecuteCommand(164);
    EXPECT_EQ(MainVariantShowState.load(), 0);
    RunningProblems.numbers.clear();
    ExecuteCommand(680);
    EXPECT_EQ(MainVariantShowState.load(), 1);
}

TEST_F(CommandsTest, HeuristicsCommandsAskForTheDialog)
{
    StartWith(1);
    TChessProblem& problem = *CurrentProblemPtr();
    ExecuteCommand(140);
    EXPECT_EQ(problem.m_bAskHeuristicsOnce, 0);
    // The first solve has to end before another can start, and the start position is shown again
    // so that the second solve begins from the same board.
    WaitForSolvingThreads();
    ShowBoardNode(problem.m_pStartBoard, false);
    // The request goes with the solve it starts: the problem carries it, the window keeps none.
    ExecuteCommand(679);
    EXPECT_EQ(problem.m_bAskHeuristicsOnce, 1);
    EXPECT_FALSE(CommandState().promptHeuristicsOnce);
    // Keeps the solving threads from outliving the test and the problem they work on.
    WaitForSolvingThreads();
}

// Links open only as web pages.

struct LinkCase {
    const char* name;
    const char* target;
    bool opened;
};

// The scheme decides, whatever its case. An address without a scheme is refused, not completed to
// a web address.
const LinkCase kLinkCases[] = {
    {"Https", "https://www.yacpdb.org/#123", true},
    {"Http", "http://example.org/p?id=7", true},
    {"UpperCaseScheme", "HTTPS://EXAMPLE.ORG/", true},
    {"File", "file:///etc/passwd", false},
    {"FileOnAHost", "file://server/etc/passwd", false},
    {"Ftp", "ftp://example.org/x", false},
    {"Script", "javascript:alert(1)", false},
    {"NoScheme", "www.example.org", false},
    {"Empty", "", false},
};

class CommandLinkTest : public CommandsTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(CommandLinkTest, OpensOnlyWebPages)
{
    StartWith(1);
    UrlRecorder recorder;
    const char* schemes[] = {"http", "https", "file", "ftp", "javascript"};
    // The refused schemes get the recorder too, so a link opened by mistake is counted here
    // instead of being handed to the desktop.
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
    WindowState().mouse.descriptionLinkTargets[2] = GetParam().target;
    CommandState().linkMenuIndex = 2;
    ExecuteCommand(320);
    // Past the five links nothing opens.
    CommandState().linkMenuIndex = 5;
    ExecuteCommand(320);
    // The handlers refer to the local recorder, so they are taken off before it is destroyed.
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    EXPECT_EQ(recorder.opened.size(), GetParam().opened ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Links, CommandLinkTest, testing::ValuesIn(kLinkCases),
    [](const auto& param) { return std::string(param.param.name); });

// Problem type: a selfmate in n becomes a direct mate in n and back.
struct TypeCase {
    const char* name;
    uint16_t command;
    uint8_t type;    // before
    uint16_t plies;  // before
    bool solving;    // the problem is being solved
    uint8_t newType;
    uint16_t newPlies;  // the problem's and the board's
    bool registerEmptied;
};

// The rows use n = 2, stored as 3 half-moves for a direct mate and 5 for a selfmate. Changing the
// type therefore shifts the count by two and leaves n alone. The register is emptied just in the
// rows where the type really changes.
const TypeCase kTypeCases[] = {
    {"SelfmateBecomesDirectMate", 195, PT_SELFMATE, 5, false, PT_DIRECTMATE, 3, true},
    {"DirectMateStaysDirectMate", 195, PT_DIRECTMATE, 3, false, PT_DIRECTMATE, 3, false},
    {"DirectMateBecomesSelfmate", 196, PT_DIRECTMATE, 3, false, PT_SELFMATE, 5, true},
    {"SelfmateStaysSelfmate", 196, PT_SELFMATE, 5, false, PT_SELFMATE, 5, false},
    // The run reads the task and the shown board: nothing changes, the register stays.
    {"RunningSolveRefusesIt", 195, PT_SELFMATE, 5, true, PT_SELFMATE, 5, false},
    {"RunningSolveRefusesASelfmate", 196, PT_DIRECTMATE, 3, true, PT_DIRECTMATE, 3, false},
};

class ProblemTypeCommandTest : public CommandsTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(ProblemTypeCommandTest, KeepsTheMoveCount)
{
    const TypeCase& c = GetParam();
    StartWith(1);
    TChessProblem& problem = *CurrentProblemPtr();
    problem.m_byType = c.type;
    problem.m_shPlies = c.plies;
    // The board carries its own copies of the count, so they are set along with the problem's; the
    // command has to keep all three in step.
    problem.m_pStartBoard->taskHalfMoves = c.plies;
    problem.m_pStartBoard->halfMovesLeft = c.plies;
    problem.m_regTemporary.SetHashTableSize(1024, false);
    problem.m_regTemporary.Insert(3, problem.m_pStartBoard->squares, true);
    // The register must hold something first, or finding it empty afterwards would not show that
    // the command emptied it.
    ASSERT_GT(problem.m_regTemporary.GetElementsIn(), 0);
    if (c.solving)
        RunningProblems.numbers.insert(problem.m_nNumber);

    ExecuteCommand(c.command);
    EXPECT_EQ(problem.m_byType, c.newType);
    EXPECT_EQ(problem.m_shPlies, c.newPlies);
    EXPECT_EQ(DisplayedBoard, problem.m_pStartBoard);
    EXPECT_EQ(DisplayedBoard->taskHalfMoves, c.newPlies);
    EXPECT_EQ(DisplayedBoard->halfMovesLeft, c.newPlies);
    EXPECT_EQ(problem.m_regTemporary.GetElementsIn() == 0, c.registerEmptied);
    // The menu marks follow the type the problem ends with, also when the command was refused.
    EXPECT_EQ(Checked(195), c.newType == PT_DIRECTMATE);
    EXPECT_EQ(Checked(196), c.newType == PT_SELFMATE);
    // No thread will remove the number inserted above, and a later test's problem 1 would
    // otherwise look as if it were being solved.
    RunningProblems.numbers.clear();
}

INSTANTIATE_TEST_SUITE_P(Types, ProblemTypeCommandTest, testing::ValuesIn(kTypeCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PriorityItemForNiceValue, MapsNiceValuesToItems)
{
    // The pairs sit at the edges of the ranges: -10 still belongs to 200 and -9 to 201, 14 to 203
    // and 15 to 204. A lower nice value means a higher priority.
    const std::pair<int, uint16_t> cases[] = {{-20, 200}, {-10, 200}, {-9, 201}, {-5, 201}, {0, 202}, {1, 203},
        {10, 203}, {14, 203}, {15, 204}, {19, 204}};
    for (const auto& [nice, item] : cases)
        EXPECT_EQ(PriorityItemForNiceValue(nice), item) << nice;
    // The value an item sets must fall in that item's own range, or the menu would mark a
    // different item from the one chosen.
    for (uint16_t id = 200; id <= 204; ++id)
        EXPECT_EQ(PriorityItemForNiceValue(NiceValueForPriorityItem(id)), id);
}

TEST_F(CommandsTest, PriorityCommandSetsTheNiceValueOrSaysWhyNot)
{
    StartWith(1);
    EXPECT_TRUE(Checked(203));
    ExecuteCommand(202);
    // Whether the nice value may be lowered depends on the rights of the test process, so both
    // outcomes are accepted, but the menu mark must agree with the value really in force.
    if (platform::GetProcessNiceValue() == platform::kNormalNiceValue) {
        EXPECT_TRUE(Checked(202));
        EXPECT_FALSE(Checked(203));
    } else {
        // Raising needs a capability this process lacks.
        EXPECT_TRUE(Checked(203));
        EXPECT_EQ(StatusText(), TextForLanguage(kPriorityRefusedText));
    }
    // Going to a lower priority, or staying there, needs no special right, so this half holds
    // after either branch.
    ExecuteCommand(203);
    EXPECT_EQ(platform::GetProcessNiceValue(), platform::kBelowNormalNiceValue);
    EXPECT_TRUE(Checked(203));
    EXPECT_FALSE(Checked(202));
}
