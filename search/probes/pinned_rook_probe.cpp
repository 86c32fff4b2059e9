#include "search/probes/pinned_rook_probe.h"

// stand-in: #84 the pinned-rook probe is not built yet; it proves nothing.
bool ProbeMateWithPinnedBlackRook(TChessboard& /*node*/, TMove* /*move*/) { return false; }
