#include "board/short_forcing_searches.h"

// stand-in: no checking line is searched, so none is found.
bool CanWhiteKeepCheckingSafely(TChessboard&, uint16_t) { return false; }
