#pragma once
// Pin lines, capturers and square support: stateless questions about lines and captures around
// a square. Every routine reads one node and changes nothing.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// White moves that pin the piece on X = (file, rank) to the black king: moves onto the line
// beyond X (queens, and bishops on a diagonal or rooks on a file or rank, promotions), moves of a
// white piece that unmask a line piece behind it, then castling that brings a rook onto the
// line. No legality test. Returns the number written; callers give room for kMaxMoves moves.
// The first form takes White's line pieces from the kept officer squares (only while they are
// valid), the second scans the board; both give the same list in the same order.
uint8_t CollectWhitePinMovesFromOfficerList(const TChessboard& node, TMove* out, int file, int rank);
uint8_t CollectWhitePinMoves(const TChessboard& node, TMove* out, int file, int rank);

// A white knight attacks the square and is not pinned to the white king.
bool IsSquareCoveredByWhiteKnight(const TChessboard& node, int file, int rank);

// A black piece other than the king reaches the square, or a black pawn does that is itself so
// defended (recursively, one rank up per step).
bool IsSquareDefendedByBlackChain(const TChessboard& node, int file, int rank);

// 0 when White can use S: a pawn is its cheapest capturer, or another cheapest capturer meets no
// black defender, or only one that stands on the reference square R (the usable capturer's
// square is then added to `list`, except after a lone defender on R); 1 otherwise. `single`
// becomes 1 when exactly one white piece attacks S (0 after a pawn capturer).
uint8_t EvaluateWhiteAttackOnSquare(const TChessboard& node, int file, int rank, int refFile, int refRank,
    uint8_t& single, TSquareList& list);

// Walks the rank through S (left, then right) and its file (down, then up), each up to the edge
// or the first black piece: true at a white rook or queen (with `anyOfficer`, any white piece
// but king and pawn), or at a square for which EvaluateWhiteAttackOnSquare answers 1. Empty
// squares next to the reference square R are passed over; a walk ends after a white piece.
bool ScanLinesForWhiteSupport(const TChessboard& node, int file, int rank, int refFile, int refRank, bool anyOfficer,
    TSquareList& list);
