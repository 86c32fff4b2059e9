#pragma once
// Queries of the online tablebase on a thread of their own, and the saved answers.

#include <atomic>
#include <cstdint>
#include <string>

struct TChessboard;

// Called on the querying thread when a query ends: the key (the position's FEN with '_' for
// blanks) and the result byte.
using TTablebaseReport = void (*)(const std::string& key, int8_t result);

// Queries started and not yet ended, process-wide. Whoever frees problems that a query may still
// name (a reload, an open, the exit) waits until it reads 0.
extern std::atomic<uint32_t> TablebaseQueriesInFlight;

// Empties the saved answers held in memory.
void ClearSavedTablebaseData();
// Reads and merges the saved answers for the board's position.
void LoadTablebaseData(const TChessboard& board, bool flag);
// Asks the tablebase about the board on a detached thread that calls `report` when done.
// False when no query was started (tablebase use off, or no thread): `report` is then never
// called.
bool StartTablebaseQueryThread(const TChessboard& board, TTablebaseReport report);
