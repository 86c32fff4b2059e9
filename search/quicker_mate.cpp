#include "search/quicker_mate.h"

// stand-in: the quicker-mate search is not built yet; no quicker mate is found.
bool LookForQuickerMateAdaptive(TChessboard& /*node*/) { return false; }
