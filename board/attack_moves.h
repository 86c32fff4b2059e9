#pragma once
// Moves that come to attack a square: which moves of one side bring a piece to bear on a target,
// directly (the moved piece attacks it from its destination) or by discovery (the move takes the
// piece off a line, so that a rook, bishop or queen of its side behind it now bears on the target).
//
// The loops visit the squares a1 to h8 and screen each candidate with the pin tests below before
// its per-piece tests; every move a per-piece test accepts also passes the pin rule of its move
// (IsWhiteMovePinned / IsBlackMovePinned), checked once per direction for a line piece. The bool
// forms stop at the first qualifying move; the list forms write every one, per piece its direct
// moves and then its discovered ones, so a move that qualifies both ways is written twice. Move
// records get from, to and flags (castling as the king's two-square move, flags 0; a promotion
// its kind); a discovered move of a king, pawn or knight is the generator's record copied whole.
// The score byte is never written. A list holds at most kMaxMoves moves.
//
// The node is changed only for single tests (the home square of the king emptied for the
// castling walk, the king lifted for a discovered king move) and restored at once.

#include <cstdint>

#include "board/chessboard.h"

// The piece on (file, rank) stands on a line with its king, nothing between them, the first piece
// beyond it (seen from the king) is an enemy line piece of the line's kind, and it cannot move
// along that line: a rook or queen on a rank or file and a bishop or queen on a diagonal are never
// reported, pawns and knights always; false for the king and when not aligned.
template <bool White>
bool IsPieceOnPinLine(const TChessboard& board, int file, int rank);

inline bool IsWhitePiecePinned(const TChessboard& board, int file, int rank)
{
    return IsPieceOnPinLine<true>(board, file, rank);
}

// White has a move after which a white piece attacks the target.
bool CanWhiteAttackSquareNextMove(TChessboard& board, int targetFile, int targetRank);
// The same with every move of the white king left out.
bool CanWhiteAttackSquareNextMoveWithoutKing(TChessboard& board, int targetFile, int targetRank);
// Every such white move; returns how many were written to `out`.
uint8_t CollectWhiteMovesAttackingSquare(TChessboard& board, int targetFile, int targetRank, TMove* out);

// The black piece on `fromSquare` has such a move (no screening: the pin rule of each move decides).
bool CanBlackPieceAttackSquareNextMove(TChessboard& board, Square fromSquare, Square targetSquare);
// The qualifying moves of the black piece on `fromSquare`.
uint8_t CollectBlackMovesAttackingSquareFrom(TChessboard& board, Square fromSquare, Square targetSquare, TMove* out);
// Black has a move after which a black piece attacks the target.
bool CanBlackAttackSquareNextMove(TChessboard& board, int targetFile, int targetRank);
// Every such black move except those of the piece on `excludedSquare` (255: none excluded).
uint8_t CollectBlackMovesAttackingSquare(TChessboard& board, int targetFile, int targetRank, TMove* out,
    Square excludedSquare);
