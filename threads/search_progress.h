#pragma once
// The program-wide progress callback of the search. The solving threads install it; the nodes
// call it at their progress points. Null while none is installed.

#include <atomic>

struct TChessboard;

using TSearchProgressCallback = void (*)(TChessboard* node, int reason);

extern std::atomic<TSearchProgressCallback> g_pfnSearchProgress;
