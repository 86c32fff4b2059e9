#pragma once
// What the solve driver does after each run: it stores the run in the problem's solved-problem
// record (the .cpdb file of its solved-positions register), so that a later solve of the same
// task can take the result from there, and, outside the interactive case, writes one result
// line: to the console without a regression test, else appended to RegressionTest.log.
//
// RegressionTest.log lives in the current directory. Every line is appended by opening the file,
// writing the line whole and closing it again, here as in the shell's regression test, so no
// handle is shared between threads. Both operations run on the thread that ran the solve, after
// its workers have stopped.

#include <cstdint>
#include <functional>
#include <string>

#include "solve/solve_result.h"

class TChessProblem;

// How a run ended, read from its own record: every report of the run tells this one answer (its
// lines in the GUI log and RegressionTest.log, the status line, the boxes, the stored records).
// When several hold, the first of these is the answer: a failed worker makes the result
// worthless, the cut comes before a stop that only winds the cut search down.
enum class TRunEnding : uint8_t {
    Failed,     // a level worker failed (m_bWorkerError): the error is told, not the result
    Cut,        // the solve time limit ended the search (m_runRecord.timeLimitCut)
    Stopped,    // a stop request ended it: the user's Stop, a Yes to leaving, to a file command or to
                // quitting, a cancelled heuristics dialog (m_ctl.m_bStopRequested)
    Completed,  // the search ran to its end
};
// The ending is fixed once, when the run's search ends (SettleRunEnding), before its report waits
// for anything: a stop, a cut or a failure that comes later ends only what still goes (a threat
// search, the key's animation, the show's next step) and changes no report of the run. Until
// then RunEndingOf tells how the run stands.
TRunEnding RunEndingOf(const TChessProblem& problem);
// Fixes the ending of the run whose search has just ended and answers it; a run already fixed
// keeps its ending. `endedByStop`: the search ended because its control was stopped, by a stop
// that no request names (its threads' own): then a run that would be completed is stopped.
TRunEnding SettleRunEnding(TChessProblem& problem, bool endedByStop = false);
// Whether the run's ending has been fixed: its search has ended.
bool RunEndingSettled(const TChessProblem& problem);
// The solve time limit has passed: cuts the run's search, unless it has ended or a stop has
// ended it already. True when it cut.
bool CutAtTimeLimit(TChessProblem& problem);
// Runs `action` while the run's search has not ended, so that the search's end cannot come in
// between: the ending is then fixed after it. False, without running it, once the ending is fixed.
// The record's lock is taken last: a caller may hold the window's locks, `action` takes none.
bool WhileRunSearches(TChessProblem& problem, const std::function<void()>& action);
// A run that did not run to its end: its keys, if any, are not all there are.
inline bool EndedEarly(TRunEnding ending) { return ending == TRunEnding::Cut || ending == TRunEnding::Stopped; }

// The runner code of a run that was refused at once.
constexpr int8_t kRunRefused = 127;
// Shorter tasks are solved again rather than recorded.
constexpr int16_t kMinRecordedHalfMoves = 13;

// Stores the run in the problem's solved-problem record: in a one-solution mode the key (or
// none), in an all-solutions mode every solution. Nothing is stored for a refused run, a steered
// run, a result taken from the record itself, a task below kMinRecordedHalfMoves, or a stopped run; the one
// stop that is recorded is the root runner's own after a worker of a one-solution run with
// several threads found the key; nor for a run that did not complete (RunEndingOf). A run that
// found no key replaces a stored key only when it was
// exhaustive: it ended in the pass without heuristics (see IsExhaustiveRun).
void RecordSolvedProblem(TChessProblem& problem, const TSolveResult& result, int8_t runnerCode, bool storedResultUsed,
    uint64_t elapsedMs);

// Whether the window's analysis of a shown position may store its answer in the solved-positions
// register as its search ends (before its report waits for anything): it completed (RunEndingOf),
// no stop is in force and no steering request reached it (a steering request may have skipped a
// reply, so the answer may be false).
bool MayStoreAnalysisResult(const TChessProblem& problem);

// Whether a run of the problem that found no key proves there is none: its root ended past the
// quick pass with an empty heuristic set, and its thread was allowed the pass without
// heuristics.
bool IsExhaustiveRun(const TChessProblem& problem);

// Builds the run's result line and writes it: to the console without a regression test, else
// through WriteRunLine to RegressionTest.log. The console line carries the marker " M0". A run
// the user stopped says "stopped", one the solve time limit cut says "stopped by the time limit",
// each with the moves found until then: neither is "ok" nor "No solution", which only a finished
// search says.
void WriteSolveResultLine(TChessProblem& problem, const TSolveResult& result, uint64_t elapsedMs,
    bool regressionRunning, TRegressionStillRunning regressionStillRunning);

// The one writer of a regression run's line in RegressionTest.log. The head is "[threads] Test #n
// Mk" for a problem whose result is checked (an answer, variants, an expected order), else
// "[threads] Prob.#n Mk", k the run's index in its record (TChessProblem::m_runRecord). With an
// `outcome` ("error: …", "not mirrored: …", a refusal) the line is the "Prob.#" head and that
// text. Without one it says how the search ended, first what makes its result worthless: a
// failed worker's error ("error: …") in place of the result, the time limit's cut, a stop; else
// the result (`result`, `elapsedMs`, as WriteSolveResultLine builds it). A run of the regression
// test (its record says so) writes one line, also when the test has been stopped since: a later
// call for the same run writes nothing. Any other run's line is dropped when
// `regressionStillRunning` answers false for the problem's number.
void WriteRunLine(TChessProblem& problem, const TSolveResult& result, uint64_t elapsedMs, const std::string& outcome,
    TRegressionStillRunning regressionStillRunning);

// True when a level worker of the problem's run failed; `message` then receives its text.
bool WorkerFailed(TChessProblem& problem, std::string& message);

// "ExpectedSortWhiteMoves failed: move " and the 1-based position at which the run's first-move
// order left the expected order; empty while it agreed. The expected list is not changed.
std::string CheckExpectedSortWhiteMoves(const TChessProblem& problem);

// Both lists have the same length and every found move is among the expected ones (from, to
// and promotion kind). A move found twice needs to be expected only once.
bool SameMoveSet(const TMoveVector& found, const TMoveVector& expected);

// Appends `line` to RegressionTest.log; a log that cannot be opened loses the line.
void AppendRegressionLog(const std::string& line);
// The full path of RegressionTest.log, as the window names it to the user.
std::string RegressionLogPath();

// Renames RegressionTest.log to RegressionTest.log.BAK, so that a regression test starts a
// fresh log. Tries up to four times, waiting 0, 100 and 200 ms before the second, third and fourth
// attempt, then leaves the log in place.
void RotateRegressionLog();
