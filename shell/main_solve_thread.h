#pragma once
// The main solve of a problem on its own thread: prepares the problem, runs the solve driver,
// and reports the outcome (status line, GUI log, boxes, the key played on the board).

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "board/moves.h"
#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "solve/solve_records.h"

struct TChessboard;

// The thread's body; `problem` is its argument and is not read from any global. `showMode`:
// the solve-and-show mode was on when the solve was asked for.
void MainSolveThread(TChessProblem& problem, bool showMode);

// The pause of an animated key: 100 ms while the regression test runs, else 800 ms.
uint32_t KeyAnimationMs();

// The threat text after the run's first key `key` on `board` ("; threat: ..."), for the report of
// a run that ended as `ending` says. Tells the view of the moment first.
std::string ThreatTextAfterKey(const TChessProblem& problem, TChessboard& board, const TMove& key, TRunEnding ending);

// Whether `problem` is the one the window shows.
bool IsProblemShown(const TChessProblem& problem);

// Where the reports of a window's thread of a problem go: to the window while the problem is
// shown; to the problem's own line, with the box naming the problem, once the window has left
// it; to its own line alone when the user stopped the solve by leaving the problem, also while
// the window has not yet moved.
enum class TReportPlace : uint8_t { Window, ProblemLeft, StoppedByLeaving };
TReportPlace ReportPlaceOf(const TChessProblem& problem);
// A run's status text, shown while its report goes to the window: the status line is the shown
// problem's, not that of a run the window has left.
void SetRunStatusText(const TChessProblem& problem, const std::string& text);
// Decides the place under DisplayLock, so that the window does not change problem meanwhile, and
// acts on it there: at the window `atWindow` runs (the status line); elsewhere `key`, when given,
// is played for the side to move from `from` (null: the problem's current board) on the problem's
// own line, whose current board becomes the position after it (`*child`, null when refused), and
// the problem's redo list follows. A `from` that is no longer the line's current board (the user
// discarded it) takes no move.
// A report with `atWindow` is the run's final one. A solve stopped by leaving keeps `kept`, what a
// Stop would have shown at the window, for a stay on the problem after all.
// `stoppedTakesKey` false: a run stopped by leaving takes no move either (a key whose animation
// the window refused after the stop).
TReportPlace SettleReport(TChessProblem& problem, TChessboard* from, const TMove* key, TChessboard** child,
    const std::function<void()>& atWindow, const TChessProblem::TKeptReport* kept = nullptr,
    bool stoppedTakesKey = true);
// The user has stopped `problem`'s run by leaving it (true), or a run of it reports to the
// window again (false: a run starts, or the window shows the problem again). A run that has
// settled its report but not yet ended (its key's animation) counts as stopped too: it plays
// nothing more at the window.
void NoteSolveLeftByStop(TChessProblem& problem, bool left);
// A Yes to leaving `problem` stops its run: while the run's search goes on (its ending is not yet
// fixed), it is marked as stopped by leaving and its stop requested, so that it ends stopped. A run
// whose search has ended is not marked: it ended as it did, and reports by the leaving's place
// (NoteProblemLeft). True when it was marked. The caller requests the stop in either case.
bool NoteStoppedByLeavingWhileSearching(TChessProblem& problem);
// A leaving of `problem` has gone on past its last question (true): the reports of its runs are
// told behind the window from here on, also before the window moves. False: the leaving stayed
// after all, and they go to the window again while the problem is shown.
void NoteProblemLeft(TChessProblem& problem, bool left);
// The user stays on `problem` after a Yes to leaving it: clears the mark and hands over the
// report kept meanwhile (empty texts when none). False when the problem was not marked.
bool TakeStoppedReport(TChessProblem& problem, TChessProblem::TKeptReport& kept);

// The solve-and-show mode after a step of the shown `problem` that left the board at `after`
// (none: the step played no move); `mate`: the move played mates. True when the show goes on from
// there, as it does while the mode is on, running or paused, and the line has not ended: the
// position has half-moves left and is no mate (a problem may mate sooner than stated); the next
// step of a paused mode waits for Resume. Otherwise the mode ends, and the menus and the START
// button follow. A problem that is no longer shown leaves the mode alone.
bool MainVariantShowGoesOn(const TChessProblem& problem, const TChessboard* after, bool mate);
// Ends the solve-and-show mode of the shown `problem`: a step found nothing to play or failed.
void EndMainVariantShow(const TChessProblem& problem);

// The busy mark of a window thread's run: the dispatcher marks the problem busy before the thread
// starts, so that a Stop, and a Yes to leaving, wait for the thread; the thread marks it idle once
// it has left its search (Leave), and at the latest as it ends.
class TSearchBusyMark {
public:
    explicit TSearchBusyMark(TChessProblem& problem) : m_rProblem(problem) {}
    ~TSearchBusyMark() { Leave(); }
    TSearchBusyMark(const TSearchBusyMark&) = delete;
    TSearchBusyMark& operator=(const TSearchBusyMark&) = delete;
    void Leave() { m_rProblem.m_ctl.m_bIdle.store(1, std::memory_order_release); }

private:
    TChessProblem& m_rProblem;
};

// The problem's own stipulation half-moves again at the end of an analysis of a later position,
// which ran with that position's: under DisplayLock, under which the window rewrites them.
void RestoreOriginalPlies(TChessProblem& problem);

// A box with one OK button through the window's prompt.
void ShowThreadBox(const std::string& caption, const std::string& text, platform::PromptIcon icon);

// How a save of the solved positions' file at `path` went: a failure is told in one box, in the
// program's language, and not again while that file keeps failing.
void ReportSolvedPositionsSave(const std::string& path, bool saved);

// The text of the exception being handled; call only inside a catch block.
std::string CurrentExceptionText();
// An analysis of the shown position failed: a box while its problem is shown, else the box
// naming the problem.
void ReportAnalysisError(TChessProblem& problem, const std::string& message);

// The start gate of an analysis thread: waits, yielding, until `other` and the animations are
// idle, then counts the thread in `own`; the count goes out with the object.
template <std::atomic<int32_t>& Own, std::atomic<int32_t>& Other, std::atomic<uint64_t>& Animations>
class TAnalysisThreadGate {
public:
    TAnalysisThreadGate()
    {
        while (Other.load() != 0 || Animations.load() != 0)
            std::this_thread::yield();
        Own.fetch_add(1);
    }
    ~TAnalysisThreadGate() { Own.fetch_sub(1); }
    TAnalysisThreadGate(const TAnalysisThreadGate&) = delete;
    TAnalysisThreadGate& operator=(const TAnalysisThreadGate&) = delete;
};
