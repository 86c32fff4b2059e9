#pragma once
// Steps of the heuristic set-up that decide how the black king is held: in its band, in its
// sub-band, or surrounded, and the king kept near a corner. Each is one numbered step of
// PrepareHeuristics.

#include "heuristics/setup/setup_run.h"

// Sets SH_DONTLETKINGOUTOFBAND as strict, clears SH_ASSERTBLACKKINGSURROUNDED and the open flag.
void SetKingBand(TSetupRun& run);
// Replaces the band by SH_ASSERTBLACKKINGSURROUNDED; `bandTwoToo` clears the sub-band as well.
void SurroundBlackKing(TSetupRun& run, bool bandTwoToo = false);

void BandStep(TSetupRun& run);  // 19
// Keeps White's figures; with White's few pawns going before the promotion, lifts every band,
// surround, save-queen and queen-check bit and runs the search in safe mode.
void FiguresStep(TSetupRun& run);              // 20
void SurroundCandidatesStep(TSetupRun& run);   // 21
void SurroundWithoutBandStep(TSetupRun& run);  // 22
// Looks for the key white figure; a strict band that then fails its trial loses its strictness,
// and off the edge the band itself, and steps 20 to 23 run a second time.
void KeyFigureStep(TSetupRun& run);               // 23
void KeyRookOnEdgeStep(TSetupRun& run);           // 24
void CrowdedEdgeKingStep(TSetupRun& run);         // 25
void SurroundWithoutFlightsStep(TSetupRun& run);  // 26
void DoubleCheckSurroundStep(TSetupRun& run);     // 31
void BandTwoStep(TSetupRun& run);                 // 32
void QueenRelaxationStep(TSetupRun& run);         // 33
void StrictnessStep(TSetupRun& run);              // 34
void SurroundManyOfficersStep(TSetupRun& run);    // 35
void SurroundNextToRookStep(TSetupRun& run);      // 46
void StrictBandTwoStep(TSetupRun& run);           // 51
void KingNearCornerStep(TSetupRun& run);          // 52
