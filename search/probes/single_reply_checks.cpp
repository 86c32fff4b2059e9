#include "search/probes/single_reply_checks.h"

// stand-in: no check chain is searched, so none is found.
bool ForcesMateBySingleReplyChecks(TChessboard&, uint16_t) { return false; }
