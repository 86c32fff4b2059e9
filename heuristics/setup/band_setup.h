#pragma once
// Steps of the heuristic set-up that decide how the black king is held: in its band, in its
// sub-band, or surrounded, and the king kept near a corner. Each is one numbered step of
// PrepareHeuristics.

#include "heuristics/setup/setup_run.h"

// Sets SH_DONTLETKINGOUTOFBAND as strict, clears SH_ASSERTBLACKKINGSURROUNDED and the open flag.
void SetKingBand(TSetupRun& run);
// Replaces the band by SH_ASSERTBLACKKINGSURROUNDED; `bandTwoToo` clears the sub-band as well.
void SurroundBlackKing(TSetupRun& run, bool bandTwoToo = false);

// Keeps White's figures; with White's few pawns going before the promotion, lifts every band,
// surround, save-queen and queen-check bit and runs the search in safe mode.
void FiguresStep(TSetupRun& run);                 // 20
void SurroundWithoutBandStep(TSetupRun& run);     // 22
void KeyRookOnEdgeStep(TSetupRun& run);           // 24
void SurroundWithoutFlightsStep(TSetupRun& run);  // 26
void DoubleCheckSurroundStep(TSetupRun& run);     // 31
void SurroundManyOfficersStep(TSetupRun& run);    // 35
void StrictBandTwoStep(TSetupRun& run);           // 51
void KingNearCornerStep(TSetupRun& run);          // 52
