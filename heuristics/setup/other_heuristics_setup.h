#pragma once
// Steps of the heuristic set-up that decide the heuristics outside the band and surround group:
// the sea snake, FindForcedMate, save queen or rook, the promoted pieces, the black king's
// recession, the queen checks, the exclusions between heuristics, the sweeping rook, safe mode
// and the markers of the blocked-figure list. Each is one numbered step of PrepareHeuristics.

#include "heuristics/setup/setup_run.h"

void SeaSnakeStep(TSetupRun& run);                  // 7
void FindForcedMateStep(TSetupRun& run);            // 14
void SaveQueenRookStep(TSetupRun& run);             // 15
void PromotedPiecesStep(TSetupRun& run);            // 16
void BlackKingRecedeStep(TSetupRun& run);           // 17
void QueenChecksStep(TSetupRun& run);               // 18
void SingleQueenKingsNearStep(TSetupRun& run);      // 30
void PruneTrackedStep(TSetupRun& run);              // 37
void SeaSnakeConsequencesStep(TSetupRun& run);      // 38
void ExclusionStep(TSetupRun& run);                 // 39
void PromotedPieceTrialStep(TSetupRun& run);        // 40
void PromotedPieceQueenChecksStep(TSetupRun& run);  // 43
void MainDiagonalExclusionStep(TSetupRun& run);     // 44
void SweepingRookStep(TSetupRun& run);              // 48
void SafeModeStep(TSetupRun& run);                  // 50
void TrackedListMarkersStep(TSetupRun& run);        // 55
