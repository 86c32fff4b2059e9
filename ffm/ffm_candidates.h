#pragma once
// White's candidate moves of the FindForcedMate node searches, by type.

#include <cstdint>

#include "board/chessboard.h"
#include "ffm/ffm_threat_sources.h"

// White's candidates of FindForcedMate type `type` into `list` (room for kMaxMoves), written from
// list[0]; their number is returned. Types 10 to 12 give type 9, types above 12 nothing (the list
// untouched). `repeated` (the line repeats) reaches the types 1 and 2 only, which then add their
// threat scan. The plain forms, and the Verified forms, whose threat scans add the single-reply
// rule.
uint8_t FfmGeneratorDispatch(TChessboard& node, uint8_t type, TMove* list, bool repeated);
uint8_t FfmGeneratorDispatchVerified(TChessboard& node, uint8_t type, TMove* list, bool repeated);
// White's candidates of the node by the thread's FfmType, in the Verified forms when
// FfmWithOtherHeuristics is 1 or the custom flag is set; 0 for a type above 9, the list untouched.
uint8_t FfmCandidateDispatch(TChessboard& node, TMove* list, bool repeated);

// Type 0: the legal checks, and with two or more white queens the captures of a black queen or of
// White's checker.
uint8_t GenerateFfmCandidates0(TChessboard& node, TMove* list);
// The node candidates of types 1 to 9, plain and Verified: written from list[0] (room for
// kMaxMoves), their number returned. Types 1 and 2 add their threat scan when `repeated` is set.
uint8_t GenerateFfmCandidates1(TChessboard& node, TMove* list, bool repeated);
uint8_t GenerateFfmCandidates1Verified(TChessboard& node, TMove* list, bool repeated);
uint8_t GenerateFfmCandidates2(TChessboard& node, TMove* list, bool repeated);
uint8_t GenerateFfmCandidates2Verified(TChessboard& node, TMove* list, bool repeated);
uint8_t GenerateFfmCandidates3(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates3Verified(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates4(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates4Verified(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates5(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates5Verified(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates6(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates6Verified(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates7(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates7Verified(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates8(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates8Verified(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates9(TChessboard& node, TMove* list);
uint8_t GenerateFfmCandidates9Verified(TChessboard& node, TMove* list);

// The candidate finders of the reply lists, one per FindForcedMate type, each with its Verified
// twin: they answer 0 exactly when the node generator of the type does, and otherwise stop at the
// first source that finds something (the count in list[0..]). Types 1 and 2 also take the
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

// The root candidates of each FindForcedMate type, with the Verified twins of types 1 to 9: the
// node candidates of the type, the root threat moves and, when neither lists it, `rootMove` (the
// move the root examines, a copy) if it is legal and threatens mate; written from list[0] (room
// for kMaxMoves), their number returned. `threat` is the repetition answer the roots of types 1
// and 2 pass.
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
// The root move is a king step from more than two squares off the black king to exactly two:
// its threat is tested as a mate in three, any other root move's as a mate in one.
bool IsRootKingApproach(const TChessboard& node, const TMove& move);

// Whether White, to move in `node`, forces mate within `budget` White moves (and the node's
// half-moves left) playing only candidates of type 2 (checks and exceptions) after a quicker-mate
// probe, against every reply the Verified reply list keeps. A reply that holds on a repeating
// line is searched again with type-3 candidates. The Next form plays type-3 candidates
// throughout. False also when the search was stopped.
bool FfmSearchForCandidates(TChessboard& node, uint16_t budget);
bool FfmSearchForCandidatesNext(TChessboard& node, uint16_t budget);
