#pragma once
// The main solve of a problem on its own thread: prepares the problem, runs the solve driver,
// and reports the outcome (status line, GUI log, boxes, the key played on the board).

#include <cstdint>

class TChessProblem;

// The thread's body; `problem` is its argument and is not read from any global. `showMode`:
// the solve-and-show mode was on when the solve was asked for.
void MainSolveThread(TChessProblem& problem, bool showMode);

// The pause of an animated key: 100 ms while the regression test runs, else 800 ms.
uint32_t KeyAnimationMs();
