// A run that rebuilds its problem's start board for its thread count leaves the same problem
// behind, whether or not it goes on: the table is every run that rebuilds it (the solve for the
// key and for all solutions, the show, a run of the quick and of the full regression test on the
// problem and on its mirror) × one, two and the default number of threads × the moment of the stop
// (in the set-up before and after the rebuild, in the search) × the way the run ends (a Stop, a
// leaving's Yes, a Pause then a Stop, a Pause then a Yes). Afterwards the start board has the
// problem's squares, half-moves left and task, Solve and the show are offered on it, a save writes
// what it wrote before the run, leaving the problem and coming back changes nothing, and the next
// F5 solves it with its key.

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gui/menu_state.h"
#include "gui/menus.h"
#include "gui/status_line.h"
#include "moment_hold.h"
#include "run_fixture.h"
#include "shell/solve_reports.h"

namespace rebuilt_start_board {
namespace {

using platform::PromptAnswer;
using namespace run_mark;
using namespace window_commands;

enum class Moment : uint8_t { BeforeRebuild, AfterRebuild, Search };
enum class Ending : uint8_t { Stop, LeavingYes, PauseStop, PauseYes };

struct BoardCell {
    RunKind kind;
    uint8_t mirror;  // the regression test's run: 0 on the problem, 1 on its mirror
    const char* threads;
    Moment moment;
    Ending ending;
    std::string name;
};
void PrintTo(const BoardCell& cell, std::ostream* out) { *out << cell.name; }

std::vector<BoardCell> BoardCells()
{
    std::vector<BoardCell> cells;
    for (const auto& [kind, mirror] : KindsWithTestRuns({RunKind::MainSolve, RunKind::AllSolutions, RunKind::Show}))
        for (const auto& [threads, threadsName] :
            {std::pair{" THREADS 1", "Threads1"}, std::pair{" THREADS 2", "Threads2"}, std::pair{"", "Default"}})
            for (const auto& [moment, momentName] : {std::pair{Moment::BeforeRebuild, "BeforeRebuild"},
                     std::pair{Moment::AfterRebuild, "AfterRebuild"}, std::pair{Moment::Search, "Search"}})
                for (const auto& [ending, endingName] :
                    {std::pair{Ending::Stop, "Stop"}, std::pair{Ending::LeavingYes, "LeavingYes"},
                        std::pair{Ending::PauseStop, "PauseStop"}, std::pair{Ending::PauseYes, "PauseYes"}})
                    cells.push_back({kind, mirror, threads, moment, ending,
                        RunKindRowName(kind, mirror) + "_" + threadsName + "_" + momentName + "_" + endingName});
    return cells;
}

// Holds the cell's run in its set-up (after `skip` set-ups), or once it has rebuilt and shown its
// start board, before its search (after `skip` such shows on a solving thread).
class BoardWatch final : public MomentHold {
public:
    BoardWatch(bool afterRebuild, int skip) : MomentHold(TRunMoment::SetUp, skip), m_nSkip(skip)
    {
        if (afterRebuild)
            MomentHold::Release();
        else
            m_bReleased = true;
    }
    ~BoardWatch() override
    {
        ReleaseAll();
        std::unique_lock lock(m_lock);
        m_cv.wait(lock, [this] { return m_nInside == 0; });
    }
    void ShowBoardNode(TChessboard* node, bool clear) override
    {
        {
            std::unique_lock lock(m_lock);
            ++m_nInside;
            if (clear && !m_bReached && m_nSkip-- <= 0) {
                m_bReached = true;
                m_cv.wait(lock, [this] { return m_bReleased; });
            }
        }
        MomentHold::ShowBoardNode(node, clear);
        std::lock_guard guard(m_lock);
        --m_nInside;
        m_cv.notify_all();
    }
    // Whether the run is held where the watch holds it.
    bool Holding() const
    {
        std::lock_guard guard(m_lock);
        return m_bReleased ? Reached() : m_bReached;
    }
    void ReleaseAll()
    {
        MomentHold::Release();
        std::lock_guard guard(m_lock);
        m_bReleased = true;
        m_cv.notify_all();
    }

private:
    int m_nSkip;
    mutable std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_bReached = false;
    bool m_bReleased = false;
    int m_nInside = 0;
};

// The start board of a problem as anything outside a run reads it.
struct StartBoard {
    std::vector<uint8_t> squares;
    uint16_t halfMovesLeft;
    uint16_t taskHalfMoves;
    bool operator==(const StartBoard&) const = default;
};
void PrintTo(const StartBoard& board, std::ostream* out)
{
    *out << "half-moves left " << board.halfMovesLeft << ", task " << board.taskHalfMoves << ", squares";
    for (const uint8_t square : board.squares)
        *out << " " << static_cast<int>(square);
}
StartBoard StartBoardOf(const TChessProblem& problem)
{
    const TChessboard& start = *problem.m_pStartBoard;
    return {std::vector<uint8_t>(std::begin(start.squares), std::end(start.squares)), start.halfMovesLeft,
        start.taskHalfMoves};
}

class RebuiltStartBoardTest : public RunMarkFixture, public testing::WithParamInterface<BoardCell> {
protected:
    static TChessProblem& ProblemOne() { return *OpenCollection().m_mapProblems.at(1); }
    // Problem 1 shown, from wherever the run left the window.
    void ShowProblemOne()
    {
        for (int steps = 0; CurrentProblemPtr()->m_nNumber != 1 && steps < 3; ++steps)
            ExecuteCommand(kPrevious);
        ASSERT_EQ(CurrentProblemPtr()->m_nNumber, 1u);
    }
    // Problem 1 is its stored self: its start board, Solve and the show offered on it.
    void ExpectTheProblem(const StartBoard& stored)
    {
        const TChessProblem& problem = ProblemOne();
        EXPECT_EQ(StartBoardOf(problem), stored);
        EXPECT_EQ(problem.m_pStartBoard->halfMovesLeft, problem.m_shPlies);
        RefreshMenuState();
        EXPECT_TRUE(MenuEnabled(kSolve));
        EXPECT_TRUE(MenuEnabled(kSolveAndShow));
    }

    // The cell on a fresh window; false when its search ended before the stop came.
    bool PlayTheCell(const BoardCell& cell);
};

bool RebuiltStartBoardTest::PlayTheCell(const BoardCell& cell)
{
    const bool search = cell.moment == Moment::Search;
    // The regression test mirrors a problem without castling.
    const bool mirrorable = IsTestRun(cell.kind);
    const char* key = search ? "Qc2-f5" : mirrorable ? "Ra1-a6" : "Qd1-d6";
    const std::string first = search ? MateEntry(1, kMateInFive, 5, cell.threads)
                                     : MateEntry(1, mirrorable ? kMirrorableMateInTwo : kOneKey, 2, cell.threads);
    // Problem 2, to leave for, requires data the test's folder lacks: the regression test leaves
    // it out.
    StartWith(first + MateEntry(2, kOneKey, 2, (std::string(cell.threads) + " REQUIRES KQk").c_str()));
    const StartBoard stored = StartBoardOf(ProblemOne());
    EXPECT_EQ(stored.halfMovesLeft, ProblemOne().m_shPlies);
    const std::string savedBefore = SavedAs();
    AnswerARunsQuestions(cell.mirror);

    {
        BoardWatch watch(cell.moment == Moment::AfterRebuild, cell.mirror);
        if (search)
            watch.ReleaseAll();
        AskForRun(cell.kind);
        TChessProblem* run = nullptr;
        if (search) {
            EXPECT_TRUE(WaitFor(
                [&] {
                    TChessProblem* now = CurrentProblemPtr();
                    if (!now || now->m_nNumber != 1 || (cell.mirror == 1) != OpenCollection().HoldsCopy(1))
                        return false;
                    run = now;
                    return IsProblemRunning(1, false) && now->m_ullPositionCount.load() > 0;
                },
                120000));
        } else {
            EXPECT_TRUE(WaitFor([&watch] { return watch.Holding(); }, 120000));
        }
        if (HasFailure())
            return true;
        // The stop comes while the run is held; the run is let go from the stop's wait.
        if (cell.ending == Ending::PauseStop || cell.ending == Ending::PauseYes)
            ExecuteCommand(kPause);
        if (search && !IsProblemRunning(1, false))
            return false;
        QTimer::singleShot(0, [&watch] { watch.ReleaseAll(); });
        ExecuteCommand(cell.ending == Ending::Stop || cell.ending == Ending::PauseStop ? kStop : kNext);
        EXPECT_TRUE(WaitFor(AllEnded, 180000));
        JoinRegressionThread();
        // A search that ended before its stop came: the cell starts again.
        if (search) {
            const bool stopped = IsTestRun(cell.kind)
                ? RegressionLog().find("Prob.#1 M" + std::to_string(cell.mirror) + " stopped") != std::string::npos
                : CurrentProblemPtr() != run || StartsWith(StatusText(), kAnalysisStoppedText);
            if (!stopped)
                return false;
        }
    }
    RunEvents(50);
    ShowProblemOne();
    ExpectTheProblem(stored);
    EXPECT_EQ(SavedAs(), savedBefore);
    // Leaving the problem and coming back changes nothing.
    ExecuteCommand(kNext);
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 2u);
    ExecuteCommand(kPrevious);
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 1u);
    ExpectTheProblem(stored);
    // The next F5 solves it with its key.
    ExecuteCommand(kSolve);
    EXPECT_TRUE(WaitFor(AllEnded, 180000));
    EXPECT_TRUE(StartsWith(StatusText(), key)) << StatusText();
    return true;
}

TEST_P(RebuiltStartBoardTest, IsTheSameProblem)
{
    PlayOnFreshWindows(20, "every search ended before its stop came", [this] { return PlayTheCell(GetParam()); });
}

INSTANTIATE_TEST_SUITE_P(Runs, RebuiltStartBoardTest, testing::ValuesIn(BoardCells()),
    [](const testing::TestParamInfo<BoardCell>& row) { return row.param.name; });

}  // namespace
}  // namespace rebuilt_start_board
