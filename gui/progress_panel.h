#pragma once
// The progress panel: the strip under the board that shows what the running solve does (its
// solutions so far, the pass and heuristic set, the memory and thread figures, the line of
// moves a search thread analyses, the share done and the positions examined), the candidate
// moves of a hovered ply, and the elapsed seconds of each running solve.
//
// The search reports through OnSearchProgress on its own threads. The report takes DisplayLock,
// is dropped within 500 ms of the last one, copies what the strip shows, and asks the GUI thread
// to repaint the strip. The painting copies the state under DisplayLock and then the panel's own
// lock, always in that order.

#include <QColor>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/moves.h"

class QPainter;
struct TChessboard;
class TChessProblem;
class TThreadAnalysisData;

// Reports closer together than this are dropped.
constexpr uint64_t kProgressThrottleMs = 500;
// The strip in client pixels without the enlarged panel, and the right panel's origin.
constexpr QRect kProgressStrip(QPoint(55, 470), QPoint(610, 502));
constexpr QPoint kProgressPanelOrigin(435, 130);

// The search's progress callback (threads/search_progress.h): a node of a running search, or
// none with a worker's identity when that worker ends.
void OnSearchProgress(TChessboard* node, uint64_t worker);
// Installs OnSearchProgress as the search's progress callback.
void InstallProgressCallback();
// Forgets the report times, thread numbers and figures (a new program, a test).
void ResetProgressPanel();

// Draws the strip in `strip` and the candidate list at `panel`. Takes DisplayLock (again when
// the caller holds it) and then the panel lock.
void DrawProgressPanel(QPainter& painter, const QRect& strip, const QPoint& panel);
// The strip's rectangle for the enlarged panel's extra height.
QRect ProgressStripRect(int extraHeight);
// From any thread: repaints only the strip; a node's thread data becomes the source of the
// candidate lists.
void RedrawProgressStrip(TChessboard* node);
// When the candidate lists come from `data`, they come from `replacement` from now on; answers
// the source before the call.
TThreadAnalysisData* ForgetProgressSource(TThreadAnalysisData* data, TThreadAnalysisData* replacement);
// The mouse is at `point` of the view: updates the hover of the line and the pass line and
// repaints as needed; true when the point is in the strip outside the pass line.
bool TrackProgressHover(const QPoint& point);

// The pass line's hover items for the node's heuristic set, with their colours: while the
// node's thread is in its forced-mate stage the stage heuristics in orange-red and the rest in
// blue; otherwise with the forced-mate bit, unless it runs with the other heuristics, all but
// that bit in grey; else all blue.
std::vector<std::pair<std::string, QColor>> HeuristicItems(const TChessboard& node, uint32_t set);
// The running threads after "Thrds=": the first level's less those finished, then "*" and the
// thread count of each further level ("8*8"), then "+" and the extra threads when there are any;
// empty without scheduler levels or in an analysis.
std::string RunningThreadsText(const TChessProblem& problem);
// The figures line: "TR=" and the temporary register's memory, " GR=" and the global
// register's when it holds data, " Thrds=" and `threads` when not empty; memory as "%dMB" below
// 1000 MiB, else "%0.1fGB".
std::string FiguresLineText(uint64_t registerElements, uint64_t globalRegisterBytes, const std::string& threads);
// The pass line, built in English: "Pass " and the pass number; below pass 2 a sub-pass other
// than 0 as the letter that many places after "a" ("Pass 1c" for 2); " SH(" and the heuristic set
// in lower-case hexadecimal and "h)" when the set is not 0, a blank, then "Safe mode ON " in safe
// mode.
std::string PassLineText(int pass, uint8_t subPass, uint32_t heuristics, bool safeMode);
// The pass line of the last report as the strip shows it, in the current language.
std::string ProgressPassLineText();
// The figures line of the last report.
std::string ProgressFiguresText();

// The most candidate moves the list of a hovered ply shows.
constexpr int kCandidateListRoom = 248;
// The candidates copied for the hovered line entry by the last report; empty while no entry is
// hovered or no report has come since the hover began.
std::vector<TMove> HoveredCandidates();

// The cell of candidate `index` of a list drawn at `origin`: 20 moves a column, 50 pixels apart.
QRect CandidateCell(int index, const QPoint& origin);
// One candidate's text, "e2-e4", with "K", "B", "R", "Q" or "N" after a move of those kinds;
// empty for a move the list skips.
std::string CandidateText(const TMove& move);

// The elapsed seconds of a solve: "0:59", "1:00", "1:00:00".
std::string FormatElapsedTime(int64_t seconds);
// The one-second timers of the problems: those of `running` run, every other one stands (GUI
// thread; the window's accounts of its runs, gui/busy_indicator.h, decide).
void FollowProblemTimers(const std::set<uint32_t>& running);
// Whether the timer of problem `number` runs (GUI thread).
bool ProblemTimerRunning(uint32_t number);
// The seconds counted for problem `number`.
int64_t ProblemElapsedSeconds(uint32_t number);
// Repaints the elapsed time of problem `number` when it is the current problem.
void ShowProblemElapsedTime(uint32_t number);
// The solve driver's question: resets the problem's count and answers whether the regression
// test runs.
bool IsRegressionTestRunning(uint32_t number);
// Where the elapsed time is drawn, in place of the Move back and Redo buttons.
constexpr QRect kElapsedTimeRect(QPoint(432, 103), QPoint(495, 120));
