#pragma once
// Attack sets of single pieces and small line predicates, without move trials.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Adds the squares the piece on `square` (either colour) attacks: line pieces up to and including
// the first occupied square, lines other than a pin line left out; a pinned knight adds nothing;
// a king its neighbours; a pawn its two capture squares, occupancy not looked at. A full list
// keeps what it holds: a queen on an open board attacks more squares than the list takes.
void CollectSquaresAttackedByPiece(const TChessboard& board, Square square, TSquareList& list);

// After the white move a white piece attacks `target`: the mover itself from its new square (a
// promotion judged as the new piece, the king only onto a square Black does not guard), or a line
// piece the move uncovers (not looked for when the queen moves). A piece already on `target`
// that moves away counts, a pawn excepted. The board is written back as it was.
bool DoesWhiteMoveAttackSquare(TChessboard& board, const TMove& move, Square target);

// The first piece met along the rank or file of `square`, in one of the four directions, is a
// white rook (a queen does not count).
bool IsSquareSeenByWhiteRook(const uint8_t* squares, Square square);

// The black piece that the white line piece on `whitePiece` pins to the black king, when it cannot
// move along the pin line (a black pawn, 0x82, never counts); kNoSquare when there is none.
Square FindBlackPieceHeldByPin(const TChessboard& board, Square whitePiece);
// The same with 0 for none, as the heuristic set-up reads it.
Square FindBlackPiecePinnedBy(const TChessboard& board, Square whitePiece);

// Adds, in ascending order, every square of b2..g7 holding exactly `code`.
void CollectInnerSquaresOfPiece(const TChessboard& board, TSquareList64& list, PieceCode code);

// Every black bishop, rook and knight is shut in by black men (the king not counted), every black
// queen is blocked, and no boxed bishop, rook or queen can be freed. `visited` collects the queens
// looked at.
bool AreBlackOfficersBoxedIn(const TChessboard& board, TSquareList& visited);

// The weighted count of blockers on the way from (file, rank) to the box two squares round the
// black king; 0 within that box.
uint8_t CountBlockersTowardBlackKingBox(const TChessboard& board, int file, int rank);
