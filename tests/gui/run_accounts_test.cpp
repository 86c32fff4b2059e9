// The window's accounts of a run follow the run: the busy and paused counts behind its icons, the
// problem's elapsed-time timer and the Pause and Resume it offers. The table: every kind of run ×
// one and two threads (for the solves from the start board, which start root threads by it) × the
// moment of a Pause (before the run's thread starts, in its set-up, its
// search, its report, its key's animation, its end; and the defence's reply step) × what follows
// the Pause (Resume, a Stop, a leaving's Yes, a pause of one thread over it, a steering request
// over it with a second Pause while the request waits, a second Pause), and a run held at its
// report with no Pause at all. After each command Resume is offered exactly when the window shows
// the run paused; a Pause the run takes holds it, one it cannot take shows nothing; a Resume or a
// Stop ends it; a run past its search shows nothing busy. Once everything is over no account and no
// count is left, the icons are the normal ones, no timer runs, and the next run behaves as a first
// run.

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gui/board_bitmaps.h"
#include "gui/board_view.h"
#include "gui/busy_indicator.h"
#include "gui/menu_state.h"
#include "gui/menus.h"
#include "gui/progress_panel.h"
#include "moment_hold.h"
#include "run_fixture.h"
#include "search/search_control.h"
#include "shell/window_runs.h"

namespace run_accounts {
namespace {

using platform::PromptAnswer;
using namespace run_mark;
using namespace window_commands;

// The regression test leaves out the problems that require data the test's folder lacks: it runs
// only problem 1, and the window's own runs ignore the clause.
constexpr const char* kNotForTheTest = " REQUIRES KQk";
// The next run after a cell: a long search.
const std::string kNextRunEntry = MateEntry(3, kMateInSeven, 7, " THREADS 1 REQUIRES KQk");
// How long the window settles after a command, and how long a held run is watched for not going on.
constexpr int kSettleMs = 60;
constexpr int kWatchMs = 100;

enum class At : uint8_t { BeforeStart, SetUp, Search, ReplyStep, Report, Animation, End };
// NoPause: no Pause is given; the run held at its moment counts as it stands.
enum class Then : uint8_t { Resume, Stop, LeavingYes, OneThreadPause, Request, SecondPause, NoPause };

struct AccountCell {
    RunKind kind;
    uint8_t mirror;  // the regression test's run: 0 on the problem, 1 on its mirror
    int threads;
    At at;
    Then then;
    std::string name;
};
void PrintTo(const AccountCell& cell, std::ostream* out) { *out << cell.name; }

// The runs whose search starts root threads by the problem's thread count: the solves from the
// start board. The analyses of a later position and the engine's moves search on one.
bool HasThreadCount(RunKind kind)
{
    return kind != RunKind::WhiteAnalysis && kind != RunKind::BlackDefence && !IsGameRun(kind);
}

bool Applies(RunKind kind, At at)
{
    switch (at) {
    // The test's run is started by the test's thread: the window has no moment before it.
    case At::BeforeStart: return !IsTestRun(kind);
    // The show's steps and the engine's move search too little to be caught searching.
    case At::Search: return kind != RunKind::Show && !IsGameRun(kind);
    case At::ReplyStep: return kind == RunKind::BlackDefence;
    case At::SetUp:
    case At::Report:
    case At::Animation:
    case At::End: return true;
    }
    return false;
}

std::vector<AccountCell> AccountCells()
{
    std::vector<AccountCell> cells;
    for (const auto& [kind, mirror] : KindsWithTestRuns({RunKind::MainSolve, RunKind::AllSolutions, RunKind::Show,
             RunKind::WhiteAnalysis, RunKind::BlackDefence, RunKind::EngineMove, RunKind::HandMoveAnswer}))
        for (const int threads : {1, 2}) {
            if (!HasThreadCount(kind) && threads != 1)
                continue;
            for (const auto& [at, atName] : {std::pair{At::BeforeStart, "BeforeStart"}, std::pair{At::SetUp, "SetUp"},
                     std::pair{At::Search, "Search"}, std::pair{At::ReplyStep, "ReplyStep"},
                     std::pair{At::Report, "Report"}, std::pair{At::Animation, "Animation"},
                     std::pair{At::End, "End"}}) {
                if (!Applies(kind, at))
                    continue;
                for (const auto& [then, thenName] : {std::pair{Then::Resume, "Resume"}, std::pair{Then::Stop, "Stop"},
                         std::pair{Then::LeavingYes, "LeavingYes"}, std::pair{Then::OneThreadPause, "OneThreadPause"},
                         std::pair{Then::Request, "Request"}, std::pair{Then::SecondPause, "SecondPause"},
                         std::pair{Then::NoPause, "NoPause"}}) {
                    // A run held at its report has left its search: it counts as busy no longer.
                    if (then == Then::NoPause && (at != At::Report || threads != 1))
                        continue;
                    cells.push_back({kind, mirror, threads, at, then,
                        RunKindRowName(kind, mirror) + "_Threads" + std::to_string(threads) + "_" + atName + "_" +
                            thenName});
                }
            }
        }
    return cells;
}

// The moment a cell's run is held at.
TRunMoment HeldMoment(At at)
{
    switch (at) {
    case At::ReplyStep: return TRunMoment::ReplyStep;
    case At::Report: return TRunMoment::Report;
    case At::Animation: return TRunMoment::Animation;
    case At::End: return TRunMoment::End;
    default: return TRunMoment::SetUp;
    }
}
bool Held(At at) { return at != At::BeforeStart && at != At::Search; }

// Holds the cell's run at its moment and notes, run by run, the moments each one has reached.
class AccountWatch final : public MomentHold {
public:
    AccountWatch(TRunMoment moment, int skip) : MomentHold(moment, skip) {}
    void RunReached(const TChessProblem& problem, TRunMoment moment) override
    {
        {
            std::lock_guard guard(m_lock);
            m_moments[&problem].insert(moment);
        }
        MomentHold::RunReached(problem, moment);
    }
    std::set<TRunMoment> Moments(const TChessProblem& problem) const
    {
        std::lock_guard guard(m_lock);
        const auto found = m_moments.find(&problem);
        return found == m_moments.end() ? std::set<TRunMoment>{} : found->second;
    }

private:
    mutable std::mutex m_lock;
    std::map<const TChessProblem*, std::set<TRunMoment>> m_moments;
};

class RunAccountsTest : public RunMarkFixture, public testing::WithParamInterface<AccountCell> {
protected:
    void SetUp() override
    {
        RunMarkFixture::SetUp();
        ResetBusyIndicator();
    }
    static int PaintedButton()
    {
        RefreshMenuState();
        MainView->repaint();
        return MainBoardView()->ShownStartStopBitmap();
    }

    // What the window shows of `problem`'s run agrees with the run: Resume is offered exactly
    // when the START button shows the run paused, which it is (or its show); the paused count and
    // icon follow a pause of the whole run, the busy count and the timer its search while it is
    // not paused.
    void ExpectTheWindowFollows(const TChessProblem& problem, bool searching)
    {
        const bool resume = MenuEnabled(kResume);
        EXPECT_EQ(PaintedButton() == kBitmapResume, resume);
        EXPECT_EQ(resume, problem.m_ctl.IsPaused() || MainVariantShowState.load() == 2);
        const bool busy = IsProblemRunning(problem.m_nNumber, false) || RegressionTestRunning.load() ||
            MainVariantShowState.load() != 0;
        EXPECT_EQ(MenuEnabled(kPause), busy && !resume);
        const bool whole = problem.m_ctl.IsWholePause();
        EXPECT_EQ(PausedCount.load(), whole ? 1 : 0);
        EXPECT_EQ(BusyCount.load(), searching && !whole ? 1 : 0);
        const TBusyIcons icons = ShownBusyIcons();
        EXPECT_EQ(icons.large == kIconPausedLarge, whole);
        EXPECT_EQ(icons.animating, searching && !whole);
        EXPECT_EQ(ProblemTimerRunning(problem.m_nNumber), searching && !whole);
        EXPECT_EQ(problem.m_runClock.Paused(), whole);
    }
    // A run paused as a whole does not go on: it reaches no moment but those of `reached`, and
    // counts no position.
    void ExpectHeld(const TChessProblem& problem, const AccountWatch& watch, const std::set<TRunMoment>& reached)
    {
        const uint64_t positions = problem.m_ullPositionCount.load();
        RunEvents(kWatchMs);
        for (const TRunMoment moment : watch.Moments(problem))
            EXPECT_TRUE(reached.contains(moment)) << "moment " << static_cast<int>(moment) << " reached while paused";
        EXPECT_EQ(problem.m_ullPositionCount.load(), positions);
        EXPECT_TRUE(IsProblemRunning(problem.m_nNumber, false));
    }
    // Everything is over: no account or count is left, the icons are the normal ones and no timer
    // runs; neither the menus nor the START button offer a Stop or a Resume.
    void ExpectAllOver()
    {
        EXPECT_EQ(RunAccountCount(), 0u);
        EXPECT_EQ(BusyCount.load(), 0);
        EXPECT_EQ(PausedCount.load(), 0);
        const TBusyIcons icons = ShownBusyIcons();
        EXPECT_FALSE(icons.animating);
        EXPECT_EQ(icons.large, kIconNormalLarge);
        EXPECT_EQ(icons.small, kIconNormalSmall);
        for (const uint32_t number : {1u, 2u, 3u})
            EXPECT_FALSE(ProblemTimerRunning(number)) << "problem " << number;
        EXPECT_FALSE(MenuEnabled(kStop));
        EXPECT_FALSE(MenuEnabled(kResume));
        const int button = PaintedButton();
        EXPECT_NE(button, kBitmapStop);
        EXPECT_NE(button, kBitmapResume);
    }
    // The next run behaves as a first run: its timer counts and its busy icon animates while it
    // searches, a Pause stops its timer and its clock and Resume starts both again.
    void ExpectAFirstRun()
    {
        for (int steps = 0; CurrentProblemPtr()->m_nNumber != 3 && steps < 3; ++steps)
            ExecuteCommand(kNext);
        ASSERT_EQ(CurrentProblemPtr()->m_nNumber, 3u);
        TChessProblem& next = *CurrentProblemPtr();
        const uint32_t busySets = ShownBusyIcons().busySets;
        ExecuteCommand(kSolve);
        ASSERT_TRUE(WaitFor([] { return ProblemTimerRunning(3); }, 120000));
        EXPECT_TRUE(ShownBusyIcons().animating);
        EXPECT_EQ(ShownBusyIcons().busySets, busySets + 1);
        EXPECT_EQ(BusyCount.load(), 1);
        ExecuteCommand(kPause);
        EXPECT_FALSE(ProblemTimerRunning(3));
        EXPECT_TRUE(next.m_runClock.Paused());
        EXPECT_EQ(ShownBusyIcons().large, kIconPausedLarge);
        ExecuteCommand(kResume);
        EXPECT_TRUE(ProblemTimerRunning(3));
        EXPECT_FALSE(next.m_runClock.Paused());
        EXPECT_TRUE(ShownBusyIcons().animating);
        ExecuteCommand(kStop);
        ASSERT_TRUE(WaitFor(AllEnded, 180000));
        RunEvents(kSettleMs);
        ExpectAllOver();
    }

    // The cell's run ends, everything is over afterwards, and the next run is a first run.
    void ExpectItEndsAndAFirstRunFollows()
    {
        EXPECT_TRUE(WaitFor(AllEnded, 180000));
        JoinRegressionThread();
        RunEvents(kSettleMs);
        ExpectAllOver();
        ExpectAFirstRun();
    }

    // The cell on a fresh window; false when its search ended before the Pause came.
    bool PlayTheCell(const AccountCell& cell);
};

bool RunAccountsTest::PlayTheCell(const AccountCell& cell)
{
    const std::string threads = cell.threads == 2 ? " THREADS 2" : " THREADS 1";
    const bool search = cell.at == At::Search;
    std::string first;
    if (IsGameRun(cell.kind))
        first = GameEntry(1);
    else if (search)
        first = MateEntry(1, kMateInFive, 5, threads.c_str());
    else if (IsTestRun(cell.kind))
        first = MateEntry(1, kMirrorableMateInTwo, 2, threads.c_str());
    else
        first = MateEntry(1, kOneKey, 2, threads.c_str());
    StartWith(first + MateEntry(2, kOneKey, 2, (threads + kNotForTheTest).c_str()) + kNextRunEntry);
    TChessProblem& shown = *CurrentProblemPtr();
    TChessboard& start = *shown.m_pStartBoard;
    if (cell.kind == RunKind::WhiteAnalysis)
        ShowBoardNode(search ? &Play(Play(start, "c2", "f5"), "c4", "c3") : &Play(Play(start, "d1", "d6"), "h8", "h7"),
            false);
    if (cell.kind == RunKind::BlackDefence)
        ShowBoardNode(search ? &Play(start, "c2", "f5") : &Play(start, "d1", "d6"), false);
    AnswerARunsQuestions(cell.mirror);

    AccountWatch watch(HeldMoment(cell.at), cell.mirror);
    if (!Held(cell.at))
        watch.Release();
    AskForRun(cell.kind);
    // The run: the problem the window shows at its moment (the test's mirrored copy on run 1).
    TChessProblem* run = nullptr;
    if (cell.at == At::BeforeStart) {
        // The Pause in the same event as the command, before the run's thread has told the window
        // anything.
        run = CurrentProblemPtr();
    } else if (Held(cell.at)) {
        EXPECT_TRUE(WaitFor([&watch] { return watch.Reached(); }, 120000));
        run = CurrentProblemPtr();
    } else {
        EXPECT_TRUE(WaitFor(
            [&] {
                TChessProblem* now = CurrentProblemPtr();
                if (!now || now->m_nNumber != 1 || !IsProblemRunning(1, false) ||
                    (cell.mirror == 1) != OpenCollection().HoldsCopy(1))
                    return false;
                run = now;
                return now->m_ullPositionCount.load() > 0 || watch.Moments(*now).contains(TRunMoment::Report);
            },
            120000));
    }
    if (HasFailure() || !run)
        return true;
    TChessProblem& problem = *run;
    const auto searchEnded = [&] { return search && watch.Moments(problem).contains(TRunMoment::Report); };
    if (searchEnded())
        return false;

    // Without a Pause the run held after its search shows nothing busy: no busy count or
    // animation, no timer.
    if (cell.then == Then::NoPause) {
        RunEvents(kSettleMs);
        ExpectTheWindowFollows(problem, false);
        watch.Release();
        ExpectItEndsAndAFirstRunFollows();
        return true;
    }

    // The Pause, while the run is held at its moment.
    ExecuteCommand(kPause);
    RunEvents(kSettleMs);
    // A search that stopped its workers before the Pause came takes none: the cell starts again.
    if (search && !problem.m_ctl.IsWholePause())
        return false;
    const bool pausedAsWhole = problem.m_ctl.IsWholePause();
    // Where the run can take a pause, it does: a one-thread run at every moment, before its search
    // and in it at any thread count.
    if (cell.threads == 1 || cell.at == At::BeforeStart || cell.at == At::SetUp || search) {
        EXPECT_TRUE(pausedAsWhole);
    }
    ExpectTheWindowFollows(problem, search);
    // A run that took the pause is let go from its moment and stays; one that did not stays held
    // there through the next command.
    // What the run has reached when it takes the pause; a run paused before its thread starts
    // waits at its set-up.
    std::set<TRunMoment> reached = watch.Moments(problem);
    if (cell.at == At::BeforeStart)
        reached.insert(TRunMoment::SetUp);
    if (pausedAsWhole) {
        watch.Release();
        RunEvents(kSettleMs);
        ExpectHeld(problem, watch, reached);
        ExpectTheWindowFollows(problem, search);
    }

    // What follows it.
    const auto letGoInTheWait = [&watch] { QTimer::singleShot(0, [&watch] { watch.Release(); }); };
    switch (cell.then) {
    case Then::Resume:
        ExecuteCommand(kResume);
        watch.Release();
        break;
    case Then::Stop:
        letGoInTheWait();
        ExecuteCommand(kStop);
        break;
    case Then::LeavingYes:
        letGoInTheWait();
        ExecuteCommand(kNext);
        break;
    case Then::OneThreadPause:
        PeekedThread.store(0);
        ExecuteCommand(kPauseOneThread);
        break;
    case Then::Request:
        // A request over it, and a second Pause while the request waits to be served.
        ExecuteCommand(kSkipMove);
        ExpectTheWindowFollows(problem, search);
        ExecuteCommand(kPause);
        break;
    case Then::SecondPause: ExecuteCommand(kPause); break;
    case Then::NoPause: break;
    }
    if (cell.then == Then::OneThreadPause || cell.then == Then::Request || cell.then == Then::SecondPause) {
        // A search serves a request over its pause, and is paused again.
        if (search && cell.then == Then::Request) {
            EXPECT_TRUE(WaitFor([&problem] { return problem.m_ctl.State() != CS_REQUEST; }, 60000));
        }
        RunEvents(kSettleMs);
        // A run paused as a whole stays so, counted and shown paused.
        EXPECT_EQ(problem.m_ctl.IsWholePause(), pausedAsWhole);
        ExpectTheWindowFollows(problem, search);
        if (pausedAsWhole)
            ExpectHeld(problem, watch, reached);
        // Resume ends it.
        watch.Release();
        if (MenuEnabled(kResume))
            ExecuteCommand(kResume);
        EXPECT_FALSE(problem.m_ctl.IsPaused());
        EXPECT_EQ(PausedCount.load(), 0);
    }
    ExpectItEndsAndAFirstRunFollows();
    return true;
}

TEST_P(RunAccountsTest, FollowTheRun)
{
    PlayOnFreshWindows(20, "every search ended before its Pause came", [this] {
        if (PlayTheCell(GetParam()))
            return true;
        EXPECT_TRUE(WaitFor(AllEnded, 180000));
        JoinRegressionThread();
        return false;
    });
}

INSTANTIATE_TEST_SUITE_P(Runs, RunAccountsTest, testing::ValuesIn(AccountCells()),
    [](const testing::TestParamInfo<AccountCell>& row) { return row.param.name; });

}  // namespace
}  // namespace run_accounts
