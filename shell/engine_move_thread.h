#pragma once
// The engine's move for a problem without stipulation, on its own thread: the engine chooses a
// move in the shown position, the move is played on the board and named in the status line, or
// a box says that no move was found.

#include <atomic>
#include <cstdint>

class TChessProblem;
struct TChessboard;

// 1 while an engine move is searched; another one is not started meanwhile.
extern std::atomic<uint8_t> EngineMoveRunning;

// The thread's body. `problem` and `shown` (the board the window showed at the start) are its
// arguments; the window's globals are read only to tell whether the problem is still shown.
void EngineMoveThread(TChessProblem& problem, TChessboard& shown);
