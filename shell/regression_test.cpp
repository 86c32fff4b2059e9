#include "shell/regression_test.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "board/move_text.h"
#include "globreg/global_register.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "problems/problem_texts.h"
#include "problems/program_options.h"
#include "problems/stored_problem.h"
#include "shell/program_globals.h"
#include "shell/running_problems.h"
#include "shell/shell_view.h"
#include "solve/precalc_commands.h"
#include "solve/solve_driver.h"
#include "solve/solve_records.h"
#include "solve/window_helpers.h"
#include "tablebase/saved_tablebase_data.h"
#include "tablebase/tablebase_queries.h"

using namespace shell;

std::unique_ptr<platform::Thread> RegressionThread;
std::atomic<int32_t> QuickTestSolveSeconds{64};

namespace {

constexpr const char* kRegressionTestCompletedText = "Regression test completed. Its results are in the file:\n";
constexpr const char* kRegressionTestStoppedText = "Regression test stopped. Its results so far are in the file:\n";
constexpr size_t kRegressionStack = 1048576;
// Positions with at most this many men (kings included) have tablebase answers.
constexpr int kTablebaseMen = 7;

bool TestRuns() { return RegressionTestRunning.load(); }

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sleeps 50 ms, then 15 ms at a time while `busy` holds and the test runs.
void SettleWhile(const std::function<bool()>& busy)
{
    SleepMs(50);
    while (TestRuns() && busy())
        SleepMs(15);
}

// Every run of the window has ended, its report and its key's animation done: no problem is
// marked running (the one mark of a run), and nothing animates.
bool RunIdle() { return !IsAnyProblemRunning() && AnimationCount.load() == 0; }

TChessProblem* FindProblem(uint32_t number)
{
    TProblemMap& problems = OpenCollection().m_mapProblems;
    const auto found = problems.find(number);
    return found == problems.end() ? nullptr : found->second.get();
}

// The first problem number above `after` (none: the first one).
std::optional<uint32_t> NextProblemNumber(std::optional<uint32_t> after)
{
    std::optional<uint32_t> next;
    RunOnGuiThreadAndWait([&] {
        std::lock_guard guard(DisplayLock);
        TProblemMap& problems = OpenCollection().m_mapProblems;
        const auto found = after ? problems.upper_bound(*after) : problems.begin();
        if (found != problems.end())
            next = found->first;
    });
    return next;
}

// Shows problem `number` at its start position with an empty redo list (window's thread); null
// when the window shows another problem afterwards. `busy` tells that a navigation of the user's
// is in progress (the call came from its question box): nothing was shown, and the test waits
// for its end (WhenNavigationEnds).
TChessProblem* ShowAtStart(uint32_t number, bool& busy)
{
    busy = !GoToProblem(number, true, true, 1);
    if (busy)
        return nullptr;
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem || problem->m_nNumber != number)
        return nullptr;
    TakeBackShownLine(false, true);
    ClearRedoMoves(number);
    return problem;
}

// Runs `call` on the window's thread until it no longer finds a navigation in progress, or the
// test is stopped: a problem the test cannot show yet is shown once the user's navigation ends.
void WhenNavigationEnds(const std::function<void(bool& busy)>& call)
{
    for (bool busy = true; busy && TestRuns();) {
        busy = false;
        RunOnGuiThreadAndWait([&] { call(busy); });
        if (busy)
            SleepMs(50);
    }
}

// Shows `problem` again, at the board its line is at, when the user's navigation has left it
// (window's thread); false when it is not shown afterwards. `busy` as for ShowAtStart.
bool ShowAgain(TChessProblem& problem, bool& busy)
{
    busy = NavigationInProgress();
    if (busy)
        return false;
    if (CurrentProblemPtr() != &problem) {
        if (FindProblem(problem.m_nNumber) != &problem)
            return false;
        busy = !GoToProblem(problem.m_nNumber, true, true, 1);
    }
    return !busy && CurrentProblemPtr() == &problem;
}

uint8_t MirrorSquare(uint8_t square) { return static_cast<uint8_t>(square - 2 * (square % 8) + 7); }

// The mirrored run's problem: a copy of the problem's stored entry, mirrored left to right in all
// that its run is judged by: the start board with its sort indications, the answer's moves, every
// stored variant (the result line and the best-defence checks compare with them), the
// description's prefix. The expected first-move order and the heuristic settings' squares are
// mirrored where the search reads them, by the copy's mirror marks. The problem itself is not
// changed: the copy takes its entry for the run while the problem stays aside as stored. Null
// when the mirror cannot carry the problem; `why` then tells it: a position whose castling
// possibilities the mirror would change, a variant with a castling move, a value the file
// cannot carry.
std::unique_ptr<TChessProblem> MirroredCopyOf(const TChessProblem& problem, std::string& why)
{
    std::unique_ptr<TChessProblem> copy;
    try {
        copy = StoredCopyOf(problem);
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
    if (!MirrorFiles(*copy->m_pStartBoard)) {
        why = "the position has castling possibilities";
        return nullptr;
    }
    if (!MirrorVariantMap(copy->m_mapLanguageTexts)) {
        why = "a stored variant holds a castling move";
        return nullptr;
    }
    for (TMove& move : copy->m_vecAnswer.moves) {
        move.from = MirrorSquare(move.from);
        move.to = MirrorSquare(move.to);
    }
    copy->m_bMirrorRun = 1;
    copy->m_bRegressionMirror = 1;
    copy->m_wsDescription = "Mirror: " + problem.m_wsDescription;
    return copy;
}

// The line of run `run` of `problem` that is not made, saying why.
void WriteRunNotMadeLine(TChessProblem& problem, uint8_t run, const std::string& why)
{
    problem.m_runRecord.Begin(run, true);
    WriteRunLine(problem, TSolveResult{}, 0, why, &IsRegressionTestRunning);
}

// The move checks of a GUICHECK run: the shown board's last move against the variant's move i.
class TVariantCheck {
public:
    explicit TVariantCheck(std::vector<TVariantMove> moves) : m_vecMoves(std::move(moves)) {}

    size_t Size() const { return m_vecMoves.size(); }

    void Compare(TChessProblem& problem, size_t i, const char* caption) const
    {
        if (i >= m_vecMoves.size() || !TestRuns())
            return;
        std::string text;
        WhenNavigationEnds([&](bool& busy) {
            if (!ShowAgain(problem, busy))
                return;
            std::lock_guard guard(DisplayLock);
            const TChessboard* shown = DisplayedBoard;
            if (!shown || !shown->parent)
                return;
            const TMove& expected = m_vecMoves[i].move;
            if (!shown->lastMove.Differs(expected))
                return;
            const uint8_t* before = shown->parent->squares;
            const auto mover = static_cast<PieceCode>(before[expected.from] & ~(COLOUR_WHITE | COLOUR_BLACK));
            text = std::string(caption) + ":\n\nexpected " + FormatMove(expected, mover, before[expected.to] != 0) +
                "\nfound " + LastMoveText(*shown) + "\n";
        });
        if (text.empty())
            return;
        AppendRegressionLog("Failed: " + text);
        if (platform::IPrompt* prompt = WindowPrompt())
            prompt->Ask(caption, text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
    }

private:
    std::vector<TVariantMove> m_vecMoves;
};

// Whether a move has been played on the problem's line.
bool LineHasMove(const TChessProblem& problem)
{
    bool parent = false;
    RunOnGuiThreadAndWait([&] {
        std::lock_guard guard(DisplayLock);
        const TChessboard* line = CurrentProblemPtr() == &problem ? DisplayedBoard : problem.m_pCurrentBoard;
        parent = line && line->parent;
    });
    return parent;
}

// Nothing starts while a leaving of the user's is in progress: the start waits for its end, and
// then starts on the problem under test, shown again when the user went elsewhere.
void StartSolvingOnGui(TChessProblem& problem)
{
    WhenNavigationEnds([&](bool& busy) {
        if (ShowAgain(problem, busy))
            StartSolving((problem.m_wFlags & PF_ALLSOLUTIONS) != 0);
    });
}

// The defence (and auxiliary) moves that the window's analyses play against the
// problem's main variant.
void CheckBestDefence(TChessProblem& problem, const TVariantCheck& variant, bool withAux)
{
    const int n = std::max<int>(1, problem.m_shGuiCheckDepth);
    const size_t last = static_cast<size_t>(2 * n - 1);
    size_t i = 0;
    // A run of the problem, the main solve's or an analysis', is over when its mark has gone.
    const uint32_t number = problem.m_nNumber;
    const auto runs = [number] { return IsProblemRunning(number, false) || AnimationCount.load() != 0; };
    while (i <= last && TestRuns()) {
        ++i;
        if (variant.Size() > 1 && TestRuns())
            SettleWhile(runs);
        if (TestRuns() && LineHasMove(problem)) {
            StartSolvingOnGui(problem);
            SettleWhile(runs);
        }
        variant.Compare(problem, i, "Error in best defence");
        if (!withAux || i > last)
            continue;
        ++i;
        if (variant.Size() > 2 && TestRuns()) {
            StartSolvingOnGui(problem);
            SettleWhile(runs);
        }
        variant.Compare(problem, i, "Error in auxMate");
    }
}

// False when the start position lacks the tablebase answer the problem requires.
bool SyzygyRequirementMet(TChessProblem& problem)
{
    bool met = true;
    bool lookUp = false;
    TChessboard start{};
    RunOnGuiThreadAndWait([&] {
        std::lock_guard guard(DisplayLock);
        if (!problem.m_pStartBoard || (LichessLevels <= 0 && problem.m_shLichessLevels <= 0))
            return;
        start = *problem.m_pStartBoard;
        lookUp = true;
    });
    if (!lookUp)
        return met;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    {
        TGlobalRegisterUse use(manager, GetGlobalSubregister(manager, start));
        if (use.Get())
            return met;
    }
    const auto men =
        std::count_if(std::begin(start.squares), std::end(start.squares), [](uint8_t s) { return s != 0; });
    if (men > kTablebaseMen)
        return met;
    while (TablebaseQueriesInFlight.load() != 0)
        SleepMs(15);
    const std::optional<TTablebaseReply> reply = FindSavedTablebaseReply(start);
    return reply && reply->moveCount != -1;
}

// The check of a GUICHECK run: the main variant of the problem solved, the mirrored copy's on
// the mirrored run; none without the keywords or a main variant.
std::optional<TVariantCheck> VariantCheckOf(const TChessProblem& problem, bool& withAux)
{
    const uint16_t flags = problem.m_wFlags;
    withAux = (flags & PF_GUICHECK) != 0;
    if (!(flags & (PF_GUICHECKBESTDEFENCE | PF_GUICHECK)))
        return std::nullopt;
    const TProblemTexts* main = problem.GetLanguageTexts();
    if (!main)
        return std::nullopt;
    return TVariantCheck(main->GetMainVariantMoves());
}

// One run of the problem: 0 as it stands, 1 mirrored, on a copy shown in its entry.
void RunProblem(uint32_t number, int run)
{
    TChessProblem* problem = nullptr;
    bool skipped = false;
    bool copyShown = false;
    std::optional<TVariantCheck> variant;
    bool withAux = false;
    const auto index = static_cast<uint8_t>(run);
    // Show the problem and start the run.
    WhenNavigationEnds([&](bool& busy) {
        // The window may be closing: it stopped every solve and waits for this thread.
        if (!TestRuns())
            return;
        problem = ShowAtStart(number, busy);
        if (!problem) {
            // The user stayed on another problem (a Cancel to a question of leaving it): the run
            // is not made, and its line says so; the test goes on with the next run.
            const TChessProblem* shown = CurrentProblemPtr();
            if (TChessProblem* tested = FindProblem(number); !busy && tested && shown && shown != tested)
                WriteRunNotMadeLine(*tested, index,
                    "not shown: the user stayed on problem " + std::to_string(shown->m_nNumber));
            return;
        }
        const uint16_t flags = problem->m_wFlags;
        if ((run == 0 && (flags & PF_MIRRORONLY)) || (run == 1 && (flags & PF_NOMIRROR))) {
            skipped = true;
            return;
        }
        if (run == 1) {
            std::string why;
            std::unique_ptr<TChessProblem> copy = MirroredCopyOf(*problem, why);
            if (!copy) {
                WriteRunNotMadeLine(*problem, index, "not mirrored: " + why);
                skipped = true;
                return;
            }
            TChessProblem* mirrored = copy.get();
            busy = !ShowCopyInPlace(std::move(copy));
            if (busy)
                return;
            copyShown = true;
            problem = mirrored;
        }
        variant = VariantCheckOf(*problem, withAux);
        problem->m_bRegressionMirror = index;
        StartSolving((flags & PF_ALLSOLUTIONS) != 0);
        // A start the window refused (a thread the system did not give) is a run not made: nothing
        // of it is checked, and a copy shown goes back all the same.
        if (!IsProblemRunning(number, false)) {
            WriteRunNotMadeLine(*problem, index, "not started");
            variant.reset();
        }
    });
    if (!problem || skipped)
        return;
    // Check the best defence.
    if (variant)
        CheckBestDefence(*problem, *variant, withAux);
    // Every thread of the run ends before the problem and the registers are touched.
    while (!RunIdle())
        SleepMs(100);
    // Show the result.
    RunOnGuiThreadAndWait([&] {
        TChessProblem* shown = CurrentProblemPtr();
        if (shown == problem) {
            TakeBackShownLine(false, true);
            ClearRedoMoves(number);
        }
        // The problem stored aside comes back into its entry, whatever the user did meanwhile.
        if (copyShown) {
            PutStoredProblemBack(number);
        } else if (FindProblem(number) == problem) {
            problem->m_bRegressionMirror = 0;
            problem->m_regTemporary.Clear(0);
        }
        // Refused while a solve still holds a register; the next run then finds them loaded.
        GlobalRegisterManager().UnloadAll();
        RepaintWindow();
    });
}

// The test of one problem.
void TestProblem(uint32_t number, bool mirrorRuns)
{
    TChessProblem* problem = nullptr;
    uint8_t type = PT_DIRECTMATE;
    RunOnGuiThreadAndWait([&] {
        problem = FindProblem(number);
        if (problem)
            type = problem->m_byType;
    });
    if (!problem)
        return;
    // A game has nothing to check, and its moves are its line: it is left as it is. A selfmate is
    // not solved.
    if (type == PT_NOSTIPULATION)
        return;
    if (!IsSolvedType(type)) {
        WriteRunNotMadeLine(*problem, 0, kOnlyMateProblemsText);
        return;
    }
    // The required registers.
    if (!CheckRequiredRegisters(*problem)) {
        AppendRegressionLog("Requires clause not satisfied\n");
        return;
    }
    // The flag is dropped for this test's runs only: a later save keeps it.
    const bool allSolutions = (problem->m_wFlags & PF_ALLSOLUTIONS) != 0;
    const auto dropAllSolutions = [&] { RunOnGuiThreadAndWait([&] { problem->m_wFlags &= ~PF_ALLSOLUTIONS; }); };
    if (allSolutions && !CheckAllSolutionsRequiredRegisters(*problem)) {
        AppendRegressionLog("AllSolutionsRequires clause not satisfied\n");
        dropAllSolutions();
    }
    // The tablebase requirement.
    if (problem->m_wFlags & (PF_REQUIRESSYZYGY | PF_ALLSOLUTIONSREQUIRESSYZYGY)) {
        WhenNavigationEnds([&](bool& busy) { ShowAtStart(number, busy); });
        if (!SyzygyRequirementMet(*problem)) {
            if (problem->m_wFlags & PF_REQUIRESSYZYGY) {
                AppendRegressionLog("RequiresSyzygy not satisfied\n");
                return;
            }
            AppendRegressionLog("AllSolutionsRequiresSyzygy not satisfied\n");
            dropAllSolutions();
        }
    }
    // The runs.
    for (int run = 0; run < (mirrorRuns ? 2 : 1) && TestRuns(); ++run)
        RunProblem(number, run);
    if (allSolutions) {
        RunOnGuiThreadAndWait([&] {
            if (FindProblem(number) == problem)
                problem->m_wFlags |= PF_ALLSOLUTIONS;
        });
    }
}

}  // namespace

void auxMate(bool mirrorRuns, bool quick)
{
    // Mark the thread alive; the time limit.
    const bool alive = RegressionThreadAlive.exchange(true);
    const int32_t limit = SolveTimeLimitSeconds.load();
    if (quick)
        SolveTimeLimitSeconds.store(QuickTestSolveSeconds.load());
    // Test each problem.
    std::optional<uint32_t> number;
    while (TestRuns() && (number = NextProblemNumber(number))) {
        RegressionTestProblem.store(*number);
        TestProblem(*number, mirrorRuns);
    }
    RegressionTestProblem.store(-1);
    // The test has ended: the window says so and names the log. A test that ran to its end also
    // tells it in a box; one that was stopped (the Stop command, another file, the closing
    // window) only in the status line.
    const bool completed = RegressionTestRunning.exchange(false);
    const std::string text =
        std::string(completed ? kRegressionTestCompletedText : kRegressionTestStoppedText) + RegressionLogPath();
    RunOnGuiThreadAndWait([&text] {
        SetStatusText(text);
        RefreshMenuState();
        RepaintWindow();
    });
    if (platform::IPrompt* prompt = WindowPrompt(); prompt && completed)
        prompt->Ask("Information", text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
    SolveTimeLimitSeconds.store(limit);
    RegressionThreadAlive.store(alive, std::memory_order_release);
}

void StartRegressionTest(bool quick)
{
    platform::IPrompt* prompt = WindowPrompt();
    // Refused while solving is pending.
    if (IsAnyProblemRunning() || RegressionTestRunning.load() || RegressionThreadAlive.load()) {
        if (prompt)
            prompt->Ask("Information", "Solving is pending.", platform::PromptIcon::Information,
                platform::PromptButtons::Ok);
        return;
    }
    // Ask for mirrored runs.
    if (!prompt)
        return;
    const platform::PromptAnswer answer = prompt->Ask("Question",
        "Regression tests are usually a time-consuming operation (moreover it usually requires quite many "
        "precalculated/Nalimov data on disk)\n\nTest results will be written to file RegressionTest.log\n\nDo you "
        "want also to solve all mirror positions (except for positions with castling possibilities) ?",
        platform::PromptIcon::Question, platform::PromptButtons::YesNoCancel);
    if (answer == platform::PromptAnswer::Cancel)
        return;
    // The test leaves the shown problem: its changes are asked about first, as by every command
    // that leaves it.
    if (!AskToSaveShownProblem())
        return;
    // Join the earlier thread.
    JoinRegressionThread();
    // Rotate the log.
    std::remove("RegressionTest.log.BAK");
    RotateRegressionLog();
    // The test runs.
    RegressionTestRunning.store(true);
    // Start the thread. It counts as alive from here, not only from its first step: a window that
    // closed in between would join it while its last call to the window waits for that window.
    const bool mirrorRuns = answer == platform::PromptAnswer::Yes;
    RegressionThreadAlive.store(true);
    RegressionThread = platform::Thread::Start(
        [mirrorRuns, quick] {
            auxMate(mirrorRuns, quick);
            RegressionThreadAlive.store(false, std::memory_order_release);
        },
        kRegressionStack, platform::kPriorityNormal);
    if (!RegressionThread) {
        RegressionThreadAlive.store(false);
        RegressionTestRunning.store(false);
        RefreshMenuState();
    }
}

void JoinRegressionThread()
{
    if (RegressionThread) {
        RegressionThread->Join();
        RegressionThread.reset();
    }
}
