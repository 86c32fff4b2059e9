#include "search/probes/black_move_probe.h"

// stand-in: unsettled the probe's rule is not given anywhere yet; it answers the start value 1, so
// the single-reply term adds nothing.
uint8_t ProbeAfterBlackMove(TChessboard&, const TMove&) { return 1; }
