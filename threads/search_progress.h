#pragma once
// The program-wide progress callback of the search. The solving threads install it; the nodes
// call it at their progress points. Null while none is installed.
//
// Called with a node and 0: the search has reached that node. Called with no node and a worker's
// identity (the address of its thread data): that worker has ended or left the root work, and
// the consumer forgets its entry.

#include <atomic>
#include <cstdint>

struct TChessboard;

using TSearchProgressCallback = void (*)(TChessboard* node, uint64_t worker);

extern std::atomic<TSearchProgressCallback> g_pfnSearchProgress;
