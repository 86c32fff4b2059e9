#include "search/probes/single_reply_checks.h"

// stand-in: #81 no check chain is searched, so none is found.
bool ForcesMateBySingleReplyChecks(TChessboard&, uint16_t) { return false; }
