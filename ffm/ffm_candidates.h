#pragma once
// White's candidate moves of the FindForcedMate node searches, by type.

#include <cstdint>

#include "board/chessboard.h"
#include "ffm/ffm_threat_sources.h"

// White's candidates of FindForcedMate type `type` (types 9 to 12 give type 9) into `list` (room
// for kMaxMoves); `repeated` tells that the line repeats. Returns their number.
uint8_t FfmGeneratorDispatch(TChessboard& node, uint8_t type, TMove* list, bool repeated);
// White's candidates of the node by the thread's FfmType into `list` (room for kMaxMoves); 0 for
// a type above 9.
// stand-in: #96 the verified generators (FfmWithOtherHeuristics 1, or the custom flag) are not
// built yet; every type goes to FfmGeneratorDispatch.
uint8_t FfmCandidateDispatch(TChessboard& node, TMove* list, bool repeated);
// The candidates of type 3 and of type 0.
uint8_t GenerateFfmCandidates3(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates0(TChessboard& node, TMove* list, bool repeated);

// The candidate finders of the reply lists, one per FindForcedMate type, each with its verified
// twin (FfmWithOtherHeuristics 1, or the custom flag): White's candidates written from list[0]
// (room for kMaxMoves), their number returned, 0 when there is none. Types 1 and 2 also take the
// repetition answer of the line.
uint8_t FindFfmCandidates1(TChessboard& node, TMove* list, uint8_t repeated);
uint8_t FindFfmCandidates1Verified(TChessboard& node, TMove* list, uint8_t repeated);
uint8_t FindFfmCandidates2(TChessboard& node, TMove* list, uint8_t repeated);
uint8_t FindFfmCandidates2Verified(TChessboard& node, TMove* list, uint8_t repeated);
uint8_t FindFfmCandidates3(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates3Verified(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates4(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates4Verified(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates5(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates5Verified(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates6(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates6Verified(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates7(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates7Verified(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates8(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates8Verified(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates9(TChessboard& node, TMove* list);
uint8_t FindFfmCandidates9Verified(TChessboard& node, TMove* list);

// The root candidates of each FindForcedMate type, with the verified twins of types 1 to 9:
// written from list[0] (room for kMaxMoves), their number returned. `rootMove` is the move the
// root examines (a copy); `threat` is the repetition answer the roots of types 1 and 2 pass.
uint8_t GenerateFfmRootCandidates0(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates1(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates1Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates2(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates2Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates3(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates3Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates4(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates4Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates5(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates5Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates6(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates6Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates7(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates7Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates8(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates8Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates9(TChessboard& node, TMove* list, TMove rootMove, bool threat);
uint8_t GenerateFfmRootCandidates9Verified(TChessboard& node, TMove* list, TMove rootMove, bool threat);
// stand-in: #96 the FindForcedMate search of a candidate evaluation over `budget` White moves
// (checks and exceptions); it finds no mate.
bool FfmSearchForCandidates(TChessboard& node, uint16_t budget);
