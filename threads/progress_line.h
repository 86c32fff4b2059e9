#pragma once
// The console side of a solve's progress: the progress line printer that a windowless solve
// installs as the search's progress callback, and the thread-count label of the result lines.

#include <cstddef>
#include <cstdint>
#include <string>

struct TChessboard;

// "SnglSolution," for modes 1 and 5, "AllSolutions," for 2 and 6, nothing for any other mode,
// followed by `count` right-aligned in two characters and "thrd(s)".
std::string ThreadCountText(uint8_t mode, size_t count);

// The progress callback of a windowless solve: writes the node's progress line to the console.
// The line is written as text, never as a format, so a '%' in it comes out once. A call without
// a node (a worker leaving) writes nothing; `worker` is not used.
void PrintProgressCallback(TChessboard* node, uint64_t worker);
