#pragma once
// Tests that answer from stored results instead of searching: the problem's temporary register
// and the global registers of precalculated mate lengths. A global register obtained here is
// released on every path. A global value of 0xFFFF (not known) counts as no register at all.

#include <cstdint>

#include "board/chessboard.h"

// Answers of AreAllBlackRepliesRegisterWins.
constexpr int8_t kRepliesAllWin = 1;
constexpr int8_t kRepliesSomeFail = 0;
constexpr int8_t kRepliesUnknown = -1;

// Black to move: 1 when every legal reply is a White win the registers know, 0 when some reply
// refutes or is known not to be one, -1 otherwise. Replies are made in the node's next slot.
int8_t AreAllBlackRepliesRegisterWins(TChessboard& node);

// White to move, at most 7 men and more than one half-move left: some legal White move onto the
// last move's target square leaves Black only replies the registers know as White wins.
bool CanRecaptureIntoGlobalRegisterWin(TChessboard& node);

// White without pawns, Black with pawns, White with a line piece: the black pawns that matter
// neither to the black king's cover nor to pins are taken off the board, and the global register
// of the reduced position says White no longer mates in time. Changes the node (pawns removed,
// SF_GLOBALREGISTER set or cleared): the caller saves and restores it.
bool IsGlobalRegisterReductionHopeless(TChessboard& node);

// White to move has a legal move after which Black is not in check and has no legal move.
bool CanWhiteStalemateBlack(TChessboard& node);
