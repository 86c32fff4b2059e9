/*
 * Checks how a finished solve is classified, stored and reported: how its ending is decided and
 * fixed, when its answer goes into the solved-problem file, and what line it leaves on the console
 * or in the regression log. Most tests go through one fixture that builds a small position in a
 * scratch working folder, set the state a run would have left on the problem, then call the
 * function under test and look at files, header fields or captured text. No search runs here;
 * stops, time cuts and worker failures are imitated by setting the same flags and calling the same
 * control functions. The flags stay on the problem once set, so table-driven tests build a new
 * fixture for each case. File names such as the regression log's are relative, which is why the
 * scratch folder has to be the working directory.
 */
#include "solve/solve_records.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "support/console_capture.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "threads/console_output.h"
#include "threads/level_launcher.h"
#include "threads/thread_analysis_data.h"

namespace {

const ScratchOptions kWorkingFolderWithDB{.workingDirectory = true, .solvedProblemsDB = true};

// Keeps the order of the texts, which matters to the tests that compare written lines or stored
// bytes. A text is the from and to squares, with a promotion code after "=" where needed, as in
// "e7e8=12".
TMoveVector Moves(std::initializer_list<const char*> texts)
{
    TMoveVector moves;
    for (const char* text : texts)
        moves.moves.push_back(MoveFromText(text));
    return moves;
}

// A file that does not exist reads as empty, so comparing with "" also covers a log that was never
// written.
std::string FileBytes(const std::string& path)
{
    return std::filesystem::exists(path) ? ScratchDir::Read(path) : std::string();
}

// A problem in a scratch working folder whose solved-problem record is ready to be written.
struct Solve {
    // Declared before the problem, so the folder is in place when the problem is constructed and
    // is removed only after the problem is destroyed.
    ScratchDir scratch{kWorkingFolderWithDB};
    TChessProblem problem;

    // The defaults describe a run that gets recorded: 13 half-moves is the shortest length that is
    // stored, and one thread looking for a first solution needs no further state.
    explicit Solve(uint16_t halfMoves = 13, uint8_t mode = RM_FIRSTSOLUTION, uint8_t threads = 1)
    {
        TChessboard& root = *problem.GetStartBoard();
        PlacePieces(root, "Kc1 Qd1 Pe5 ke8 rd8 pd5");
        // The length is held both on the board and, below, in the problem's m_shPlies; all of them
        // have to agree for the fixture to describe one task.
        root.taskHalfMoves = root.halfMovesLeft = halfMoves;
        // No heuristics left at stage 2 stands for a run whose last pass was exhaustive. Tests
        // that need a weaker run set the heuristics again afterwards.
        root.heuristics = 0;
        root.relaxationStage = 2;
        problem.m_shPlies = halfMoves;
        problem.m_nNumber = 7;
        problem.m_byRunMode = mode;
        problem.m_byBoardThreads = threads;
        // Must follow PlacePieces: the record is looked up by the squares of the root position,
        // and CpdbPath is read from this same register later.
        problem.m_regSolved.LoadSolvedProblem(root.squares);
    }
    const std::string& Cpdb() const { return problem.m_regSolved.CpdbPath(); }
    // The fixed time of 1234 ms comes back in the stored header and is the figure the result lines
    // print.
    void Record(const TMoveVector& result, int8_t code = 1, bool stored = false)
    {
        RecordSolvedProblem(problem, result, code, stored, 1234);
    }
    // Returns only what reached the console. A regression line goes to the log instead, so for it
    // this gives "" and the test reads the file.
    std::string Line(const TMoveVector& result, bool regression = false, uint8_t mirrored = 0,
        TRegressionStillRunning stillRunning = nullptr)
    {
        ConsoleCapture console;
        // Set on each call, so a mirror index from an earlier line never carries over into the
        // next one.
        problem.m_runRecord.mirrorIndex.store(mirrored);
        WriteSolveResultLine(problem, result, 1234, regression, stillRunning);
        return ConsoleCapture::Text();
    }
};

// Stand in for the question whether the regression test still runs; the problem number they are
// asked about makes no difference.
bool StillRunning(uint32_t /*problemNumber*/) { return true; }
bool Ended(uint32_t /*problemNumber*/) { return false; }

}  // namespace

TEST(RecordSolvedProblem, OnlyTasksOfThirteenHalfMovesAndMoreAreRecorded)
{
    // The two lengths just below the limit and the limit itself. Each gets its own fixture and
    // folder, so a file left by one length cannot answer for another.
    for (uint16_t halfMoves : {11, 12, 13}) {
        SCOPED_TRACE(halfMoves);
        Solve solve(halfMoves);
        solve.Record(Moves({"d1h5"}));
        EXPECT_EQ(std::filesystem::exists(solve.Cpdb()), halfMoves >= 13);
    }
}

namespace {

// How a run ended, as the tests set it on the problem's record.
enum class End : uint8_t { Ran, EngineStop, UserStop, Cut, Failed };
// Puts on the problem the marks that such an ending leaves. Calls can be combined, since no case
// takes back what an earlier one set.
void EndRunAs(TChessProblem& problem, End end)
{
    switch (end) {
    case End::Ran: break;
    // The root runner's own stop of its workers, once one found the key.
    case End::EngineStop: problem.m_ctl.StopAll(); break;
    // The request flag is what tells a user's stop from the engine's own; StopAll is called for
    // both.
    case End::UserStop:
        problem.m_ctl.m_bStopRequested.store(1);
        problem.m_ctl.StopAll();
        break;
    // Like a user's stop, but marked on the run record, so the ending can be told apart after the
    // control has stopped.
    case End::Cut:
        problem.m_runRecord.timeLimitCut.store(1);
        problem.m_ctl.StopAll();
        break;
    // Only the error is raised; the control is not stopped here, so a failed ending must be
    // recognised by the error itself.
    case End::Failed: RaiseWorkerError(&problem, "worker failed"); break;
    }
}

}  // namespace

TEST(RunEndingOf, TheFailureThenTheCutThenTheStop)
{
    // Failure outranks a cut, and a cut outranks a stop. The failure is raised last in the mixed
    // cases and still wins over the mark set before it.
    const struct {
        const char* name;
        std::vector<End> ends;
        TRunEnding ending;
    } cases[] = {
        {"Ran", {}, TRunEnding::Completed},
        // The engine's own stops are no stop of the run.
        {"EngineStop", {End::EngineStop}, TRunEnding::Completed},
        {"UserStop", {End::UserStop}, TRunEnding::Stopped},
        {"Cut", {End::Cut}, TRunEnding::Cut},
        {"CutThenStopped", {End::Cut, End::UserStop}, TRunEnding::Cut},
        {"Failed", {End::Failed}, TRunEnding::Failed},
        {"FailedAndCut", {End::Cut, End::Failed}, TRunEnding::Failed},
        {"FailedAndStopped", {End::UserStop, End::Failed}, TRunEnding::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Solve solve;
        for (const End end : c.ends)
            EndRunAs(solve.problem, end);
        EXPECT_EQ(RunEndingOf(solve.problem), c.ending);
        // A failed run does not count as ended early: only a cut and a stop do.
        EXPECT_EQ(EndedEarly(c.ending), c.ending == TRunEnding::Cut || c.ending == TRunEnding::Stopped);
    }
}

// The ending is fixed once, as the run's search ends: a stop, a cut or a failure that comes later
// changes nothing, while one that came before decides it; a search that its control's own stop
// ended is stopped. A new run's ending is open again.
TEST(SettleRunEnding, FixesTheEndingOnceAsTheSearchEnds)
{
    const struct {
        const char* name;
        std::vector<End> before;  // while the search goes on
        bool endedByStop;
        std::vector<End> after;  // once it has ended
        TRunEnding ending;
    } cases[] = {
        {"CompletedThenStopped", {}, false, {End::UserStop}, TRunEnding::Completed},
        {"CompletedThenCut", {}, false, {End::Cut}, TRunEnding::Completed},
        {"CompletedThenFailed", {}, false, {End::Failed}, TRunEnding::Completed},
        {"StoppedThenFailed", {End::UserStop}, false, {End::Failed}, TRunEnding::Stopped},
        {"CutThenStopped", {End::Cut}, false, {End::UserStop}, TRunEnding::Cut},
        {"TheEnginesOwnStop", {End::EngineStop}, false, {}, TRunEnding::Completed},
        {"EndedByItsControlsStop", {End::EngineStop}, true, {}, TRunEnding::Stopped},
        {"CutAndEndedByTheStop", {End::Cut}, true, {}, TRunEnding::Cut},
        {"FailedAndEndedByTheStop", {End::Failed}, true, {}, TRunEnding::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Solve solve;
        TChessProblem& problem = solve.problem;
        // Opens the record, so the ending is still undecided when the marks of the first list are
        // set.
        problem.m_runRecord.Begin(0, false);
        for (const End end : c.before)
            EndRunAs(problem, end);
        // A stop, cut or failure mark alone does not fix the ending; that takes the call on the
        // next line.
        EXPECT_FALSE(RunEndingSettled(problem));
        // The second argument says that the control's stop ended the search. It turns an engine
        // stop, otherwise Completed, into Stopped, but does not override a cut or a failure.
        EXPECT_EQ(SettleRunEnding(problem, c.endedByStop), c.ending);
        EXPECT_TRUE(RunEndingSettled(problem));
        for (const End end : c.after)
            EndRunAs(problem, end);
        // Read from the fixed ending and no longer from the marks: in CompletedThenCut the cut
        // flag is now set, yet the answer stays Completed.
        EXPECT_EQ(RunEndingOf(problem), c.ending);
        // Settled again, it keeps its ending.
        EXPECT_EQ(SettleRunEnding(problem, !c.endedByStop), c.ending);
        // Beginning again reopens the ending, which a problem solved more than once depends on.
        problem.m_runRecord.Begin(0, false);
        EXPECT_FALSE(RunEndingSettled(problem));
    }
}

// The time limit cuts a search that goes on; not one that a stop has ended, nor one that has ended
// already: they ended so, not by the limit.
TEST(CutAtTimeLimit, CutsOnlyASearchThatGoesOn)
{
    const struct {
        const char* name;
        bool stopped;  // the user stopped the search first
        bool ended;    // the search has ended
        bool cut;
        TRunEnding ending;
    } cases[] = {
        {"Searching", false, false, true, TRunEnding::Cut},
        {"StoppedFirst", true, false, false, TRunEnding::Stopped},
        {"SearchEnded", false, true, false, TRunEnding::Completed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Solve solve;
        TChessProblem& problem = solve.problem;
        // Begin opens the run record and ResetForRun sets the control running. Both come before
        // the stop or the settling, which would otherwise be wiped or have no open run to act on.
        problem.m_runRecord.Begin(0, false);
        problem.m_ctl.ResetForRun();
        if (c.stopped)
            EndRunAs(problem, End::UserStop);
        if (c.ended)
            SettleRunEnding(problem);
        // The return value tells the caller whether the limit really ended the search; the next
        // two checks confirm that the flag and the control agree with it.
        EXPECT_EQ(CutAtTimeLimit(problem), c.cut);
        EXPECT_EQ(problem.m_runRecord.timeLimitCut.load() != 0, c.cut);
        // In SearchEnded a refused cut leaves the control alone too, so it is still not stopped.
        // In StoppedFirst it is stopped, but by the user.
        EXPECT_EQ(problem.m_ctl.IsStopAll(), c.cut || c.stopped);
        // For SearchEnded this is the second settling and returns the ending already fixed; for
        // the others it decides it now.
        EXPECT_EQ(SettleRunEnding(problem), c.ending);
    }
}

// A stop by leaving marks only a run whose search goes on: the action runs then, before the ending
// can be fixed, and not once it is.
TEST(WhileRunSearches, ActsOnlyBeforeTheEndingIsFixed)
{
    Solve solve;
    TChessProblem& problem = solve.problem;
    problem.m_runRecord.Begin(0, false);
    int acted = 0;
    // The action raises the stop request itself, so the Stopped ending below shows that it took
    // effect before the ending was fixed.
    EXPECT_TRUE(WhileRunSearches(problem, [&] {
        ++acted;
        problem.m_ctl.m_bStopRequested.store(1);
    }));
    EXPECT_EQ(SettleRunEnding(problem), TRunEnding::Stopped);
    // With the ending fixed the action is skipped and the caller is told so by false; the counter
    // stays at 1.
    EXPECT_FALSE(WhileRunSearches(problem, [&] { ++acted; }));
    EXPECT_EQ(acted, 1);
}

TEST(RecordSolvedProblem, RefusedStoredAndUnfinishedRunsLeaveNoRecord)
{
    struct Case {
        const char* name;
        uint8_t mode, threads;
        End end;
        // Whether the run found a key. Together with mode and thread count it decides if an engine
        // stop still leaves a valid answer.
        bool key;
        int8_t code;
        bool stored, recorded;
    };
    // An engine stop is accepted only in RunnerStopAfterTheKey, where several threads ran in mode
    // 5 and a key was found. With one thread, in mode 6 or without a key, the same stop means that
    // the search was not finished.
    const Case cases[] = {
        {"Finished", 1, 1, End::Ran, false, 0, false, true},
        {"Refused", 1, 1, End::Ran, true, kRunRefused, false, false},
        {"StoredResult", 1, 1, End::Ran, true, 1, true, false},
        {"StoppedSingleThread", 1, 1, End::EngineStop, true, 1, false, false},
        {"StoppedAllSolutions", 6, 4, End::EngineStop, true, 1, false, false},
        {"StoppedWithoutKey", 5, 4, End::EngineStop, false, 0, false, false},
        {"RunnerStopAfterTheKey", 5, 4, End::EngineStop, true, 1, false, true},
        // A run the user stopped, the time limit cut or a worker's failure spoiled is no answer,
        // whatever it found.
        {"UserStopAfterTheKey", 5, 4, End::UserStop, true, 1, false, false},
        {"CutAfterTheKey", 5, 4, End::Cut, true, 1, false, false},
        {"CutAllSolutions", 6, 4, End::Cut, true, 1, false, false},
        {"FailedWorkerWithoutKey", 1, 1, End::Failed, false, 0, false, false},
        {"FailedWorkerAllSolutions", 6, 4, End::Failed, true, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length is always 13, so a missing file is due to the way the run ended and not to a
        // task that is too short.
        Solve solve(13, c.mode, c.threads);
        EndRunAs(solve.problem, c.end);
        solve.Record(c.key ? Moves({"d1h5"}) : TMoveVector{}, c.code, c.stored);
        EXPECT_EQ(std::filesystem::exists(solve.Cpdb()), c.recorded);
    }
}

TEST(RecordSolvedProblem, AllSolutionsRecordHoldsTheMovesBehindTheHeader)
{
    Solve solve(13, RM_ALLSOLUTIONS);
    solve.Record({});
    // With no moves the file is just the header, 48 bytes.
    EXPECT_EQ(FileBytes(solve.Cpdb()).size(), 48u);
    const TMoveVector three = Moves({"d1h5", "d1d5", "c1b1"});
    solve.Record(three);
    const std::string bytes = FileBytes(solve.Cpdb());
    // 48 bytes of header and three moves of 4 bytes make 60. The earlier record was replaced:
    // appending would have given 108.
    ASSERT_EQ(bytes.size(), 60u);
    // The moves are stored as they lie in memory and in the order found, so a change to the move's
    // layout changes the file format.
    EXPECT_EQ(std::memcmp(bytes.data() + 48, three.moves.data(), 12), 0);
    EXPECT_EQ(solve.problem.m_regSolved.GetSolvedProblemHeader().moveCount, 3);
    EXPECT_EQ(solve.problem.m_regSolved.GetSolvedProblemHeader().halfMoves, 13);
}

TEST(RecordSolvedProblem, TheSameKeyIsWrittenOnce)
{
    Solve solve;
    solve.Record(Moves({"d1h5"}));
    ASSERT_TRUE(std::filesystem::exists(solve.Cpdb()));
    solve.Record(Moves({"d1h5"}));
    // Replacing an existing record leaves a backup, so its absence shows that the second call did
    // not write at all.
    EXPECT_FALSE(std::filesystem::exists(solve.Cpdb() + ".BAK"));
    const TSolvedProblemHeader& header = solve.problem.m_regSolved.GetSolvedProblemHeader();
    EXPECT_EQ(header.movePresent, 1);
    // The fields are read from the register in memory, which has to match what was written to the
    // file.
    EXPECT_EQ(header.moveTo, Sq("h5"));
    EXPECT_EQ(header.noSolution.ms, 1234);
}

TEST(RecordSolvedProblem, AStoredKeyGivesWayOnlyToAnExhaustiveRun)
{
    Solve solve;
    solve.Record(Moves({"d1h5"}));
    // A run that still had heuristics when it ended may have missed the key.
    solve.problem.GetStartBoard()->heuristics = 0x200;
    // An empty result claims that there is no key, which contradicts the stored one; the
    // heuristics left on the board make that claim too weak to replace it.
    solve.Record({});
    EXPECT_EQ(solve.problem.m_regSolved.GetSolvedProblemHeader().movePresent, 1);
    EXPECT_FALSE(std::filesystem::exists(solve.Cpdb() + ".BAK"));
    // A run that ended in the pass without heuristics did not.
    solve.problem.GetStartBoard()->heuristics = 0;
    solve.Record({});
    EXPECT_EQ(solve.problem.m_regSolved.GetSolvedProblemHeader().movePresent, 0);
    EXPECT_TRUE(std::filesystem::exists(solve.Cpdb() + ".BAK"));
    // Without a stored key any run's answer is stored.
    solve.problem.GetStartBoard()->heuristics = 0x200;
    // The backup of the previous replacement is removed first, so finding one again proves that
    // this call wrote. The stored record has no key by now, so heuristics no longer hold the
    // answer back.
    std::filesystem::remove(solve.Cpdb() + ".BAK");
    solve.Record({});
    EXPECT_TRUE(std::filesystem::exists(solve.Cpdb() + ".BAK"));
}

TEST(IsExhaustiveRun, ThePassWithoutHeuristicsRanToItsEnd)
{
    struct Case {
        const char* name;
        uint32_t heuristics;
        uint8_t stage, runPass2;
        bool exhaustive;
    };
    // All three conditions are needed: no heuristics, a stage past 0, and the pass without
    // heuristics allowed. The last three cases each break just one of them.
    const Case cases[] = {
        {"PassWithoutHeuristics", 0, 2, 1, true},
        {"HeuristicPassWithoutHeuristics", 0, 1, 1, true},
        {"HeuristicsLeft", 0x200, 2, 1, false},
        {"QuickPassOnly", 0, 0, 1, false},
        {"PassWithoutHeuristicsNotAllowed", 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessProblem problem;
        // The flag for the second pass lives in the analysis data, so the board must come from
        // PrepareAnalysisData before that pointer is used.
        TChessboard& root = *problem.PrepareAnalysisData();
        root.heuristics = c.heuristics;
        root.relaxationStage = c.stage;
        root.analysisData->m_bRunPass2 = c.runPass2;
        EXPECT_EQ(IsExhaustiveRun(problem), c.exhaustive);
    }
}

TEST(WriteSolveResultLine, ProblemLineNamesTheMovesFromTheRoot)
{
    // The moves are alternatives from the same position, not a line of play. d1d8 takes the rook
    // and gets a colon; e5d6 gets one as well although d6 is empty, because a pawn moving
    // diagonally captures.
    Solve solve;
    // A capture of a black piece, an en-passant capture, a plain move.
    EXPECT_EQ(solve.Line(Moves({"d1d8", "e5d6", "d1h5"})),
        "[SnglSolution, 1thrd(s)] Prob.#7 M0 Qd1:d8, e5:d6, Qd1-h5 (1234 msec).\n");
    EXPECT_EQ(solve.Line({}), "[SnglSolution, 1thrd(s)] Prob.#7 M0 No solution (1234 msec).\n");
    // The extra bit for a given thread count must not disturb the mode name. The count is padded
    // to two characters, hence the space before 1 and none before 16.
    solve.problem.m_byRunMode = RM_ALLSOLUTIONS | RM_THREADSGIVEN;
    solve.problem.m_byBoardThreads = 16;
    // The mirror marker shows only during a regression test.
    EXPECT_EQ(solve.Line({}, false, 1), "[AllSolutions,16thrd(s)] Prob.#7 M0 No solution (1234 msec).\n");
}

TEST(WriteSolveResultLine, ExpectedAnswerInAnyOrderIsOk)
{
    Solve solve;
    // An expected answer also changes the label from "Prob." to "Test".
    solve.problem.m_wFlags = PF_ANSWERGIVEN;
    solve.problem.m_vecAnswer = Moves({"d1h5", "d1d5"});
    EXPECT_EQ(solve.Line(Moves({"d1d5", "d1h5"})), "[SnglSolution, 1thrd(s)] Test #7 M0 ok (1234 msec).\n");
    // One move too many fails even though both expected ones were found. Each list is numbered
    // from 1 in its own order, so found and expected moves are not lined up.
    EXPECT_EQ(solve.Line(Moves({"d1d5", "d1h5", "c1b1"})),
        "[SnglSolution, 1thrd(s)] Test #7 M0 failed:\n\tfound:\n\n1. Qd1:d5\n2. Qd1-h5\n3. Kc1-b1\n"
        "\tshould be:\n\n1. Qd1-h5\n2. Qd1:d5\n");
}

TEST(WriteSolveResultLine, MainVariantFirstMoveIsTheExpectedKey)
{
    Solve solve;
    // Looking the name up creates the entry, and these still empty texts are enough to make the
    // line a "Test". The reference stays valid while the move is added below.
    TProblemTexts& texts = solve.problem.m_mapLanguageTexts[MainVariantName(LanguageId)];
    // Texts without a main-variant move accept any result.
    EXPECT_EQ(solve.Line(Moves({"c1b1"})), "[SnglSolution, 1thrd(s)] Test #7 M0 ok (1234 msec).\n");
    texts.moves.push_back(TVariantMove{MoveFromText("d1h5"), "Qd1-h5", ""});
    EXPECT_EQ(solve.Line(Moves({"d1h5"})), "[SnglSolution, 1thrd(s)] Test #7 M0 ok (1234 msec).\n");
    // Having the expected key among the moves is not enough; the extra Kc1-b1 makes the test fail.
    EXPECT_EQ(solve.Line(Moves({"d1h5", "c1b1"})),
        "[SnglSolution, 1thrd(s)] Test #7 M0 failed:\n\tfound:\n\n1. Qd1-h5\n2. Kc1-b1\n"
        "\tshould be:\n\n1. Qd1-h5\n");
}

TEST(WriteSolveResultLine, ExpectedSortWhiteMovesMismatchFailsTheTest)
{
    Solve solve;
    solve.problem.m_wFlags = PF_EXPECTEDSORTWHITEMOVES | PF_ANSWERGIVEN;
    solve.problem.m_vecAnswer = Moves({"d1h5"});
    const TMoveVector expected = Moves({"d1h5", "d1d5", "c1b1", "c1d2"});
    solve.problem.m_vecExpectedSortWhiteMoves = expected;
    EXPECT_EQ(solve.Line(Moves({"d1h5"})), "[SnglSolution, 1thrd(s)] Test #7 M0 ok (1234 msec).\n");

    // The mark is the number of the move shown in the message, here "move 3", and it fails the
    // test although the key d1h5 is right.
    solve.problem.m_byExpectedSortMismatch = 3;
    const std::string failed = "[SnglSolution, 1thrd(s)] Test #7 M0 failed: ExpectedSortWhiteMoves failed: move 3\n";
    EXPECT_EQ(solve.Line(Moves({"d1h5"})), failed);
    // Written twice on purpose: producing the line must neither use up the mark nor alter the
    // problem.
    EXPECT_EQ(solve.Line(Moves({"d1h5"})), failed);
    // The expected list keeps its squares.
    ASSERT_EQ(solve.problem.m_vecExpectedSortWhiteMoves.Size(), expected.Size());
    for (size_t i = 0; i < expected.Size(); ++i) {
        EXPECT_EQ(solve.problem.m_vecExpectedSortWhiteMoves.moves[i].from, expected.moves[i].from) << i;
        EXPECT_EQ(solve.problem.m_vecExpectedSortWhiteMoves.moves[i].to, expected.moves[i].to) << i;
    }
    // Without the keyword the mark is not looked at; the next run starts without it.
    solve.problem.m_wFlags = PF_ANSWERGIVEN;
    EXPECT_EQ(solve.Line(Moves({"d1h5"})), "[SnglSolution, 1thrd(s)] Test #7 M0 ok (1234 msec).\n");
    // Preparing a run clears the mark, so a mismatch from one run cannot fail the next.
    solve.problem.PrepareRun(1);
    EXPECT_EQ(solve.problem.m_byExpectedSortMismatch, 0);
    EXPECT_EQ(CheckExpectedSortWhiteMoves(solve.problem), "");
}

TEST(WriteSolveResultLine, ExpectedSortWhiteMovesOnlyLine)
{
    Solve solve;
    solve.problem.m_wFlags = PF_EXPECTEDSORTWHITEMOVESONLY | PF_ANSWERGIVEN;
    // Nothing was found and no answer was filled in, so the two agree; the suffix tells this kind
    // of test from an ordinary "ok".
    EXPECT_EQ(solve.Line({}), "[SnglSolution, 1thrd(s)] Test #7 M0 ok (1234 msec) - ExpectedSortWhiteMovesOnly.\n");
}

TEST(WriteSolveResultLine, RegressionLinesGoToTheLogWhileTheTestRuns)
{
    Solve solve;
    // During a regression test the mirror index does appear, as M1 in the logged line.
    EXPECT_EQ(solve.Line({}, true, 1, &StillRunning), "");
    // Without a callback the test counts as still running, so the line is logged.
    EXPECT_EQ(solve.Line(Moves({"d1h5"}), true, 0), "");
    // Once the test has ended the line is dropped: it reaches neither the console nor the log,
    // which holds just the two earlier lines.
    EXPECT_EQ(solve.Line(Moves({"c1b1"}), true, 1, &Ended), "");
    EXPECT_EQ(FileBytes("RegressionTest.log"),
        "[SnglSolution, 1thrd(s)] Prob.#7 M1 No solution (1234 msec).\n"
        "[SnglSolution, 1thrd(s)] Prob.#7 M0 Qd1-h5 (1234 msec).\n");
}

// A run the user stopped is logged as stopped, with the keys found until then, whatever the
// problem expects: it is neither "No solution" nor "ok".
TEST(WriteSolveResultLine, AStoppedRunSaysStopped)
{
    struct Case {
        const char* name;
        uint16_t flags;
        std::vector<const char*> found;
        const char* line;
    };
    const Case cases[] = {
        {"NothingFound", 0, {}, "[SnglSolution, 1thrd(s)] Prob.#7 M0 stopped (1234 msec).\n"},
        {"KeysFound", 0, {"d1d8", "d1h5"},
            "[SnglSolution, 1thrd(s)] Prob.#7 M0 stopped: Qd1:d8, Qd1-h5 (1234 msec).\n"},
        {"ExpectedAnswer", PF_ANSWERGIVEN, {"d1h5"},
            "[SnglSolution, 1thrd(s)] Test #7 M0 stopped: Qd1-h5 (1234 msec).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Solve solve;
        solve.problem.m_wFlags = c.flags;
        solve.problem.m_vecAnswer = Moves({"d1h5"});
        // The request flag alone makes the line say "stopped"; the control itself is not stopped
        // here.
        solve.problem.m_ctl.m_bStopRequested = 1;
        TMoveVector found;
        for (const char* text : c.found)
            found.moves.push_back(MoveFromText(text));
        EXPECT_EQ(solve.Line(found), c.line);
        // The same run written once more as a regression line: the console stays empty and the log
        // gets exactly the text the console had.
        EXPECT_EQ(solve.Line(found, true, 0, &StillRunning), "");
        EXPECT_EQ(FileBytes("RegressionTest.log"), c.line);
    }
}

// A run whose worker failed says so on the console as in the regression log, never its result.
TEST(WriteSolveResultLine, AFailedWorkersRunGivesItsError)
{
    for (const bool regression : {false, true}) {
        SCOPED_TRACE(regression);
        Solve solve;
        RaiseWorkerError(&solve.problem, "worker failed");
        const std::string line = "[SnglSolution, 1thrd(s)] Prob.#7 M0 error: worker failed\n";
        // The key passed in must not show up in the line. Either the console or the log gets the
        // error, never both.
        EXPECT_EQ(solve.Line(Moves({"d1h5"}), regression, 0, &StillRunning), regression ? "" : line);
        EXPECT_EQ(FileBytes("RegressionTest.log"), regression ? line : "");
    }
}

TEST(SameMoveSet, SameMovesInAnyOrder)
{
    struct Case {
        const char* name;
        TMoveVector found, expected;
        bool same;
    };
    // Same squares as the expected move but with a mark and a score, so a comparison of whole move
    // structures would wrongly tell them apart.
    TMoveVector marked = Moves({"d1h5"});
    marked.moves[0].flags |= MOVE_WHITE_MARK;
    marked.moves[0].score = 9;
    // Order, marks and score do not matter, while the number of moves, their squares and the
    // promotion code do: the last case differs only in 12 against 16.
    const Case cases[] = {
        {"BothEmpty", {}, {}, true},
        {"OtherOrder", Moves({"d1h5", "c1b1"}), Moves({"c1b1", "d1h5"}), true},
        {"OneMore", Moves({"d1h5", "c1b1"}), Moves({"d1h5"}), false},
        {"OneOther", Moves({"d1h5", "c1b1"}), Moves({"d1h5", "c1d1"}), false},
        {"RepeatCountsOnce", Moves({"d1h5", "d1h5"}), Moves({"d1h5", "c1b1"}), true},
        {"MarksAndScoreIgnored", marked, Moves({"d1h5"}), true},
        {"PromotionCounts", Moves({"e7e8=12"}), Moves({"e7e8=16"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameMoveSet(c.found, c.expected), c.same);
    }
}

TEST(RegressionLog, AppendsLinesAndRotatesToTheBackup)
{
    ScratchDir scratch(ScratchOptions{.workingDirectory = true});
    RotateRegressionLog();  // no log yet: nothing happens
    EXPECT_FALSE(std::filesystem::exists("RegressionTest.log.BAK"));
    AppendRegressionLog("first\n");
    AppendRegressionLog("Requires clause not satisfied\n");
    EXPECT_EQ(FileBytes("RegressionTest.log"), "first\nRequires clause not satisfied\n");
    // Rotation moves the log away instead of copying it, so the next append starts a new file and
    // the backup keeps the old lines.
    RotateRegressionLog();
    EXPECT_FALSE(std::filesystem::exists("RegressionTest.log"));
    EXPECT_EQ(FileBytes("RegressionTest.log.BAK"), "first\nRequires clause not satisfied\n");
    AppendRegressionLog("second\n");
    EXPECT_EQ(FileBytes("RegressionTest.log"), "second\n");
}

TEST(RegressionLog, RotationGivesUpAfterFourAttempts)
{
    ScratchDir scratch(ScratchOptions{.workingDirectory = true});
    // A backup name that cannot be replaced: a folder with something in it.
    std::filesystem::create_directory("RegressionTest.log.BAK");
    scratch.Write("RegressionTest.log.BAK/kept", "x");
    AppendRegressionLog("old\n");
    // Taken from a steady clock, so that setting the system time during the test cannot distort
    // the measured wait.
    const uint64_t start = platform::SteadyNanoseconds();
    RotateRegressionLog();
    const uint64_t waitedNs = platform::SteadyNanoseconds() - start;
    // Only a lower bound is checked, at least 300 ms spent on retries, so a slow machine does not
    // fail the test.
    EXPECT_GE(waitedNs, uint64_t{300'000'000});
    // The log that could not be moved stays in place and later lines are added behind the old
    // ones; nothing is lost.
    AppendRegressionLog("new\n");
    EXPECT_EQ(FileBytes("RegressionTest.log"), "old\nnew\n");
}

// The window's analyses store their answer only when the search was neither stopped nor steered;
// a request withdrawn again still leaves the mark, and only the next search's start clears it.
TEST(MayStoreAnalysisResult, NeitherStoppedNorSteered)
{
    TestPosition p("Kc6 Rh1 ka8", {.problem = true});
    TSearchControl& ctl = p.Problem().m_ctl;
    ctl.ResetForRun();
    ctl.ClearSteered();
    EXPECT_TRUE(MayStoreAnalysisResult(p.Problem()));

    // A request followed by its withdrawal: the control is back in CS_RUN, so the refusal below
    // can only come from the steered mark.
    ctl.SendRequest(kRequestLevelFirstMove, kAllThreads, RQ_SKIP);
    ASSERT_TRUE(ctl.TryRestoreSavedPair());
    ASSERT_EQ(ctl.State(), CS_RUN);
    EXPECT_FALSE(MayStoreAnalysisResult(p.Problem()));
    ctl.ClearSteered();
    EXPECT_TRUE(MayStoreAnalysisResult(p.Problem()));

    ctl.StopAll();
    EXPECT_FALSE(MayStoreAnalysisResult(p.Problem()));
    // A plain StopAll leaves nothing behind once the control is reset, unlike the endings in the
    // loop below.
    ctl.ResetForRun();
    EXPECT_TRUE(MayStoreAnalysisResult(p.Problem()));

    // A run that did not complete stores nothing, also once its control runs again.
    for (const End end : {End::UserStop, End::Cut, End::Failed}) {
        SCOPED_TRACE(static_cast<int>(end));
        EndRunAs(p.Problem(), end);
        // The control runs again, yet the result is still refused, because resetting it clears
        // neither the stop request, nor the cut flag, nor the worker's error.
        ctl.ResetForRun();
        EXPECT_FALSE(MayStoreAnalysisResult(p.Problem()));
        // All three marks are cleared by hand whichever was set, so that the next ending in the
        // loop starts from a problem that may store.
        ctl.m_bStopRequested.store(0);
        p.Problem().m_runRecord.timeLimitCut.store(0);
        p.Problem().ClearWorkerError();
        EXPECT_TRUE(MayStoreAnalysisResult(p.Problem()));
    }
}
