#pragma once
// Steps that the white and the black make-move routines share. Internal to the make-move
// files: the node is one being made, with its board already updated for the move.

#include <cstdint>

#include "board/chessboard.h"

class TThreadAnalysisData;

namespace make_move {

// The capture records of the thread: squares and codes of the first three captures per side.
uint8_t* CaptureSquares(TThreadAnalysisData& data, bool white);
uint8_t* CaptureCodes(TThreadAnalysisData& data, bool white);

// Lowers the count of the captured code; a code without a count of its own (the black pawn
// that may not advance) changes nothing.
void LowerCount(TChessboard& node, PieceCode captured);

// Records the capture in the thread's lists while fewer than three of the side's captures
// are recorded, and raises the side's capture count in `colourMode`.
void RecordCapture(TChessboard& node, bool white, PieceCode captured, Square square);

// A pawn's diagonal step from `from` onto the empty `to` takes en passant only when the enemy pawn
// beside `from` has just made its double step: in the node's parent, the position the move is
// made in (a node without one allows none, as the generators do).
template <bool White>
bool IsEnPassantAllowed(const TChessboard& node, Square from, Square to);

// The castling rook's square holds what it held in the thread's root node, and no move of the
// line ended on it.
bool IsRookHomeUntouched(const TChessboard& node, Square rookSquare);

// With the board updated: the first man met walking from the side's own king through
// `through` is an enemy line piece of that line's kind. Directions whose enemy line pieces are
// all gone are not walked; a square off the king's lines answers false.
template <bool White>
bool ExposesOwnKing(const TChessboard& node, Square through);

// The check code the moving side gives the enemy king after a move from `from` to `to` with
// the board updated: a direct check by the man on `to` (and by the castling rook on its new
// square), and discovered checks through `from` and through the square of a pawn taken en
// passant. kNoSquare marks an absent castling rook or en-passant square.
template <bool White>
uint8_t CheckCodeAfterMove(const TChessboard& node, Square from, Square to, Square castlingRook, Square enPassant);

// The register step after a capture or promotion: sets SF_GLOBALREGISTER when a precalculated
// global register covers the node, clears it otherwise. `White` selects the side's acceptance
// test for positions of more than five men, which SH_SINGLEQUEENMATE skips; `captureSquare`
// is kNoSquare when the move captured nothing.
template <bool White>
void MarkGlobalRegisterCoverage(TChessboard& node, bool capturedOrPromoted, Square captureSquare);

}  // namespace make_move
