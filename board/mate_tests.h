#pragma once
// Tests whether one given white move mates: the move is played and Black must be in check
// without a legal reply. White must be to move and not in check.
//
// The general tests play the move with MakeWhiteMoveQuick on a copy in the thread's node slot
// for the next half-move (the slot's content is lost). The rook, bishop and knight tests play
// a non-capturing move in place, from the geometry alone, and restore the board before they
// answer; their caller guarantees that the piece stands on the from square and gives check from
// the target. A capture by them goes through the copy.

#include <cstdint>

#include "board/chessboard.h"

bool IsWhiteMateMoveAt(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsWhiteMateMove(TChessboard& board, Square from, Square to);
// `promotion` is the kind: 12, 8, 4 or 16.
bool IsWhiteMateMovePromoting(TChessboard& board, Square from, Square to, uint8_t promotion);
// Castling from e1 to `to` (g1 or c1).
bool IsWhiteCastlingMate(TChessboard& board, Square to);

bool IsWhiteRookMateMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsWhiteBishopMateMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsWhiteKnightMateMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
