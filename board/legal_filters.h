#pragma once
// Legal-move filters: drop every generated move that leaves the mover's king in check or
// castles without the right. The list keeps the legal moves in their input order; entries
// behind the new count are left as they were. The board is unchanged afterwards.

#include <cstdint>

#include "board/chessboard.h"

uint8_t FilterLegalBlackMoves(TChessboard& board, TMove* moves, uint8_t count);
// Also drops the white king's steps under SH_SINGLEQUEENMATE while the king stands on a square
// of the single-queen-mate list.
uint8_t FilterLegalWhiteMoves(TChessboard& board, TMove* moves, uint8_t count);
// The pin test alone (FilterLegalWhiteMoves under SH_SINGLEQUEENMATE).
uint8_t FilterWhiteMovesByPin(TChessboard& board, TMove* moves, uint8_t count);

// The side to move generates the move (IsGeneratedMove) and the filter of its side keeps it.
bool IsLegalGeneratedMove(TChessboard& board, const TMove& move);

// An en-passant capture that removes two pawns from one line at once and so opens it to the king.
bool DoesBlackEnPassantExposeKing(const TChessboard& board, Square from, Square to);
bool DoesWhiteEnPassantExposeKing(const TChessboard& board, Square from, Square to);
