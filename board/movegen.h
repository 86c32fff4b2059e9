#pragma once
// Per-piece move generators of both sides.
//
// Generators are pseudo-legal: a move may leave the mover's king in check; the make-move
// routines and the legal-move filters sort that out. Two exceptions: castling is generated only
// under its full conditions, and a white pawn's moves while White is in check come from the
// evasion generator, which yields legal moves only.
//
// Every generator writes from, to and flags of its moves consecutively into `out`, leaves the
// score byte alone and returns how many it wrote. A promotion is four moves: queen, rook,
// bishop, knight. Callers give room for kMostPerMan moves per piece.

#include <cstdint>

#include "board/chessboard.h"

// The most moves one man has: a queen in the centre.
constexpr int kMostPerMan = 27;

uint8_t GenerateBlackPieceMoves(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateWhitePieceMoves(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateWhitePieceCaptures(const TChessboard& board, Square square, TMove* out);

uint8_t GenerateBlackBishopMoves(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateWhiteBishopMoves(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateBlackRookMoves(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateWhiteRookMoves(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateBlackKnightMoves(const TChessboard& board, int file, int rank, TMove* out);
uint8_t GenerateWhiteKnightMoves(const TChessboard& board, int file, int rank, TMove* out);
// King steps onto open squares (attacked or not), then castling, king side first.
uint8_t GenerateBlackKingMoves(const TChessboard& board, int file, int rank, TMove* out);
uint8_t GenerateWhiteKingMoves(const TChessboard& board, int file, int rank, TMove* out);
uint8_t GenerateWhiteKingCaptures(const TChessboard& board, int file, int rank, TMove* out);
uint8_t GenerateBlackPawnMoves(const TChessboard& board, int file, int rank, TMove* out);
// Hands over to GenerateWhitePawnCheckEvasions while White is in check.
uint8_t GenerateWhitePawnMoves(const TChessboard& board, int file, int rank, TMove* out);
// The legal moves of one white pawn that resolve a single check; none in double check.
uint8_t GenerateWhitePawnCheckEvasions(const TChessboard& board, int file, int rank, TMove* out);
// With White in check by one piece: the pawn's capture of the checker and the en-passant
// capture of a checking pawn.
uint8_t GenerateWhitePawnCapturesInCheck(const TChessboard& board, int file, int rank, TMove* out);

// Castling of the side with its king on its home square, under every condition: squares empty,
// rights, not in check, the king's path not attacked. b1 / b8 may be attacked.
bool CanCastle(const TChessboard& board, bool white, bool kingSide);
// Castling rights are derived: king and rook on their home squares here and in the thread's
// root node, and no move of the line since the root ended on either home square.
bool HasCastlingRight(const TChessboard& board, Square kingHome, Square rookHome);
// The node's last move was the enemy pawn's double step onto `square`.
bool WasDoubleStepOnto(const TChessboard& board, Square square, bool whitePawn);

// White capture generators: White's captures only, for the material searches.
// The pawn's captures, left file first, promotions as four moves, then en passant. With White
// in check only the captures that resolve the check. No pin test otherwise.
uint8_t GenerateWhitePawnCaptures(const TChessboard& board, int file, int rank, TMove* out);
// The first piece on each line (up, down, right, left) when black.
uint8_t GenerateWhiteRookCaptures(const TChessboard& board, Square square, TMove* out);
// The first piece on each diagonal (up-right, up-left, down-right, down-left) when black.
uint8_t GenerateWhiteBishopCaptures(const TChessboard& board, Square square, TMove* out);
uint8_t GenerateWhiteKnightCaptures(const TChessboard& board, int file, int rank, TMove* out);
