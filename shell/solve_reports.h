#pragma once
// What the solving threads tell the user: the solutions found so far (shown by the progress
// panel), the solution text with its mate marks and time, the threat text, the boxes of a
// solve that ended while another problem was shown or that failed, and the text of a result
// taken from the solved-problems database.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/moves.h"
#include "solve/solve_records.h"
#include "solve/solve_result.h"
#include "solve/window_analysis.h"

class TChessProblem;
struct TChessboard;
struct TStoredSolutionInfo;

// The program's own version, as stored results record it.
constexpr int32_t kProgramVersion = 948;

// The problem's solution-found callback (a TSolutionReport value): records the key move, or
// empties the problem's list when the report has no text.
void ReportSolutionFound(TChessProblem* problem, const void* value);
// The same for one move; a null text empties the list of problem `number`.
void RecordSolutionFound(const TMove& move, const char* text, uint32_t number);
// "Solutions found so far: a, b" for problem `number`; empty when none.
std::string SolutionsSoFarText(uint32_t number);

// 0 when the White move does not mate on `board`, else 1 plus the mate's pattern: 1 plain,
// 2 model, 3 ideal mate.
uint8_t SolutionMateMark(TChessboard& board, TMove move);
// The moves joined by ", ", their pieces and captures taken from `board` (none: no text); a
// non-zero mark appends "x", and " model mate" or "  ideal mate" after it.
std::string FormatSolutionList(const std::vector<TMove>& moves, const std::vector<uint8_t>* marks,
    const TChessboard* board);

// Appends "threat: a, b (#2)" per entry; with `separator` "; " comes first.
void AppendThreatText(std::string& text, const TThreatMap& threats, bool separator);

// The time of a solve: "0.012 sec.", "1.50 sec.", "61.2 sec.", "600 sec.".
std::string FormatSolveSeconds(uint64_t elapsedMs);

// The status text of a solve the user stopped (or whose heuristics dialog was cancelled):
// "Analysis stopped by user", then the keys found up to then and the time as `text` gives them
// ("Analysis stopped by user (0.3 sec.)", "Analysis stopped by user: Qd1-d6 (1.50 sec.)").
extern const char* const kAnalysisStoppedText;
std::string StoppedSolveStatusText(const std::string& text);
// The same for a run the solve time limit cut: "Analysis stopped by the time limit".
extern const char* const kAnalysisCutText;

// What every report of a run says of how it ended (RunEndingOf, solve/solve_records.h).
// The status text of the run's keys and time `text` (only " (time)" without a key): as it is for a
// completed run, after kAnalysisStoppedText for a stopped one and kAnalysisCutText for a cut one.
std::string RunStatusText(TRunEnding ending, const std::string& text);
// The GUI log line of the run on `board`, its keys and time `text`: "Engine has completed: %s" for
// a completed run, "Engine stopped: %s" for one stopped or cut after a key (`keyFound`), and none
// for one stopped or cut before it.
void WriteRunLogLine(const TChessboard& board, TRunEnding ending, bool keyFound, const std::string& text,
    bool allSolutions);
// The report of a run that ended while the window showed another problem, or that the user stopped
// by leaving its problem: a completed run's box and line (ReportSolveCompleted), a failed one's
// error box (ReportSolveError), and a stopped or cut one's line alone (WriteRunLogLine with
// `keysText`, its keys and time), with no box: it did not complete.
void ReportRunBehind(TChessProblem& problem, const TSolveResult& result, const TChessboard& searched,
    const std::string& keysText, bool allSolutions);

// The box of a solve that completed while another problem was shown, and its log line: the keys
// are named from `searched`, the position the run searched, whose FEN the log line gives with the
// run's own mode (`allSolutions`).
void ReportSolveCompleted(TChessProblem& problem, const TSolveResult& result, const TChessboard& searched,
    bool allSolutions);
// The box of a solve that failed while another problem was shown.
void ReportSolveError(TChessProblem& problem, const std::string& message);
// The status text and log line of a result taken from the solved-problems database.
void ReportStoredResult(const TSolveResult& result, const TStoredSolutionInfo& info, const std::string& threat,
    TRunEnding ending, const TChessboard& startBoard, bool allSolutions);

// A reply of the black-defence search: its move, text and value byte.
struct TDefenceCandidate {
    TMove move;
    std::string text;
    uint8_t value = 0;
};
// The reply to report: a queen promotion of the same squares and value in place of a first
// reply that promotes to another piece.
std::pair<TMove, std::string> PreferQueenPromotion(std::vector<TDefenceCandidate>& candidates);
