#pragma once
// White's candidate moves of the FindForcedMate node searches, by type, and the bounded node
// search.

#include <cstdint>

#include "board/chessboard.h"

// White's candidates of FindForcedMate type `type` (types 9 to 12 give type 9) into `list` (room
// for kMaxMoves); `repeated` tells that the line repeats. Returns their number.
uint8_t FfmGeneratorDispatch(TChessboard& node, uint8_t type, TMove* list, bool repeated);
// White's candidates of the node by the thread's FfmType into `list` (room for kMaxMoves); 0 for
// a type above 9.
// stand-in: the verified generators (FfmWithOtherHeuristics 1, or the custom flag) are not
// built yet; every type goes to FfmGeneratorDispatch.
uint8_t FfmCandidateDispatch(TChessboard& node, TMove* list, bool repeated);
// The candidates of type 3 and of type 0.
uint8_t GenerateFfmCandidates3(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates0(TChessboard& node, TMove* list, bool repeated);

// The FindForcedMate node search within `budget` White moves, with the thread's type; true when
// it finds the mate.
bool FfmSearchForMoveLimit(TChessboard& node, int16_t budget);
// stand-in: #82 the FindForcedMate search of a candidate evaluation over `budget` White moves
// (checks and exceptions); it finds no mate.
bool FfmSearchForCandidates(TChessboard& node, uint16_t budget);
