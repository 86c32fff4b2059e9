#include "solve/solve_records.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "board/move_text.h"
#include "problems/chess_problem.h"
#include "threads/console_output.h"
#include "threads/progress_line.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr const char* kRegressionLog = "RegressionTest.log";
constexpr const char* kRegressionLogBackup = "RegressionTest.log.BAK";

uint8_t SolveMode(const TChessProblem& problem) { return static_cast<uint8_t>(problem.m_byRunMode & ~RM_KEEPMODE); }

bool IsOneSolutionMode(uint8_t mode)
{
    return mode == RM_FIRSTSOLUTION || mode == (RM_FIRSTSOLUTION | RM_THREADSGIVEN);
}

bool IsAllSolutionsMode(uint8_t mode) { return mode == RM_ALLSOLUTIONS || mode == (RM_ALLSOLUTIONS | RM_THREADSGIVEN); }

int16_t TaskHalfMoves(const TChessProblem& problem)
{
    const TChessboard* root = problem.GetStartBoard();
    return static_cast<int16_t>(root ? root->taskHalfMoves : problem.m_shPlies);
}

// A solution move as the "Prob.#" line shows it, with the facts of the root position.
std::string SolutionMoveText(const TMove& move, const uint8_t* squares)
{
    if (!squares || move.from > 63 || move.to > 63)
        return FormatMove(move, 0, false);
    const PieceCode mover = squares[move.from];
    const bool whitePawn = IsWhitePiece(mover) && (mover & KIND_MASK) == KIND_PAWN;
    const bool capture = IsBlackPiece(squares[move.to]) || (whitePawn && FileOf(move.from) != FileOf(move.to));
    return FormatMove(move, mover, capture);
}

// The solution moves joined by ", "; empty for no move.
std::string SolutionMovesText(const TMoveVector& result, const uint8_t* squares)
{
    std::string moves;
    for (const TMove& move : result.moves) {
        if (!moves.empty())
            moves += ", ";
        moves += SolutionMoveText(move, squares);
    }
    return moves;
}

// A run's line with the mirror marker " M`mirror`": `outcome` after the "Prob.#" head, or without
// one how the search ended (cut, stopped) or its result.
std::string RunLine(TChessProblem& problem, const TSolveResult& result, uint64_t elapsedMs, const std::string& outcome,
    uint8_t mirror)
{
    const uint16_t flags = problem.GetFlags();
    const std::string marker = " M" + std::to_string(mirror);
    // The expected-order check.
    const std::string error = (flags & PF_EXPECTEDSORTWHITEMOVES) != 0 ? CheckExpectedSortWhiteMoves(problem) : "";
    // The test's head: threads, number, time.
    const std::string threads = "[" + ThreadCountText(SolveMode(problem), problem.m_byBoardThreads) + "]";
    const std::string test = threads + " Test #" + std::to_string(problem.GetId()) + marker;
    const std::string prob = threads + " Prob.#" + std::to_string(problem.GetId()) + marker;
    // A failed worker's error replaces the result: the search may have missed keys.
    if (std::string failure; outcome.empty() && WorkerFailed(problem, failure))
        return prob + " error: " + failure + "\n";
    if (!outcome.empty())
        return prob + " " + outcome + "\n";
    const std::string msec = std::to_string(static_cast<long long>(elapsedMs));
    const TChessboard* root = problem.GetStartBoard();
    const uint8_t* squares = root ? root->squares : nullptr;

    const bool answerGiven = (flags & PF_ANSWERGIVEN) != 0;
    const TProblemTexts* texts = problem.GetLanguageTexts();
    const bool checked = !error.empty() || (flags & PF_EXPECTEDSORTWHITEMOVESONLY) != 0 || answerGiven || texts;
    // A run cut by the time limit or stopped by the user reached no result: it is neither ok nor
    // without solution.
    const TRunEnding ending = RunEndingOf(problem);
    if (EndedEarly(ending)) {
        const bool timeLimit = ending == TRunEnding::Cut;
        const std::string moves = SolutionMovesText(result, squares);
        return (checked ? test : prob) + (timeLimit ? " stopped by the time limit" : " stopped") +
            (moves.empty() ? "" : ": " + moves) + " (" + msec + " msec).\n";
    }
    if (!error.empty())
        return test + " failed: " + error + "\n";
    if ((flags & PF_EXPECTEDSORTWHITEMOVESONLY) != 0)
        return test + " ok (" + msec + " msec) - ExpectedSortWhiteMovesOnly.\n";
    if (answerGiven || texts) {
        // Without an answer the main variant's first move is the one expected.
        TMoveVector expected;
        bool ok;
        if (answerGiven) {
            expected = problem.m_vecAnswer;
            ok = SameMoveSet(result, expected);
        } else {
            const bool mainVariant = !texts->moves.empty();
            if (mainVariant)
                expected.moves.push_back(texts->moves.front().move);
            ok = !mainVariant || (result.Size() == 1 && result.moves[0].Equals(expected.moves[0]));
        }
        if (ok)
            return test + " ok (" + msec + " msec).\n";
        return test + " failed:\n\tfound:\n" + PrintMoveList(result.moves.data(), result.Size(), true, squares) +
            "\tshould be:\n" + PrintMoveList(expected.moves.data(), expected.Size(), true, squares);
    }
    const std::string moves = result.Empty() ? std::string("No solution") : SolutionMovesText(result, squares);
    return prob + " " + moves + " (" + msec + " msec).\n";
}

}  // namespace

namespace {

// How the run stands: what ends its search, in the order of TRunEnding.
TRunEnding CurrentEnding(const TChessProblem& problem)
{
    if (problem.m_bWorkerError.load(std::memory_order_acquire) != 0)
        return TRunEnding::Failed;
    if (problem.m_runRecord.timeLimitCut.load(std::memory_order_acquire) != 0)
        return TRunEnding::Cut;
    if (problem.m_ctl.StopRequested())
        return TRunEnding::Stopped;
    return TRunEnding::Completed;
}

}  // namespace

TRunEnding RunEndingOf(const TChessProblem& problem)
{
    const uint8_t settled = problem.m_runRecord.ending.load(std::memory_order_acquire);
    if (settled != TChessProblem::kRunEndingOpen)
        return static_cast<TRunEnding>(settled);
    return CurrentEnding(problem);
}

TRunEnding SettleRunEnding(TChessProblem& problem, bool endedByStop)
{
    TChessProblem::TRunRecord& record = problem.m_runRecord;
    std::lock_guard guard(record.settleLock);
    const uint8_t settled = record.ending.load(std::memory_order_relaxed);
    if (settled != TChessProblem::kRunEndingOpen)
        return static_cast<TRunEnding>(settled);
    TRunEnding ending = CurrentEnding(problem);
    if (endedByStop && ending == TRunEnding::Completed)
        ending = TRunEnding::Stopped;
    record.ending.store(static_cast<uint8_t>(ending), std::memory_order_release);
    return ending;
}

bool RunEndingSettled(const TChessProblem& problem)
{
    return problem.m_runRecord.ending.load(std::memory_order_acquire) != TChessProblem::kRunEndingOpen;
}

bool CutAtTimeLimit(TChessProblem& problem)
{
    TChessProblem::TRunRecord& record = problem.m_runRecord;
    std::lock_guard guard(record.settleLock);
    // A run whose search has ended, or that a stop ended, ended so, not by the limit.
    if (record.ending.load(std::memory_order_relaxed) != TChessProblem::kRunEndingOpen || problem.m_ctl.StopRequested())
        return false;
    // Told before the stop: what reads the stop reads why.
    record.timeLimitCut.store(1, std::memory_order_release);
    problem.m_ctl.StopAll();
    return true;
}

bool WhileRunSearches(TChessProblem& problem, const std::function<void()>& action)
{
    TChessProblem::TRunRecord& record = problem.m_runRecord;
    std::lock_guard guard(record.settleLock);
    if (record.ending.load(std::memory_order_relaxed) != TChessProblem::kRunEndingOpen)
        return false;
    action();
    return true;
}

bool MayStoreAnalysisResult(const TChessProblem& problem)
{
    return RunEndingOf(problem) == TRunEnding::Completed && problem.m_ctl.State() != CS_STOP &&
        !problem.m_ctl.Steered();
}

bool IsExhaustiveRun(const TChessProblem& problem)
{
    const TChessboard* root = problem.GetStartBoard();
    if (!root)
        return false;
    const bool passWithoutHeuristicsAllowed = !root->analysisData || root->analysisData->m_bRunPass2 != 0;
    return root->heuristics == 0 && root->relaxationStage >= 1 && passWithoutHeuristicsAllowed;
}

void RecordSolvedProblem(TChessProblem& problem, const TSolveResult& result, int8_t runnerCode, bool storedResultUsed,
    uint64_t elapsedMs)
{
    // A steered run may have skipped a reply, so its key may be false, and a later solve of the
    // task would take it from the record instead of searching.
    if (runnerCode == kRunRefused || storedResultUsed || result.steered)
        return;
    // A run stopped, cut or failed may have missed keys: a later solve would take its answer.
    if (RunEndingOf(problem) != TRunEnding::Completed)
        return;
    const uint8_t mode = SolveMode(problem);
    // A stop leaves the run unfinished, except the stop the root runner raises itself when a
    // worker of a one-solution run has found the key.
    if (problem.m_ctl.State() >= CS_STOP &&
        !(problem.m_byBoardThreads > 1 && !result.Empty() && IsOneSolutionMode(mode)))
        return;
    const int16_t halfMoves = TaskHalfMoves(problem);
    if (halfMoves < kMinRecordedHalfMoves)
        return;
    const uint32_t milliseconds = static_cast<uint32_t>(std::min<uint64_t>(elapsedMs, INT32_MAX));
    if (IsOneSolutionMode(mode)) {
        problem.m_regSolved.RecordNoSolution(result.Empty() ? nullptr : &result.moves.front(), halfMoves, milliseconds,
            IsExhaustiveRun(problem));
    } else if (IsAllSolutionsMode(mode)) {
        problem.m_regSolved.RecordSolution(result.moves, halfMoves, milliseconds);
    }
}

void WriteSolveResultLine(TChessProblem& problem, const TSolveResult& result, uint64_t elapsedMs,
    bool regressionRunning, TRegressionStillRunning regressionStillRunning)
{
    if (regressionRunning)
        WriteRunLine(problem, result, elapsedMs, std::string(), regressionStillRunning);
    else
        WriteConsoleText(RunLine(problem, result, elapsedMs, std::string(), 0).c_str());
}

void WriteRunLine(TChessProblem& problem, const TSolveResult& result, uint64_t elapsedMs, const std::string& outcome,
    TRegressionStillRunning regressionStillRunning)
{
    TChessProblem::TRunRecord& record = problem.m_runRecord;
    const bool testRun = record.regression.load(std::memory_order_relaxed) != 0;
    if (testRun && record.lineWritten.load(std::memory_order_relaxed) != 0)
        return;
    // Asked whatever the run: the callback also clears the window's entry of the problem.
    const bool testGoesOn = !regressionStillRunning || regressionStillRunning(problem.GetId());
    if (!testRun && !testGoesOn)
        return;
    const std::string line = RunLine(problem, result, elapsedMs, outcome, record.mirrorIndex.load());
    if (testRun && record.lineWritten.exchange(1) != 0)
        return;
    AppendRegressionLog(line);
}

bool WorkerFailed(TChessProblem& problem, std::string& message)
{
    // The flag is raised after the text is written, both under the problem's lock.
    if (problem.m_bWorkerError.load(std::memory_order_acquire) == 0)
        return false;
    std::lock_guard guard(problem.m_cs);
    message = problem.m_wsWorkerError;
    return true;
}

std::string CheckExpectedSortWhiteMoves(const TChessProblem& problem)
{
    if (problem.m_byExpectedSortMismatch == 0)
        return {};
    return "ExpectedSortWhiteMoves failed: move " + std::to_string(problem.m_byExpectedSortMismatch);
}

bool SameMoveSet(const TMoveVector& found, const TMoveVector& expected)
{
    if (found.Size() != expected.Size())
        return false;
    return std::all_of(found.moves.begin(), found.moves.end(), [&](const TMove& move) {
        return std::any_of(expected.moves.begin(), expected.moves.end(),
            [&](const TMove& other) { return move.Equals(other); });
    });
}

void AppendRegressionLog(const std::string& line)
{
    std::FILE* file = std::fopen(kRegressionLog, "a");
    if (!file)
        return;
    std::fputs(line.c_str(), file);
    std::fclose(file);
}

std::string RegressionLogPath()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string(kRegressionLog) : (folder / kRegressionLog).string();
}

void RotateRegressionLog()
{
    // Before the second, third and fourth attempt.
    constexpr int kWaitsMs[] = {0, 100, 200};
    if (std::rename(kRegressionLog, kRegressionLogBackup) == 0)
        return;
    for (int waitMs : kWaitsMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        if (std::rename(kRegressionLog, kRegressionLogBackup) == 0)
            return;
    }
}
