/*
 * Defines the hook pointer, null until a window installs its function.
 */
#include "problems/redo_moves_hook.h"

std::atomic<TRedoMovesHook> g_pfnUpdateRedoMoves{nullptr};
