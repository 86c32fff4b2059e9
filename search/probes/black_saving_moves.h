#pragma once
// Black pieces with a saving move: how much room Black has. With White to move White first
// passes (in check or not) on the next node slot; after a pass made in check the checking piece
// counts without a move tried (not after a double check). With too few half-moves left for a
// black move and White's mate in one every candidate counts (the count of pieces answers its
// cap), which marks Black as not short of moves. The node is unchanged.

#include <cstdint>

#include "board/types.h"
#include "search/probes/useful_moves.h"

struct TChessboard;

constexpr uint8_t kSafeMovePieceCap = 2;

// The black men other than pawns (king included) with a move that refutes at once or after
// which White neither mates in one nor wins the moved piece; counting stops at 2.
uint8_t CountBlackPiecesWithSafeMove(TChessboard& node);
// The same for black officers, without a cap. Under SH_DONTLETFIGUREUNBLOCK an officer on a
// blocked-figure square counts only when its entry lies within the thread's blocked-figure count
// and its root square stands on the thread's second list of root squares.
uint8_t CountBlackOfficersWithSafeMove(TChessboard& node);
// Black officers with a legal move that refutes at once or allows no mate in one, up to 127.
// After a pass made in check every officer with a legal move counts untried.
uint8_t CountBlackOfficersEscapingMateInOne(TChessboard& node);
// 1 when CountBlackOfficersEscapingMateInOne would count an officer, else 0.
uint8_t HasBlackOfficerEscapingMateInOne(TChessboard& node);

// HasBlackPieceMoveAvoidingMateInOne (a move after which White has no mate in one, after White's
// pass or each of White's evasions) comes with useful_moves.h.
// Black to move: a reply refutes at once; or the piece on `square` moves to a square White
// attacks and Black covers it (or the black king alone guards it against a single attacker); or
// it uncovers a check while standing next to the white king on a square Black does not attack;
// or another reply leaves a black man, king included, able to take on `square`.
bool CanBlackDefendPiece(TChessboard& node, Square square);
