#include "search/moves_log.h"

// stand-in: the moves log is not built yet; nothing is written.
void LogMove(const TChessboard& /*child*/, const TMove& /*move*/, bool /*flag*/) {}
void LogMoveText(const TChessboard& /*node*/, const char* /*text*/) {}
void LogResult(const TChessboard& /*node*/, int8_t /*result*/) {}
