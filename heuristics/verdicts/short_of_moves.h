#pragma once
// Black mobility probes of the move verdict: how few moves Black has, or had.
//
// Each leaves the node as it found it; moves are made on copies in the thread's node slots below
// the node, and a piece moved for a test is put back.

#include <cstdint>

#include "board/chessboard.h"

// Black's legal moves (its check evasions when in check), counted piece by piece: 1 when Black is
// mated or has exactly one legal move; 2 when it has exactly two, both pawn moves, with its king
// on the edge (edge class 0) and without a flight; 0 otherwise, stalemate included.
uint8_t IsBlackShortOfMoves(TChessboard& node);

// White to move after Black's reply. Black has just taken a white rook or queen: some safe
// recapture leaves Black short of moves (IsBlackShortOfMoves' answer). Otherwise, in check: some
// evasion does. Otherwise Black, after a white pass, has at most one legal move (1), or two pawn
// moves with its king on the edge without a flight (2). 0 when none of these holds.
uint8_t CanWhiteLeaveBlackShortOfMoves(TChessboard& node);

// Black to move, before `move`: Black is not in check and had no other move than `move` besides
// quiet moves of its bishops, rooks and queens.
bool WasBlackMoveForced(TChessboard& node, const TMove& move);

// The kings stand three steps apart and a white king step to two steps from the black king, onto
// a square no black piece attacks, leaves the black king no flight (one flight is allowed unless
// Black's last move was a king move from a square White then covers) and Black no checking move.
bool CanWhiteKingCloseInOnBlackKing(TChessboard& node);
