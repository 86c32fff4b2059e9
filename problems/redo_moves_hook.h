#pragma once
// The window's list of moves to redo, reached from the core. A move made from text tells the
// window, which drops a redone move from the list or empties it for any other move. The window
// installs the hook; without a window (headless runs, tests) it stays null and nothing is told.

#include <atomic>
#include <cstdint>

#include "board/types.h"

// `problemNumber` is a problem's number, or -1 for the problem the window shows.
using TRedoMovesHook = void (*)(const TMove& move, int64_t problemNumber);

extern std::atomic<TRedoMovesHook> g_pfnUpdateRedoMoves;

// Calls the installed hook, if any.
inline void NotifyRedoMoves(const TMove& move, int64_t problemNumber)
{
    if (const TRedoMovesHook hook = g_pfnUpdateRedoMoves.load(std::memory_order_acquire))
        hook(move, problemNumber);
}
