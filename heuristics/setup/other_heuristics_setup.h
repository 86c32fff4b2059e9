#pragma once
// Steps of the heuristic set-up that decide the heuristics outside the band and surround group:
// the sea snake, FindForcedMate, save queen or rook, the promoted pieces, the black king's
// recession, the queen checks, the exclusions between heuristics, the sweeping rook, safe mode
// and the markers of the blocked-figure list. Each is one numbered step of PrepareHeuristics.

#include "heuristics/setup/setup_run.h"
#include "search/probes/sea_snake.h"

// The most squares a blocked-figure list holds.
constexpr uint8_t kMaxBlockedFigures = 8;

// Sets SH_SEASNAKE and stores the snake's squares and piece when its first square is found and
// all four are squares of the board; otherwise changes nothing. Answers whether it stored.
bool StoreSeaSnake(TChessboard& node, const TSeaSnakeRecord& snake);

// Step 6 keeps the one black piece that avoids mate in one in the run for step 46.
void MainDiagonalStep(TSetupRun& run);  // 6

void SeaSnakeStep(TSetupRun& run);              // 7
void SingleQueenMateStep(TSetupRun& run);       // 8
void FindForcedMateStep(TSetupRun& run);        // 14
void SaveQueenRookStep(TSetupRun& run);         // 15
void PromotedPiecesStep(TSetupRun& run);        // 16
void BlackKingRecedeStep(TSetupRun& run);       // 17
void QueenChecksStep(TSetupRun& run);           // 18
void KeyFigureListStep(TSetupRun& run);         // 27
void SingleQueenKingsNearStep(TSetupRun& run);  // 30
// White's moves go in a bounded list; a sea snake found here is kept in the run.
void SeaSnakeOnRequestStep(TSetupRun& run);         // 36
void PruneTrackedStep(TSetupRun& run);              // 37
void SeaSnakeConsequencesStep(TSetupRun& run);      // 38
void ExclusionStep(TSetupRun& run);                 // 39
void PromotedPieceTrialStep(TSetupRun& run);        // 40
void ZugzwangStep(TSetupRun& run);                  // 41
void MarkersStep(TSetupRun& run);                   // 42
void PromotedPieceQueenChecksStep(TSetupRun& run);  // 43
void MainDiagonalExclusionStep(TSetupRun& run);     // 44
void SweepingRookStep(TSetupRun& run);              // 48
void SafeModeStep(TSetupRun& run);                  // 50
void BishopPawnCaseStep(TSetupRun& run);            // 54
void TrackedListMarkersStep(TSetupRun& run);        // 55
// The blocked figures after the forced exchange line join the root's list; a square the list
// refuses leaves the others to be added.
void ForcedExchangeStep(TSetupRun& run);     // 56
void AllFiguresBlockedStep(TSetupRun& run);  // 57
