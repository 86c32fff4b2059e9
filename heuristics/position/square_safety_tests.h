#pragma once
// Square safety tests: can a piece stand on, or be taken on, a square without being lost at once.
// Every test leaves the node as it found it; a piece lifted for a question is put back. Moves a
// test tries are made in the thread's next node slot. CanWhiteOccupySquareSafely, the most used of
// them, lives with the heuristic set-up (heuristics/setup/square_safety.h).

#include <cstdint>

#include "board/chessboard.h"

// Black, to move, can save the black piece on (file, rank) that White threatens: some reply
// refutes at once, takes a white officer with that piece, or leaves the watched square (the
// piece's, or where it went) out of reach of a white pawn and not safely occupiable by White.
bool CanBlackSecurePiece(TChessboard& node, int file, int rank);
// White attacks (file, rank) by ray scans with `ignored` emptied for the test.
bool IsSquareAttackedByWhiteIgnoring(TChessboard& node, int file, int rank, Square ignored);
// With the piece on `lifted` taken off (counts and kept squares too), Black can take on
// (file, rank): its king next to the square White does not attack, or another black piece.
bool CanBlackCaptureOnSquareWithoutPiece(TChessboard& node, int file, int rank, Square lifted);
// After White's capture (the node after White's move): the captor stands within three squares of
// the black king, and neither the king nor another black piece can take it back. The second
// argument is not read.
bool IsLastCaptureSafeNearBlackKing(TChessboard& node, uint8_t unused);
// 1 when some black bishop, rook, queen or knight (a1 to h8) is en prise, else 0. With `flag`
// the defenders and attackers are counted: a figure with two defenders, or one unpinned defender
// other than the king, is safe; otherwise it is en prise when attacked more often than defended.
// Without `flag`: attacked by White (next to the white king: Black does not defend it, or
// another white piece reaches it).
int8_t IsBlackFigureEnPrise(TChessboard& node, uint8_t flag);
// White, to move, has a mate-threat move after which the moved piece (or in check its checker's
// square) cannot be taken; in double check, the black king cannot take it.
bool HasUncapturableWhiteThreat(TChessboard& node);
// White, to move, has a seventh-rank pawn whose push or capture onto the eighth rank is safe.
bool CanWhitePawnPromoteSafely(TChessboard& node);
// The square of the white pawn that can take on (file, rank) from diagonally below without being
// pinned; 64 when two can; 255 when none, below the third rank, or without white pawns.
uint8_t FindWhitePawnCapturingOn(const TChessboard& node, int file, int rank);

// The answer of FindWhitePawnCapturingOn when both pawns can take.
constexpr uint8_t kTwoCapturingPawns = 64;
