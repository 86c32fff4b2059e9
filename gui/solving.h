#pragma once
// The solve commands of the window: which solving thread a request starts, and the stop,
// pause, resume and steering of the current problem's solve. GUI thread only.

#include <cstdint>

// Starts the solve of the current problem (or the analysis of the shown board) for the first
// solution, or for all solutions.
void StartSolving(bool allSolutions);
// Stops the solve of the current problem and waits until its search has left the engine.
void StopSolving();
// Pauses the current problem's solve, or only the worker thread the progress panel shows.
void PauseSolving(bool oneThread);
void ResumeSolving();
// Steers the analysis at `ply` (599: the first move) of `thread` (-1 all): 0 skips the move
// under analysis, 1 swaps it with the next one, 2 moves it to the end of the list.
void SendSearchControlRequest(uint16_t ply, int16_t thread, uint8_t mode);
