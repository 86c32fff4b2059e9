#include "search/king_band_search.h"

// stand-in: #81 the king-band rerun is not built yet; it is never tried.
bool CanRetryWithKingBandHeuristic(TChessboard& /*node*/) { return false; }

// stand-in: #81 the king-band rerun is not built yet; it finds nothing.
int8_t SearchWithKingBandHeuristic(TChessboard& /*node*/) { return kNodeNoMate; }
int8_t SearchWithKingBandHeuristicLogged(TChessboard& /*node*/) { return kNodeNoMate; }
int8_t SearchWithKingBandHeuristicLevel2(TChessboard& /*node*/) { return kNodeNoMate; }

// stand-in: #81 the colour-bound bishop test is not built yet; it never holds.
bool TestColourBoundBlackBishop(TChessboard& /*node*/) { return false; }
bool TestColourBoundBlackBishopLogged(TChessboard& /*node*/) { return false; }
bool TestColourBoundBlackBishopLevel2(TChessboard& /*node*/) { return false; }
