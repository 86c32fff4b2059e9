#pragma once
// The sources of White's FindForcedMate candidates: the threat scans by type, their finder twins,
// the mate-threatening adders, the capture adders and the root threat stage.
//
// Every source takes the node (White to move), the number of moves already in `list` (room for
// kMaxMoves) and the list; it appends behind them and returns the new count. A finder appends at
// most the first move that passes and returns count + 1, or count when none does. Appended moves
// carry sort key 0; appending past kMaxMoves throws ChessException("move list overflow"). The
// node is left as it was; the thread's node slots below it are overwritten.

#include <cstdint>

#include "board/chessboard.h"

// The threat scans run the one scan of search/probes/threat_scan.h with their own threat tests.
// The threat scan of the mate threats in one and two.
uint8_t GenerateMateThreatMoves(TChessboard& node, uint8_t count, TMove* list);

// The threat scans by type; the Verified member adds the single-reply rule.
uint8_t GenerateFfmThreats1(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats1Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats4(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats4Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats5(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats5Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats7(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats7Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats8(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats8Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats9(TChessboard& node, uint8_t count, TMove* list);
uint8_t GenerateFfmThreats9Verified(TChessboard& node, uint8_t count, TMove* list);

// Their finder twins, stopping at the first accepted move.
uint8_t FindFfmThreats3(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats3Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats1(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats1Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats4(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats4Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats5(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats5Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats7(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats7Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats8(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats8Verified(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats9(TChessboard& node, uint8_t count, TMove* list);
uint8_t FindFfmThreats9Verified(TChessboard& node, uint8_t count, TMove* list);

// Captures, pawn moves and bishop moves that threaten mate in one, and their finder twins.
uint8_t AddMateThreateningCaptures(TChessboard& node, uint8_t count, TMove* list);
uint8_t AddMateThreateningCapturesFind(TChessboard& node, uint8_t count, TMove* list);
uint8_t AddMateThreateningPawnMoves(TChessboard& node, uint8_t count, TMove* list);
uint8_t AddMateThreateningPawnMovesFind(TChessboard& node, uint8_t count, TMove* list);
uint8_t AddMateThreateningBishopMoves(TChessboard& node, uint8_t count, TMove* list);
uint8_t AddMateThreateningBishopMovesFind(TChessboard& node, uint8_t count, TMove* list);

// Captures of the black queen or of the piece checking the white king, and their finder twin.
uint8_t AddQueenAndCheckerCaptures(TChessboard& node, uint8_t count, TMove* list);
uint8_t AddQueenAndCheckerCapturesFind(TChessboard& node, uint8_t count, TMove* list);
// Captures of undefended black officers near the black king; only those on the square of Black's
// last move are made (and kept when ThreatensMateInTwoPlus holds), the others are not tested for
// legality.
uint8_t AddCapturesNearBlackKing(TChessboard& node, uint8_t count, TMove* list);
// Captures of the one black queen when Black has no rook, untested for legality.
uint8_t AddBlackQueenCaptures(TChessboard& node, uint8_t count, TMove* list);

// The root threat stage: the moves after which Black has a single escape and White threatens
// mate in three, and the moves that pass the squeeze rule.
uint8_t AddRootThreatMoves(TChessboard& node, uint8_t count, TMove* list);
// Black to move: exactly one legal reply escapes a quick White win; false at a reply that refutes
// the line at once.
bool HasSingleBlackEscapeProbedTwice(TChessboard& node);
// The root stage's threat rule on the child of a White move: HasSingleBlackEscapeProbedTwice, then
// ThreatensMateInThree.
bool ThreatensMateWithSingleEscape(TChessboard& child);
