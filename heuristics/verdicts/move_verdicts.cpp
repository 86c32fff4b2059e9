#include "heuristics/verdicts/move_verdicts.h"

// stand-in: answers "no objection" until the special heuristics exist.
int8_t GetMoveHeuristicVerdict(TChessboard&, TMove*) { return 0; }
