// Every run of the regression test is judged against the problem it solved and writes exactly
// one line that says how it ended. The table: each kind of entry × the quick and the full test ×
// with and without the mirrored runs × each way a run ends. RegressionTest.log then holds one line
// per run made, with the problem's head and the run's own M index, and none for a run not made
// but the one that says why.

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gui/commands.h"
#include "gui/solving.h"
#include "gui/view_state.h"
#include "moment_hold.h"
#include "platform/thread.h"
#include "program_fixture.h"
#include "run_fixture.h"
#include "shell/regression_test.h"
#include "shell/running_problems.h"
#include "solve/first_move_runners.h"
#include "solve/solve_driver.h"
#include "threads/level_launcher.h"
#include "window_commands.h"

namespace regression_runs {
namespace {

using platform::PromptAnswer;
using namespace window_commands;

// A mate in two with the one key Ra1-a6 (1. Ra1-a6 b7:a6 2. b6-b7), mirrored Rh1-h6; no castling.
constexpr const char* kMateInTwo = "kbK5/pp6/1P6/8/8/8/8/R7";
// Kings alone: no mate.
constexpr const char* kNoMate = "k7/8/8/8/8/8/8/K7";
// A mate in two with the one key Qd1-d6 whose mirror would lose Black's castling.
constexpr const char* kCastling = "1K2k2r/8/8/8/N1Q5/8/8/3Q4";
// Black in check: an illegal start position.
constexpr const char* kIllegal = "4k3/8/8/8/8/8/8/4R1K1";
// Searches that last long enough to be paused: a mate in seven, and a mate in six with its answer.
constexpr const char* kLongSearch = "1kN4B/p7/5P1p/3P2pp/3K3n/8/8/4R3";
constexpr const char* kLongAnswered = "1K6/8/3k4/1PN5/2pp4/7N/2Q5/8";
constexpr const char* kWorkerFailure = "scripted worker failure";

enum class Kind : uint8_t { Answer, Variant, Plain, Castling, CastlingVariant, Illegal, NoMirror, MirrorOnly };
enum class TestKind : uint8_t { Quick, Full };
enum class Ending : uint8_t {
    Found,
    Failed,
    NoSolution,
    TimeLimit,
    StopSetUp,
    StopSearch,
    StopAnimation,
    Error,
    WorkerFailure,
    NotStarted
};

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Answer: return "Answer";
    case Kind::Variant: return "Variant";
    case Kind::Plain: return "Plain";
    case Kind::Castling: return "Castling";
    case Kind::CastlingVariant: return "CastlingVariant";
    case Kind::Illegal: return "Illegal";
    case Kind::NoMirror: return "NoMirror";
    case Kind::MirrorOnly: return "MirrorOnly";
    }
    return "";
}
const char* EndingName(Ending ending)
{
    switch (ending) {
    case Ending::Found: return "Found";
    case Ending::Failed: return "Failed";
    case Ending::NoSolution: return "NoSolution";
    case Ending::TimeLimit: return "TimeLimit";
    case Ending::StopSetUp: return "StopSetUp";
    case Ending::StopSearch: return "StopSearch";
    case Ending::StopAnimation: return "StopAnimation";
    case Ending::Error: return "Error";
    case Ending::WorkerFailure: return "WorkerFailure";
    case Ending::NotStarted: return "NotStarted";
    }
    return "";
}

// The kinds of entry a way of ending exists for.
std::vector<Kind> KindsEndingSo(Ending ending)
{
    switch (ending) {
    case Ending::Found:
        return {Kind::Answer, Kind::Variant, Kind::Plain, Kind::Castling, Kind::CastlingVariant, Kind::NoMirror,
            Kind::MirrorOnly};
    case Ending::Failed: return {Kind::Answer, Kind::Variant};
    case Ending::NoSolution:
    case Ending::NotStarted: return {Kind::Plain};
    case Ending::TimeLimit:
    case Ending::WorkerFailure: return {Kind::Answer, Kind::Plain};
    case Ending::StopSetUp:
    case Ending::StopSearch:
    case Ending::StopAnimation: return {Kind::Answer, Kind::Plain, Kind::MirrorOnly};
    case Ending::Error: return {Kind::Illegal};
    }
    return {};
}

bool Stops(Ending ending)
{
    return ending == Ending::StopSetUp || ending == Ending::StopSearch || ending == Ending::StopAnimation;
}
// The searches the test pauses, so that only the Stop ends them: a paused run is never cut by the
// time limit.
bool Paused(Ending ending) { return ending == Ending::StopSearch; }
// The searches that run far longer than the cell lets them: those the Stop ends, and those the
// time limit cuts.
bool LongSearch(Ending ending) { return Paused(ending) || ending == Ending::TimeLimit; }

struct RunCell {
    Kind kind;
    TestKind test;
    bool mirrors;
    Ending ending;
    std::string name;
};
void PrintTo(const RunCell& cell, std::ostream* out) { *out << cell.name; }

// The runs made of the entry: 0 on the problem, 1 on its mirror; a Stop ends the test after the
// run it stops.
std::vector<uint8_t> RunsMade(const RunCell& c)
{
    std::vector<uint8_t> runs;
    if (c.kind != Kind::MirrorOnly)
        runs.push_back(0);
    if (c.mirrors && c.kind != Kind::NoMirror && !(Stops(c.ending) && !runs.empty()))
        runs.push_back(1);
    return runs;
}

std::vector<RunCell> Cells()
{
    std::vector<RunCell> cells;
    for (const Ending ending : {Ending::Found, Ending::Failed, Ending::NoSolution, Ending::TimeLimit, Ending::StopSetUp,
             Ending::StopSearch, Ending::StopAnimation, Ending::Error, Ending::WorkerFailure, Ending::NotStarted})
        for (const Kind kind : KindsEndingSo(ending))
            for (const TestKind test : {TestKind::Quick, TestKind::Full})
                for (const bool mirrors : {true, false}) {
                    RunCell cell{kind, test, mirrors, ending,
                        std::string(KindName(kind)) + "_" + (test == TestKind::Quick ? "Quick" : "Full") + "_" +
                            (mirrors ? "Mirrors" : "NoMirrors") + "_" + EndingName(ending)};
                    if (!RunsMade(cell).empty())
                        cells.push_back(cell);
                }
    return cells;
}

// Entry 1 of the cell's collection.
std::string EntryOf(const RunCell& c)
{
    const bool longSearch = LongSearch(c.ending);
    const bool answered = c.kind == Kind::Answer || c.kind == Kind::Castling;
    std::string fen = kMateInTwo;
    int moves = 2;
    if (c.kind == Kind::Castling)
        fen = kCastling;
    else if (c.kind == Kind::Illegal)
        fen = kIllegal;
    else if (c.ending == Ending::NoSolution)
        fen = kNoMate;
    if (longSearch) {
        fen = answered ? kLongAnswered : kLongSearch;
        moves = answered ? 6 : 7;
    }
    std::string keywords = c.ending == Ending::WorkerFailure ? " THREADS 2" : " THREADS 1";
    if (c.kind == Kind::NoMirror)
        keywords += " NOMIRROR";
    if (c.kind == Kind::MirrorOnly)
        keywords += " MIRRORONLY";
    // The answered mate in six finds its first key within the limit: the limit cuts its search
    // for all solutions.
    if (answered && c.ending == Ending::TimeLimit)
        keywords += " ALLSOLUTIONS";
    std::string variants;
    if (c.kind == Kind::Variant || c.kind == Kind::CastlingVariant) {
        variants = c.ending == Ending::Failed ? "//!{Main variant} Ra1-a2\n" : "//!{Main variant} Ra1-a6 b7:a6\n";
        if (c.kind == Kind::CastlingVariant)
            variants += "//!{Castling} 0-0\n";
        variants = "//!VARIANTS\n" + variants + "//!ENDVARIANTS\n";
    }
    std::string answer;
    if (answered && longSearch)
        answer = "\tAnswer: Qc2:c4, Qc2-f5\n";
    else if (c.kind == Kind::Castling)
        answer = "\tAnswer: Qd1-d6\n";
    else if (c.kind == Kind::Answer)
        answer = c.ending == Ending::Failed ? "\tAnswer: Ra1-a2\n" : "\tAnswer: Ra1-a6\n";
    return "1 #" + std::to_string(moves) + keywords + "\n" + variants + "{\n\tDescription: problem 1\n\tFEN: " + fen +
        "\n" + answer + "}\n";
}

// The line run `run` must write, after its "[threads] " part; `whole`: the line is exactly that,
// else it begins so (the time varies).
struct ExpectedLine {
    std::string text;
    bool whole;
};
ExpectedLine Expected(const RunCell& c, uint8_t run)
{
    const std::string m = " M" + std::to_string(run);
    const bool checked = c.kind == Kind::Answer || c.kind == Kind::Variant || c.kind == Kind::Castling ||
        c.kind == Kind::CastlingVariant;
    const std::string head = (checked ? "Test #1" : "Prob.#1") + m;
    const std::string prob = "Prob.#1" + m;
    const char* key = run == 0 ? "Ra1-a6" : "Rh1-h6";
    switch (c.ending) {
    case Ending::Found:
    case Ending::StopAnimation:
        if (run == 1 && c.kind == Kind::Castling)
            return {prob + " not mirrored: the position has castling possibilities\n", true};
        if (run == 1 && c.kind == Kind::CastlingVariant)
            return {prob + " not mirrored: a stored variant holds a castling move\n", true};
        if (c.kind == Kind::Castling)
            return {head + " ok (", false};
        return {checked ? head + " ok (" : head + " " + key + " (", false};
    case Ending::Failed:
        return {head + " failed:\n\tfound:\n\n1. " + key + "\n\tshould be:\n\n1. " + (run == 0 ? "Ra1-a2" : "Rh1-h2") +
                "\n",
            true};
    case Ending::NoSolution: return {head + " No solution (", false};
    case Ending::TimeLimit: return {head + " stopped by the time limit", false};
    case Ending::StopSetUp: return {head + " stopped (0 msec).\n", true};
    case Ending::StopSearch: return {head + " stopped", false};
    case Ending::Error: return {prob + " error: ", false};
    case Ending::WorkerFailure: return {prob + " error: " + kWorkerFailure + "\n", true};
    case Ending::NotStarted: return {prob + " not started\n", true};
    }
    return {};
}

// The log's lines of entry 1 by run: each begins with "[threads] " and takes the lines after it
// that begin otherwise (a failed line's move lists).
std::map<uint8_t, std::vector<std::string>> RunLines(const std::string& log)
{
    std::map<uint8_t, std::vector<std::string>> runs;
    std::vector<std::string> lines;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string line = log.substr(at, end - at);
        if (line.starts_with("["))
            lines.push_back(line);
        else if (!lines.empty() && !line.starts_with("Failed: "))
            lines.back() += line;
        at = end;
    }
    for (const std::string& line : lines) {
        const size_t head = line.find("] ");
        const std::string rest = head == std::string::npos ? line : line.substr(head + 2);
        for (const char* number : {"Test #1 M", "Prob.#1 M"}) {
            if (rest.starts_with(number) && rest.size() > std::string(number).size())
                runs[static_cast<uint8_t>(rest[std::string(number).size()] - '0')].push_back(rest);
        }
    }
    return runs;
}

// Holds the cell's run at its moment (a Stop in set-up or in the animation) and notes, run by
// run, the problem each one solves and whether it reached its report; the root workers' start
// fails through it for the worker-failure rows.
class RunWatch final : public MomentHold {
public:
    explicit RunWatch(TRunMoment moment) : MomentHold(moment) {}
    void RunReached(const TChessProblem& problem, TRunMoment moment) override
    {
        {
            std::lock_guard guard(m_lock);
            if (moment == TRunMoment::SetUp)
                m_solving = const_cast<TChessProblem*>(&problem);
            if (moment == TRunMoment::Report)
                m_reported.insert(&problem);
        }
        MomentHold::RunReached(problem, moment);
    }
    // The problem whose run set up last; it runs on the thread that asks the start gate.
    TChessProblem* Solving() const
    {
        std::lock_guard guard(m_lock);
        return m_solving;
    }
    bool Reported(const TChessProblem* problem) const
    {
        std::lock_guard guard(m_lock);
        return m_reported.contains(problem);
    }

private:
    mutable std::mutex m_lock;
    TChessProblem* m_solving = nullptr;
    std::set<const TChessProblem*> m_reported;
};

std::atomic<RunWatch*> FailingWatch{nullptr};

// The system gives the test its thread and refuses every thread after it: no solve starts.
std::atomic<int> ThreadsAskedFor{0};
bool OnlyTheFirstThreadStarts(size_t /*stackBytes*/) { return ThreadsAskedFor.fetch_add(1) == 0; }

// The first root worker's start raises the run's worker error, as a worker that failed would.
bool FailFirstWorker(uint8_t index)
{
    if (RunWatch* watch = FailingWatch.load(); watch && index == 0)
        RaiseWorkerError(watch->Solving(), kWorkerFailure);
    return true;
}

class RegressionRunTest : public run_mark::RunMarkFixture, public testing::WithParamInterface<RunCell> {
protected:
    void TearDown() override
    {
        RunMarkFixture::TearDown();
        SolveTimeLimitSeconds.store(0);
        QuickTestSolveSeconds.store(m_quickSeconds);
    }
    // The test has ended, and every run of it.
    static bool NoWork() { return !RegressionTestRunning.load() && RunMarkFixture::NoWork(); }
    std::string Log() const { return ScratchDir::Read(scratch->File("RegressionTest.log")); }

    // Runs the cell's test on entry 1 and the entries `more`; false when a search to be paused
    // ended before its pause came, or one to be cut by the time limit before the limit.
    bool RunTheTest(const RunCell& c, const std::string& more);
    // The same until no search ended before its pause or its limit, on a fresh window each time, a
    // bounded number of times.
    void RunUntilPaused(const RunCell& c, const std::string& more = std::string());

    TRootWorkerStartGate m_previousGate = nullptr;
    int32_t m_quickSeconds = QuickTestSolveSeconds.load();
};

bool RegressionRunTest::RunTheTest(const RunCell& c, const std::string& more)
{
    Start(scratch->Write("problems.cp", "UTF-8\n" + EntryOf(c) + more));
    RunEvents(50);
    const TRunMoment moment = c.ending == Ending::StopAnimation ? TRunMoment::Animation : TRunMoment::SetUp;
    RunWatch watch(moment);
    if (c.ending != Ending::StopSetUp && c.ending != Ending::StopAnimation)
        watch.Release();
    if (c.ending == Ending::WorkerFailure) {
        FailingWatch.store(&watch);
        m_previousGate = SetRootWorkerStartGate(&FailFirstWorker);
    }
    if (c.ending == Ending::TimeLimit) {
        SolveTimeLimitSeconds.store(1);
        QuickTestSolveSeconds.store(1);
    }
    platform::TThreadStartGate previousThreadGate = nullptr;
    if (c.ending == Ending::NotStarted) {
        ThreadsAskedFor.store(0);
        previousThreadGate = platform::SetThreadStartGate(&OnlyTheFirstThreadStarts);
    }
    prompt.reset();
    prompt =
        std::make_unique<ScriptedPrompt>(std::deque<PromptAnswer>{c.mirrors ? PromptAnswer::Yes : PromptAnswer::No});
    ExecuteCommand(c.test == TestKind::Quick ? kQuickTest : kFullTest);
    bool endedFirst = false;
    if (Stops(c.ending) && c.ending != Ending::StopSearch) {
        EXPECT_TRUE(WaitFor([&watch] { return watch.Reached(); }, 120000));
        // The Stop waits for the run, which it lets go from its wait.
        QTimer::singleShot(0, [&watch] { watch.Release(); });
        ExecuteCommand(kStop);
    } else if (Paused(c.ending)) {
        // Each run is paused once it searches: only the time limit, or the Stop, ends it.
        std::set<const TChessProblem*> paused;
        const size_t runs = RunsMade(c).size();
        while (paused.size() < runs && !NoWork()) {
            TChessProblem* shown = CurrentProblemPtr();
            if (shown && shown->m_nNumber == 1 && !paused.contains(shown) && IsProblemRunning(1, false) &&
                shown->m_ullPositionCount.load() > 0) {
                ExecuteCommand(kPause);
                paused.insert(shown);
                endedFirst = endedFirst || watch.Reported(shown);
                if (c.ending == Ending::StopSearch)
                    ExecuteCommand(kStop);
            }
            RunEvents(1);
        }
    }
    EXPECT_TRUE(WaitFor(NoWork, 180000));
    JoinRegressionThread();
    if (c.ending == Ending::NotStarted) {
        platform::SetThreadStartGate(previousThreadGate);
        EXPECT_GT(ThreadsAskedFor.load(), 1);
    }
    // The watch goes with this call.
    if (c.ending == Ending::WorkerFailure) {
        SetRootWorkerStartGate(m_previousGate);
        FailingWatch.store(nullptr);
    }
    // A search to be cut that ended before the limit: every run made has a line of its own.
    if (c.ending == Ending::TimeLimit) {
        for (const auto& [run, lines] : RunLines(Log()))
            for (const std::string& line : lines)
                endedFirst = endedFirst || line.find(" stopped by the time limit") == std::string::npos;
    }
    return !endedFirst;
}

// A search to be paused may end before its pause comes: the cell then starts again on a fresh
// window, a bounded number of times.
void RegressionRunTest::RunUntilPaused(const RunCell& c, const std::string& more)
{
    PlayOnFreshWindows(10, "every search ended before its pause or its limit came",
        [&] { return RunTheTest(c, more); });
}

TEST_P(RegressionRunTest, WritesOneTrueLinePerRun)
{
    const RunCell& c = GetParam();
    RunUntilPaused(c);
    if (HasFatalFailure())
        return;
    const std::string log = Log();
    const std::map<uint8_t, std::vector<std::string>> lines = RunLines(log);
    const std::vector<uint8_t> runs = RunsMade(c);
    // One line per run made, none for another.
    for (const auto& [run, written] : lines)
        EXPECT_NE(std::find(runs.begin(), runs.end(), run), runs.end()) << "run M" << int(run) << "\n" << log;
    for (const uint8_t run : runs) {
        SCOPED_TRACE("M" + std::to_string(run));
        const auto found = lines.find(run);
        ASSERT_NE(found, lines.end()) << log;
        ASSERT_EQ(found->second.size(), 1u) << log;
        const std::string& line = found->second.front();
        const ExpectedLine expected = Expected(c, run);
        if (expected.whole) {
            EXPECT_EQ(line, expected.text) << log;
        } else {
            EXPECT_TRUE(line.starts_with(expected.text)) << line << "\nexpected to begin with\n"
                                                         << expected.text << "\n"
                                                         << log;
        }
        if (c.ending == Ending::StopSearch) {
            EXPECT_FALSE(line.starts_with(expected.text + " by the time limit")) << line;
        }
    }
    // The problem is back in its entry as stored.
    const TChessProblem& problem = *OpenCollection().m_mapProblems.at(1);
    EXPECT_EQ(problem.m_wsDescription, "problem 1");
    EXPECT_FALSE(OpenCollection().HoldsCopy(1));
}

INSTANTIATE_TEST_SUITE_P(Runs, RegressionRunTest, testing::ValuesIn(Cells()),
    [](const testing::TestParamInfo<RunCell>& row) { return row.param.name; });

// A Stop whose wait sees the test put its mirrored copy back (the run ended, the test went on)
// keeps the copy until the wait is over, which reads it to its end; the run writes its one line.
TEST_F(RegressionRunTest, TheMirroredCopyOutlivesTheStopsWait)
{
    const RunCell c{Kind::MirrorOnly, TestKind::Quick, true, Ending::StopSetUp, "stop"};
    Start(scratch->Write("problems.cp", "UTF-8\n" + EntryOf(c)));
    RunEvents(50);
    RunWatch watch(TRunMoment::SetUp);
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<PromptAnswer>{PromptAnswer::Yes});
    ExecuteCommand(kQuickTest);
    ASSERT_TRUE(WaitFor([&watch] { return watch.Reached(); }, 120000));
    ASSERT_TRUE(OpenCollection().HoldsCopy(1));
    // From inside the Stop's wait: the run goes on to its end and the test puts the copy back.
    bool putBackInTheWait = false;
    QTimer::singleShot(0, [&watch, &putBackInTheWait] {
        watch.Release();
        putBackInTheWait = WaitFor([] { return !OpenCollection().HoldsCopy(1); }, 120000);
    });
    ExecuteCommand(kStop);
    EXPECT_TRUE(putBackInTheWait);
    EXPECT_TRUE(WaitFor(NoWork, 180000));
    JoinRegressionThread();
    const std::map<uint8_t, std::vector<std::string>> lines = RunLines(Log());
    ASSERT_EQ(lines.size(), 1u) << Log();
    ASSERT_EQ(lines.count(1), 1u) << Log();
    ASSERT_EQ(lines.at(1).size(), 1u) << Log();
    EXPECT_TRUE(lines.at(1).front().starts_with(Expected(c, 1).text)) << Log();
    EXPECT_EQ(OpenCollection().m_mapProblems.at(1)->m_wsDescription, "problem 1");
}

// A run's record is its own: a problem cut by the time limit in one test, whose run in the next
// test is stopped before its search (held in its set-up, then Right and Yes), is logged as stopped,
// not as cut.
TEST_F(RegressionRunTest, AStopBeforeTheSearchIsNotTheLastTestsCut)
{
    const RunCell cut{Kind::Plain, TestKind::Quick, false, Ending::TimeLimit, "cut"};
    RunUntilPaused(cut, "2 #2 THREADS 1\n{\n\tDescription: problem 2\n\tFEN: " + std::string(kMateInTwo) + "\n}\n");
    if (HasFatalFailure())
        return;
    ASSERT_EQ(RunLines(Log())[0].size(), 1u) << Log();
    ASSERT_TRUE(RunLines(Log())[0].front().starts_with("Prob.#1 M0 stopped by the time limit")) << Log();
    QuickTestSolveSeconds.store(m_quickSeconds);
    SolveTimeLimitSeconds.store(0);
    // The second test, on a collection with a problem after the first one.
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<PromptAnswer>{PromptAnswer::No, PromptAnswer::Yes});
    {
        MomentHold hold(TRunMoment::SetUp);
        ExecuteCommand(kQuickTest);
        ASSERT_TRUE(WaitFor([&hold] { return hold.Reached(); }, 120000));
        QTimer::singleShot(0, [&hold] { hold.Release(); });
        ExecuteCommand(kNext);
        ASSERT_TRUE(WaitFor(NoWork, 180000));
        JoinRegressionThread();
    }
    const std::vector<std::string> lines = RunLines(Log())[0];
    ASSERT_EQ(lines.size(), 1u) << Log();
    EXPECT_EQ(lines.front(), "Prob.#1 M0 stopped (0 msec).\n") << Log();
}

}  // namespace
}  // namespace regression_runs
