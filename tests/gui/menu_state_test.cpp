/*
 * Checks that the main menu, the remaining-moves box, the tooltips and the status line follow the
 * program's state. A test starts the program, changes shared state directly (the running set, the
 * start board, the view's history, the search matches), calls RefreshMenuState and then reads
 * items by command id. Searches are mostly imitated by entering a problem's number as running,
 * with no solving thread behind it. That state is global, so what a test puts in has to be taken
 * out again, in TearDown or at the test's end.
 */
#include "gui/menu_state.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "globreg/global_register.h"
#include "gui/commands.h"
#include "gui/solving.h"
#include "gui/status_line.h"
#include "gui/tooltips.h"
#include "menu_fixture.h"
#include "platform/thread.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "shell/running_problems.h"
#include "shell/search_matches.h"
#include "support/test_position.h"

namespace {

class MenuStateTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Stored before any start, because the language is read when the program starts. The
        // tooltip titles and the status text expected below are the English ones.
        WriteLanguage("1");
    }
    void TearDown() override
    {
        // Tests enter numbers here by hand, with no run that would take them out, and the set
        // outlives the test.
        RunningProblems.numbers.clear();
        MenuFixture::TearDown();
    }

    // Starts on three problems, English.
    TChessProblem& StartOnFirst()
    {
        // Three problems give a first, a middle and a last one. The returned reference stays with
        // the first even after SetCurrentProblem moves on.
        StartWith(3);
        return *CurrentProblemPtr();
    }

    // Item records a failure for an id the main menu lacks, so an expected "disabled" cannot pass
    // merely because the item is missing.
    void ExpectEnabled(std::initializer_list<uint16_t> ids, bool enabled)
    {
        for (const uint16_t id : ids)
            EXPECT_EQ(Enabled(id), enabled) << id;
    }
};

}  // namespace

TEST_F(MenuStateTest, SolveGreysTheCommandsAndPauseSwapsWithResume)
{
    TChessProblem& problem = StartOnFirst();
    // No refresh by the test yet: this is the state that the start itself leaves.
    ExpectEnabled({140, 141, 164, 137, 184}, true);
    ExpectEnabled({142, 143, 144}, false);

    // The number in the set is enough to make the problem count as solving; no thread is started.
    RunningProblems.numbers.insert(problem.m_nNumber);
    RefreshMenuState();
    ExpectEnabled({140, 141, 144, 137, 171, 177, 184, 164, 151, 176}, false);
    ExpectEnabled({142, 143, 149, 145, 147}, true);

    // Pausing leaves the problem in the running set, so 142 stays enabled while 143 and 144 change
    // places.
    problem.m_ctl.SetState(CS_PAUSE, kAllThreads);
    RefreshMenuState();
    ExpectEnabled({143}, false);
    ExpectEnabled({142, 144}, true);
    // The pause was set without a run that would end it, so the control is reset by hand.
    problem.m_ctl.ResetForRun();
}

TEST_F(MenuStateTest, CheckBoxShowsOnlyWhileSolving)
{
    TChessProblem& problem = StartOnFirst();
    QCheckBox* box = ProgramMainWindow()->RemainingMovesBox();
    ASSERT_NE(box, nullptr);
    // Qt calls a widget visible only when its ancestors are shown too, so the later EXPECT_TRUE
    // also needs the main window on screen.
    EXPECT_FALSE(box->isVisible());
    RunningProblems.numbers.insert(problem.m_nNumber);
    RefreshMenuState();
    EXPECT_TRUE(box->isVisible());
}

// The side to move and the half-moves left of the shown start board.
struct BoardCase {
    const char* name;
    // The parity tells the side to move: 3 is White's turn, 4 is Black's. 0 is even as well, yet
    // it offers neither side's commands.
    uint16_t halfMovesLeft;
    bool solve;         // 140 and 141
    bool blackDefence;  // 152 and 153
    bool showVariant;   // 164
};

const BoardCase kBoardCases[] = {
    {"WhiteToMove", 3, true, false, true},
    {"BlackToMoveAtStart", 4, false, true, true},
    {"NoHalfMovesLeft", 0, false, false, false},
};

class MenuStateBoardTest : public MenuStateTest, public testing::WithParamInterface<BoardCase> {};

TEST_P(MenuStateBoardTest, FollowsTheSideToMove)
{
    TChessProblem& problem = StartOnFirst();
    // Both counts get the same value, so the board remains the start of its task: 4 and 4 means
    // Black to move with nothing played.
    problem.m_pStartBoard->halfMovesLeft = GetParam().halfMovesLeft;
    problem.m_pStartBoard->taskHalfMoves = GetParam().halfMovesLeft;
    RefreshMenuState();
    ExpectEnabled({140, 141}, GetParam().solve);
    ExpectEnabled({152, 153}, GetParam().blackDefence);
    ExpectEnabled({164}, GetParam().showVariant);
}

INSTANTIATE_TEST_SUITE_P(Boards, MenuStateBoardTest, testing::ValuesIn(kBoardCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuStateTest, PreviousProblemIsGreyedOnlyOnTheFirst)
{
    StartOnFirst();
    ExpectEnabled({146}, false);
    ExpectEnabled({145}, true);
    SetCurrentProblem(std::next(OpenCollection().m_mapProblems.begin()));
    // The displayed board has to belong to the new current problem before the refresh, or the two
    // would disagree.
    ShowBoardNode(CurrentProblemPtr()->m_pStartBoard, false);
    RefreshMenuState();
    ExpectEnabled({145, 146}, true);
    // On the last problem 145 stays enabled: only the way back is greyed at its end of the
    // collection.
    SetCurrentProblem(std::prev(OpenCollection().m_mapProblems.end()));
    ShowBoardNode(CurrentProblemPtr()->m_pStartBoard, false);
    RefreshMenuState();
    ExpectEnabled({145, 146}, true);
}

TEST_F(MenuStateTest, HistoryAndFindItemsFollowTheirLists)
{
    StartOnFirst();
    ViewState().history = {1, 2, 3};
    // With three entries the positions run from 0 to 2. Back needs a position above 0 and forward
    // one below 2, so only position 1 enables both.
    const std::tuple<int32_t, bool, bool> cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto& [position, back, forward] : cases) {
        ViewState().historyPos = position;
        RefreshMenuState();
        EXPECT_EQ(Enabled(167), back) << position;
        EXPECT_EQ(Enabled(168), forward) << position;
    }
    ExpectEnabled({157, 158}, false);
    // A single match is enough to enable both find items.
    ProblemSearchMatches = {2};
    RefreshMenuState();
    ExpectEnabled({157, 158}, true);
}

TEST_F(MenuStateTest, TypeItemsAreCheckedByTypeAndSelfmateStaysDisabled)
{
    TChessProblem& problem = StartOnFirst();
    EXPECT_TRUE(Checked(195));
    EXPECT_FALSE(Checked(196));
    ExpectEnabled({195}, true);
    ExpectEnabled({196, 197}, false);
    // Set on the problem directly, since item 196 is disabled and could not be chosen. The check
    // mark follows the type all the same.
    problem.m_byType = PT_SELFMATE;
    RefreshMenuState();
    EXPECT_FALSE(Checked(195));
    EXPECT_TRUE(Checked(196));
}

TEST_F(MenuStateTest, TagTooltipNamesTheTags)
{
    TChessProblem& problem = StartOnFirst();
    EXPECT_EQ(ToolTips().controls[TT_ADDTAG].body.toStdString(), "Tags");
    // Given out of order on purpose: the tooltip lists the tags sorted, Bristol before miniature.
    problem.m_setTags = {"miniature", "Bristol"};
    RefreshMenuState();
    EXPECT_EQ(ToolTips().controls[TT_ADDTAG].body.toStdString(), "Tags: Bristol, miniature");
    // The title is English, the body of the other tooltips Polish.
    EXPECT_EQ(ToolTips().controls[TT_OPTIONS].title.toStdString(), "Program options");
    EXPECT_EQ(ToolTips().controls[TT_OPTIONS].body.toStdString(), "Opcje programu");
}

TEST_F(MenuStateTest, TooltipBodiesHideWhileSolving)
{
    TChessProblem& problem = StartOnFirst();
    EXPECT_FALSE(ToolTips().controls[TT_THREADCOUNT].body.isEmpty());
    EXPECT_TRUE(ToolTips().controls[TT_MOVEBACK].body.isEmpty());  // at the start board
    EXPECT_TRUE(ToolTips().controls[TT_SAVE].body.isEmpty());      // nothing changed
    RunningProblems.numbers.insert(problem.m_nNumber);
    RefreshMenuState();
    // The thread count's body had text before the refresh, so its emptiness here comes from the
    // solving. The options' body shows that not every tooltip is emptied.
    for (const int toolTip : {TT_POSITIONMOVECOUNT, TT_PANELSIZE, TT_THREADCOUNT, TT_POSITIONSETTING, TT_MAINVARIANT})
        EXPECT_TRUE(ToolTips().controls[toolTip].body.isEmpty()) << toolTip;
    EXPECT_FALSE(ToolTips().controls[TT_OPTIONS].body.isEmpty());
}

// While a global-register load holds the stop up, the status line says so (in the chosen
// language) until the search has left the engine.
TEST_F(MenuStateTest, StopShowsThatAGlobalRegisterLoadIsPending)
{
    TChessProblem& problem = StartOnFirst();
    RunningProblems.numbers.insert(problem.m_nNumber);
    // Not idle stands for a search still inside the engine; the stop below waits until the watcher
    // sets this back to 1.
    problem.m_ctl.m_bIdle.store(0);
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    std::atomic<bool> release{false};
    // Blocks the load until `release` is set, which keeps it pending for as long as the test
    // needs.
    manager.SetLoader([&](TGlobalRegisterManager&, TGlobalRegister&, bool, bool) {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    });
    auto loader = platform::StartOwnThread([&] { GetGlobalSubregister(manager, BoardOf("Ka1 Qb3 kh8")); });
    // The stop must not come before the load is counted as pending, or there would be nothing to
    // report.
    while (manager.CountPendingLoads() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string expected = "Global register load pending. Stopping may take a few seconds...";
    std::atomic<bool> seen{false};
    auto watcher = platform::StartOwnThread([&] {
        // The text is looked for from a second thread because the stop occupies this one. After
        // 20000 looks, at least 20 seconds, the watcher gives up and still sets idle, so a missing
        // text fails the test instead of hanging it.
        for (int i = 0; i < 20000 && !seen.load(); ++i) {
            seen.store(StatusText() == expected);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        problem.m_ctl.m_bIdle.store(1);
    });
    ExecuteCommand(142);
    watcher->Join();
    // Released only after the watcher is done, so the load was pending all the while. The loader
    // function refers to the local `release`, so its thread is joined and the function removed
    // before the locals go.
    release.store(true);
    loader->Join();
    manager.SetLoader(nullptr);
    manager.UnloadAll();
    EXPECT_TRUE(seen.load());
    {
        TRegisterWriteGuard write(StoppingProblems.lock);
        StoppingProblems.numbers.clear();
    }
    problem.m_ctl.ResetForRun();
}

TEST(GlobalRegisterLoadPendingText, InTheThreeLanguages)
{
    const std::pair<int32_t, std::string> cases[] = {
        {0, "Trwa wczytywanie rejestru globalnego z dysku. Zatrzymanie operacji może zająć parę chwil..."},
        {1, "Global register load pending. Stopping may take a few seconds..."},
        {2, "Глобальне завантаження реєстру очікує. Зупинка може зайняти кілька секунд..."},
    };
    const int32_t before = LanguageId;
    for (const auto& [language, text] : cases) {
        // The text is chosen at the call from LanguageId, so no start or refresh is needed. The
        // checks are EXPECTs, so a mismatch still reaches the line that restores the language.
        LanguageId = language;
        EXPECT_EQ(GlobalRegisterLoadPendingText(), text) << language;
    }
    LanguageId = before;
}
