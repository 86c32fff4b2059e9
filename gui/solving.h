#pragma once
// The solve commands of the window: which solving thread a request starts, and the stop,
// pause, resume and steering of the current problem's solve. GUI thread only.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "shell/program_globals.h"

class TChessProblem;
struct TChessboard;

// Starts the solve of the current problem (or the analysis of the shown board) for the first
// solution, or for all solutions.
void StartSolving(bool allSolutions);
// "Solve and show the whole main variant" (the menu, Alt+F5, a middle click on START): the solve-
// and-show mode with its first step, nothing while a run of the shown problem goes on. A show
// whose first step does not start (no moves left, the start refused) leaves nothing showing as
// running.
void StartMainVariantShow(bool allSolutions);
// The next analysis of the solve-and-show mode, handed over by the thread that played the last
// move, or due after a leaving that stayed or a Resume: nothing while the mode is paused or off,
// while a step of it runs, or while a leaving's questions or a stop's wait hold it up. When no
// step starts (the line has ended, or the start was refused) the mode ends.
void ContinueMainVariantShow();
// Ends the solve-and-show mode; the menus and the START button follow.
void EndMainVariantShowMode();
// Stops the solve of the current problem and waits until its search has left the engine; while
// global-register loads hold it up the status line says so.
void StopSolving();
// That status text in the chosen language.
const char* GlobalRegisterLoadPendingText();
// Pauses the current problem's solve, or only the worker thread the progress panel shows.
void PauseSolving(bool oneThread);
void ResumeSolving();
// Steers the analysis at `ply` (599: the first move) of `thread` (-1 all): 0 skips the move
// under analysis, 1 swaps it with the next one, 2 moves it to the end of the list.
void SendSearchControlRequest(uint16_t ply, int16_t thread, uint8_t mode);

// The stack of a solving thread for `halfMoves`: 2048 bytes a half-move, at least 1 MiB; with
// `roundToOdd` the half-moves are first rounded down to an odd number.
size_t SolveStackBytes(uint16_t halfMoves, bool roundToOdd);

// Set while the temporary register is cleared before a main solve.
extern std::atomic<bool> ClearingRegister;

// Asks `problem`'s run to stop (a whole pause ends first), without waiting for it.
void RequestStop(TChessProblem& problem);
// Stops the solve of `problem` when it runs and waits, keeping the window alive, until its
// solving threads have ended (a problem about to be deleted).
void StopProblemAndWait(TChessProblem& problem);
// Waits, keeping the window alive, until every solving thread has ended, and joins them. A
// running solve-and-show presentation ends: no thread hands over to a next one meanwhile.
void WaitForSolvingThreads();
// Whether a solving thread of `problem` (null: of any problem) is at work: from its start until
// its body returns, also after it has taken its problem out of the running set.
bool HasLiveSolvingThread(const TChessProblem* problem);
// Waits, keeping the window alive and ignoring the solve commands, until no solving thread of
// `problem` (null: of any problem) is at work; the ended threads are then joined.
void WaitForSolvingThreadsOf(const TChessProblem* problem);
// Solving threads that have not been joined yet.
size_t SolvingThreadCount();
// Whether a command that waits for a solve (a stop) is in progress; other commands are ignored
// meanwhile.
bool SolveWaitInProgress();

// A move by hand on a game: the engine answers it 200 ms later. The game's run is marked from
// now on, its answer asked for: a Stop, a leaving's question and the waits see it.
void AnswerHandMove(TChessProblem& game, TChessboard& board);
// A command that changes the shown line, given while the shown problem's run is marked: after its
// search it is carried out once the run has ended (its report and its key's animation done),
// during the search not at all. False when no run of the shown problem is marked: the caller
// carries it out now.
bool DeferWhileRunReports(std::function<void()> command);
