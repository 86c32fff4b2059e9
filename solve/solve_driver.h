#pragma once
// The per-problem solve driver.

#include <cstdint>

class TChessProblem;

// Settles the problem's root thread count: its THREADS value when given, else `threads`, and 0
// means the physical cores (at most 255). Rebuilds the start board when it does not fit the
// count (a root board for 2 or more threads, else a plain board), keeping its squares.
void SetProblemThreadCount(TChessProblem& problem, uint8_t threads);
