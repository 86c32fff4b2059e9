/*
 * Defines the one shared callback pointer, which starts as null.
 */
#include "threads/search_progress.h"

std::atomic<TSearchProgressCallback> g_pfnSearchProgress{nullptr};
