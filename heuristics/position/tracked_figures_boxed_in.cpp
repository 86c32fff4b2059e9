#include "heuristics/position/tracked_figures_boxed_in.h"

// stand-in: #72 no figure is found boxed in, so no search adds SH_DONTLETFIGUREUNBLOCK on its account.
bool AreBlockedFiguresStillBoxedIn(const TChessboard& /*node*/) { return false; }
