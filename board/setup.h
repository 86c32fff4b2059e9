#pragma once
// Position set-up, questions about the line that led to a node, and the edits of a problem's
// start position.
//
// A line is the chain of `parent` links from a node up to the node without a parent; each
// node's `lastMove` is the move that produced it. Nothing here changes a node of the line
// except where a routine says so.

#include <cstdint>

#include "board/chessboard.h"

class TChessProblem;

// Derives the counts, king coordinates, kept officer squares, check codes and the black king's
// edge distance from `squares` and clears the capture counts of `colourMode`. With
// `clearState` the low half of `stateFlags` and `heuristics` are cleared on success.
// Throws ChessException for a pawn on the first or eighth rank, a number of kings other than
// one a side, or both kings in check; the board must then be set up again before use.
bool SetUpPosition(TChessboard& board, bool clearState);
// The same; false where SetUpPosition throws.
bool TrySetUpPosition(TChessboard& board, bool clearState);

// White passes on a node copied from its parent as for a white move. False, with nothing
// changed, when White is in check in the parent.
bool MakeWhiteNullMove(TChessboard& node);
// Black passes on a node copy whose parent is set; false when Black is in check in the parent.
bool MakeBlackNullMove(TChessboard& node);

// Neither side can castle any more and no en-passant capture is possible now. The thread's root
// node gives the home squares of the line's first position.
bool AreCastlingAndEnPassantImpossible(const TChessboard& node);

// Where the piece that stood on `square` in the line's first position stands now; 255 when it
// was captured in the line.
uint8_t TraceSquareFromRoot(const TChessboard& node, uint8_t square);
// Where the piece now on `square` stood in the line's first position.
uint8_t TraceSquareToRoot(const TChessboard& node, uint8_t square);

// The black piece on `square` of a node after a black move was a black pawn earlier in the line.
bool CameFromBlackPawn(const TChessboard& node, uint8_t square);
// The same, except that a pawn move found right after White took a queen counts only when
// Black's move before that capture was a capture too.
bool CameFromBlackPawnUnlessAfterQueenCapture(const TChessboard& node, uint8_t square);
// The same over the last black move and at most six earlier ones: a freshly promoted piece.
bool CameFromBlackPawnRecently(const TChessboard& node, uint8_t square);

// With the piece on `liftedSquare` taken off, the white pawn on `pawnSquare` has no pawn ahead
// on its file and no black pawn ahead on the neighbouring files up to the seventh rank. The
// piece is put back; the order of its kind's kept officer squares may change.
bool IsWhitePawnPassedWithoutPiece(TChessboard& board, uint8_t pawnSquare, uint8_t liftedSquare);

// `value` capped by what the task's length allows: (taskHalfMoves - 15) / 2, or - 17 with
// SF_LONGTASKMARGIN; a task not above that margin caps at 0.
int16_t LimitByTaskLength(const TChessboard& board, int16_t value);
