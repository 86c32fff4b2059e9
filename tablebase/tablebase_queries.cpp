#include "tablebase/tablebase_queries.h"

// stand-in: #85 no query is started yet, so nothing raises the count.
std::atomic<uint32_t> TablebaseQueriesInFlight{0};

// stand-in: #85 nothing is saved or asked yet; the callers see a tablebase that is switched off.
void ClearSavedTablebaseData() {}

// stand-in: #85 there are no saved answers to read.
void LoadTablebaseData(const TChessboard& /*board*/, bool /*flag*/) {}

// stand-in: #85 no query is started, so no answer ever comes.
bool StartTablebaseQueryThread(const TChessboard& /*board*/, TTablebaseReport /*report*/) { return false; }
